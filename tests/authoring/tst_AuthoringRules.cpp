/*
 * Table-driven Qt tests for the authoring helpers. They cover how manager and creator browser
 * addresses map to command flags, which stationery keys are accepted and the paths built from
 * them, and which category links resolve to a file in the menu folder. They also cover colour
 * text, inserted picture names and docking geometry. Each _data slot fills a row table, and QTest
 * runs the slot of the same name once per row, fetching the columns and comparing the helper's
 * result. Inputs the helpers reject are expected to throw AppError rather than return a value.
 */
#include "authoring/CreatorCommands.h"
#include "authoring/ManagerCommands.h"
#include "store/AppError.h"

#include <QTest>

class TestAuthoringRules : public QObject {
    Q_OBJECT

private slots:
    void managerUrls_data();
    void managerUrls();
    void stationeryPaths_data();
    void stationeryPaths();
    void categoryFiles_data();
    void categoryFiles();
    void creatorUrls_data();
    void creatorUrls();
    void colourText();
    void insertedPictureName_data();
    void insertedPictureName();
    void docking();
};

namespace {
// A key in the braces form that the stationery rows accept, in upper case; rows append ".dat" or
// put a folder address in front of it to build package names and links.
const QString Key = QStringLiteral("{5D1C0B0E-6A0B-4C55-9E0E-3B7D9A8F2C11}");
} // namespace

void TestAuthoringRules::managerUrls_data() {
    QTest::addColumn<QString>("url");
    // Which commands, in the order d(elete) m(ove) u(pdate) s(tationery) c(ategory) a(dd) S(ave).
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("argument");
    // The scheme and path are upper case yet still classify, while the argument keeps the key's
    // mixed case exactly as written.
    QTest::newRow("delete, key keeps its case") << "HTTP://R/DEL/{aB-1}"
                                                << "d"
                                                << "{aB-1}";
    QTest::newRow("move") << "http://r/move/"
                          << "m"
                          << "";
    // The single-slash spelling and the double-slash form in the next row must give the same
    // command.
    QTest::newRow("update as written") << "http:/r/update/"
                                       << "u"
                                       << "";
    QTest::newRow("update as the engine reports it") << "http://r/update/"
                                                     << "u"
                                                     << "";
    // A MENU link ending in .dat opens stationery and hands over the file name with its extension;
    // the next row, without .dat, is a category link with no argument.
    QTest::newRow("stationery link") << "file:///app/MENU/" + Key + ".dat"
                                     << "s" << Key + ".dat";
    QTest::newRow("category link") << "file:///app/MENU/" + Key << "c"
                                   << "";
    QTest::newRow("add") << "http:/r/add"
                         << "a"
                         << "";
    QTest::newRow("add, engine spelling") << "http://r/add"
                                          << "a"
                                          << "";
    QTest::newRow("save new") << "http:/r/save??new"
                              << "S"
                              << "";
    QTest::newRow("save existing") << "http://r/save??" + Key + ".dat"
                                   << "S" << Key;
    // "{" without ".dat" is a category link too: both run.
    QTest::newRow("save without .dat") << "http:/r/save??" + Key << "cS" << Key;
    // The menu page matches no command, so no flag is set and cancel must stay false.
    QTest::newRow("the menu page itself") << "file:///app/MENU/MENU.HTM"
                                          << ""
                                          << "";
}

void TestAuthoringRules::managerUrls() {
    QFETCH(QString, url);
    QFETCH(QString, commands);
    QFETCH(QString, argument);
    const ManagerCommand c = ClassifyManagerUrl(url);
    QString found;
    // Each set flag adds the letter at the same index of "dmuscaS". A save address with a key but
    // no .dat sets openCategory (index 4, 'c') and save (index 6, 'S'), giving "cS".
    const bool flags[] = {c.deleteItem,   c.storeItems, c.rename, c.openStationery,
                          c.openCategory, c.add,        c.save};
    for (int i = 0; i < 7; ++i)
        if (flags[i])
            found += QLatin1Char("dmuscaS"[i]);
    QCOMPARE(found, commands);
    // Any recognised command also cancels the navigation; an address that matches nothing must
    // leave cancel false.
    QCOMPARE(c.cancel, !commands.isEmpty());
    QCOMPARE(c.argument, argument);
}

void TestAuthoringRules::stationeryPaths_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("registry form") << Key << true;
    // Lower-case hex digits pass too, so the key check ignores letter case.
    QTest::newRow("mixed case") << "{5d1c0b0e-6A0B-4c55-9e0e-3b7d9a8f2c11}" << true;
    QTest::newRow("parent folder") << "../x" << false;
    // This key has the same length as a valid one but a slash among its digits, and it is
    // rejected.
    QTest::newRow("separator inside braces") << "{5D1C0B0E-6A0B-4C55-9E0E-3B7D9A8F2/11}" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("short") << "{A}" << false;
    // A valid key followed by more path must fail, so the check covers the whole string and not
    // just a prefix.
    QTest::newRow("trailing text") << Key + "/../../x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAuthoringRules::stationeryPaths() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(IsStationeryKey(key), valid);
    const QString app = QStringLiteral("/app/");
    // Valid keys build the package path under DATA and the thumbnail under MENU by joining onto
    // the app folder, which ends in a slash. The key also comes back out of its package name. For
    // invalid keys all three helpers throw.
    if (valid) {
        QCOMPARE(PackagePath(app, key), "/app/DATA/" + key + ".dat");
        QCOMPARE(ThumbnailPath(app, key), "/app/MENU/" + key + ".jpg");
        QCOMPARE(KeyOfPackageName(key + ".dat"), key);
    } else {
        QVERIFY_THROWS_EXCEPTION(AppError, PackagePath(app, key));
        QVERIFY_THROWS_EXCEPTION(AppError, ThumbnailPath(app, key));
        QVERIFY_THROWS_EXCEPTION(AppError, KeyOfPackageName(key + ".dat"));
    }
    // Every freshly made key must pass the same check and contain no lower-case letters.
    const QString fresh = NewStationeryKey();
    QVERIFY(IsStationeryKey(fresh));
    QCOMPARE(fresh, fresh.toUpper());
}

void TestAuthoringRules::categoryFiles_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    QTest::newRow("file address") << "file:///my app/MENU/" + Key << "/my app/MENU/" + Key;
    // %20 and %7B/%7D decode to a space and braces; the app folder has a space so that decoding is
    // exercised.
    QTest::newRow("escaped address") << "file:///my%20app/MENU/%7Bx%7D"
                                     << "/my app/MENU/{x}";
    // A plain path inside MENU, not written as an address, is accepted as it stands.
    QTest::newRow("path") << "/my app/MENU/cat{1}"
                          << "/my app/MENU/cat{1}";
    // The rows from here on must throw: another folder, a Windows path, a .. step out, a
    // subfolder, the menu page itself and a web address.
    QTest::newRow("other folder") << "file:///etc/cat{1}"
                                  << "";
    QTest::newRow("other machine's path") << "C:\\x\\cat{1}"
                                          << "";
    QTest::newRow("out of the folder") << "file:///my app/MENU/../profile1.dat{"
                                       << "";
    QTest::newRow("into a subfolder") << "/my app/MENU/sub/{x}"
                                      << "";
    QTest::newRow("the menu page") << "file:///my app/MENU/MENU.HTM"
                                   << "";
    QTest::newRow("web address") << "http://evil/{x}"
                                 << "";
}

void TestAuthoringRules::categoryFiles() {
    QFETCH(QString, url);
    QFETCH(QString, file);
    const QString app = QStringLiteral("/my app/");
    // An empty expected file marks a row whose address must throw.
    if (file.isEmpty())
        QVERIFY_THROWS_EXCEPTION(AppError, CategoryFileOf(app, url));
    else
        QCOMPARE(CategoryFileOf(app, url), file);
}

void TestAuthoringRules::creatorUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("intercepted");
    QTest::addColumn<QString>("commands"); // f(ore) b(ack) i(nsert) p(icture behind)
    QTest::newRow("fore colour") << "http://forecolor/" << true << "f";
    QTest::newRow("back colour with a query") << "http://backcolor/?x=1" << true << "b";
    QTest::newRow("insert picture") << "http://insertimage/" << true << "i";
    QTest::newRow("background picture") << "http://backimage/" << true << "p";
    // Every http address is intercepted, but only the four command hosts set a flag; save and
    // unknown hosts set none.
    QTest::newRow("save is ignored") << "http://r/save" << true << "";
    QTest::newRow("other address") << "http://example.org/" << true << "";
    // Host matching is case-sensitive, so the upper-case host sets no flag.
    QTest::newRow("letter case counts") << "http://FORECOLOR/" << true << "";
    // The local page is not intercepted.
    QTest::newRow("the page itself") << "file:///app/Mcreate/create.htm" << false << "";
}

void TestAuthoringRules::creatorUrls() {
    QFETCH(QString, url);
    QFETCH(bool, intercepted);
    QFETCH(QString, commands);
    QCOMPARE(IsCreatorCommandUrl(url), intercepted);
    const CreatorCommand c = ClassifyCreatorUrl(url);
    QString found;
    if (c.foreColour)
        found += QLatin1Char('f');
    if (c.backColour)
        found += QLatin1Char('b');
    if (c.insertImage)
        found += QLatin1Char('i');
    if (c.backImage)
        found += QLatin1Char('p');
    QCOMPARE(found, commands);
}

void TestAuthoringRules::colourText() {
    // Each component becomes two upper-case, zero-padded hex digits: 128 gives 80 and 10 gives 0A.
    QCOMPARE(ColourText(255, 0, 0), QStringLiteral("#FF0000"));
    QCOMPARE(ColourText(0, 0, 0), QStringLiteral("#000000"));
    QCOMPARE(ColourText(255, 128, 10), QStringLiteral("#FF800A"));
}

void TestAuthoringRules::insertedPictureName_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    // The extension keeps its case and comes only from the file name after its last dot, never
    // from a folder.
    QTest::newRow("extension") << "/home/u/a b.PNG"
                               << ".PNG";
    QTest::newRow("dot in the folder only") << "/home/u.v/picture"
                                            << "";
    QTest::newRow("two dots") << "/p/a.tar.gz"
                              << ".gz";
}

void TestAuthoringRules::insertedPictureName() {
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    const QString name = InsertedPictureName(chosen);
    // The name is 32 upper-case hex characters followed by the chosen file's extension. A second
    // call for the same file must give a different name.
    QCOMPARE(name.mid(32), extension);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(name.left(32)).hasMatch());
    QVERIFY(InsertedPictureName(chosen) != name);
}

void TestAuthoringRules::docking() {
    // The manager docks left of the given rect at the given width: x = 400 − 267 = 133, with the
    // same top and height. The editor height here is 150 less: 562 gives 412.
    QCOMPARE(DockedManager(QRect(400, 100, 700, 560), 267), QRect(133, 100, 267, 560));
    QCOMPARE(EditorAreaHeight(562), 412);
}

// Runs on a QCoreApplication; no widgets are created here.
QTEST_GUILESS_MAIN(TestAuthoringRules)
#include "tst_AuthoringRules.moc"
