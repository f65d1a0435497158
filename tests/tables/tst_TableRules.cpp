// Pure rules of the table database: the structure text, the editor's target, the search's
// LIKE and picture names.

#include "store/AppError.h"
#include "store/Globals.h"
#include "tables/RecordTarget.h"
#include "tables/StructureText.h"
#include "tables/TableFolders.h"
#include "tables/UnicodeLike.h"

#include <QTest>

// WriteMode has to be a registered metatype before it can be a data column and be fetched.
Q_DECLARE_METATYPE(WriteMode)

class TestTableRules : public QObject {
    Q_OBJECT

private slots:
    void structureText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("captions") << "Name\r\nPrice\r\n" << QStringList{"Name", "Price"} << false;
        QTest::newRow("with pictures") << "Name\r\nPrice\r\n-|\r\n"
                                       << QStringList{"Name", "Price"} << true;
        QTest::newRow("no final line break") << "Name\r\n-|" << QStringList{"Name"} << true;
        // An empty line ends the captions, so "B" is lost, but the final "-|" still turns pictures
        // on.
        QTest::newRow("empty line ends the captions") << "A\r\n\r\nB\r\n-|\r\n"
                                                      << QStringList{"A"} << true;
        // The marker also ends the captions. It counts for pictures only as the last line, so "B"
        // after it turns pictures off.
        QTest::newRow("picture line not last") << "A\r\n-|\r\nB\r\n" << QStringList{"A"} << false;
        // A blank line after the marker also makes it no longer last.
        QTest::newRow("blank line after the marker") << "A\r\n-|\r\n\r\n"
                                                     << QStringList{"A"} << false;
        // Only the exact text "-|" is the marker; with a trailing blank it is an ordinary caption.
        QTest::newRow("marker with a blank") << "A\r\n-| \r\n" << QStringList{"A", "-| "} << false;
        QTest::newRow("LF only") << "A\nB\n-|\n" << QStringList{"A", "B"} << true;
        QTest::newRow("empty text") << "" << QStringList{} << false;
        QTest::newRow("only the marker") << "-|\r\n" << QStringList{} << true;
        // 45 caption lines, of which only the first 40 are kept, one for each value slot.
        QString many;
        QStringList forty;
        for (int n = 1; n <= 45; ++n) {
            many += QStringLiteral("C%1\r\n").arg(n);
            if (n <= 40)
                forty.append(QStringLiteral("C%1").arg(n));
        }
        QTest::newRow("at most 40 captions") << many << forty << false;
    }
    void structureText() {
        QFETCH(QString, text);
        QFETCH(QStringList, captions);
        QFETCH(bool, pictures);
        QCOMPARE(StructureCaptions(text), captions);
        QCOMPARE(StructureHasPictures(text), pictures);
    }

    void recordTarget_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<WriteMode>("mode");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        // An empty argument means a new record, with id 0.
        QTest::newRow("new") << "" << WriteMode::New << 0 << "";
        // Plain decimal digits edit that record; a "copy" prefix copies it.
        QTest::newRow("edit") << "40" << WriteMode::Edit << 40 << "";
        QTest::newRow("copy") << "copy40" << WriteMode::Copy << 40 << "";
        // Anything other than plain digits is rejected with an AppError quoting the text that was
        // read as the number.
        QTest::newRow("statement text")
            << "1 or 1=1" << WriteMode::Edit << 0 << "'1 or 1=1' is not a valid integer value";
        QTest::newRow("copy of statement text") << "copy1;delete from s" << WriteMode::Copy << 0
                                                << "'1;delete from s' is not a valid integer value";
        QTest::newRow("copy without id")
            << "copy" << WriteMode::Copy << 0 << "'' is not a valid integer value";
        QTest::newRow("copy inside the text")
            << "xcopy4" << WriteMode::Copy << 0 << "'y4' is not a valid integer value";
        // Hexadecimal notation is not accepted as a number.
        QTest::newRow("hexadecimal")
            << "0x10" << WriteMode::Edit << 0 << "'0x10' is not a valid integer value";
    }
    void recordTarget() {
        QFETCH(QString, argument);
        QFETCH(WriteMode, mode);
        QFETCH(int, id);
        QFETCH(QString, error);
        try {
            const RecordTarget target = ParseRecordTarget(argument);
            // Reaching this line when an error was expected fails with "accepted".
            QVERIFY2(error.isEmpty(), "accepted");
            QCOMPARE(target.mode, mode);
            QCOMPARE(target.id, id);
        } catch (const AppError& e) {
            QCOMPARE(e.Message(), error);
        }
    }

    void like_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("matches");
        // The pattern has to match the whole value, not just part of it.
        QTest::newRow("same") << "abc"
                              << "abc"
                              << "" << true;
        QTest::newRow("whole value only") << "ab"
                                          << "abc"
                                          << "" << false;
        QTest::newRow("ASCII case") << "%ABC%"
                                    << "xabcx"
                                    << "" << true;
        // Letter case is ignored beyond ASCII, for umlauts and for Greek with its accented
        // capitals.
        QTest::newRow("umlaut") << "%ä%"
                                << "BÄR"
                                << "" << true;
        QTest::newRow("Greek") << "%σοφία%"
                               << "ΣΟΦΊΑ"
                               << "" << true;
        // Case is also folded for characters stored as two UTF-16 units.
        QTest::newRow("outside the BMP") << "%𐐨%"
                                         << "x𐐀x"
                                         << "" << true;
        // "_" matches exactly one code point and never nothing.
        QTest::newRow("one character is one code point") << "_"
                                                         << "€"
                                                         << "" << true;
        QTest::newRow("underscore needs a character") << "a_"
                                                      << "a"
                                                      << "" << false;
        QTest::newRow("percent may be empty") << "a%b"
                                              << "ab"
                                              << "" << true;
        // The first "a" of "aaab" starts a false match of "aab", so matching has to retry from the
        // next position.
        QTest::newRow("backtracking") << "%aab%"
                                      << "aaab"
                                      << "" << true;
        QTest::newRow("several runs") << "%a%b%c%"
                                      << "xaybzc"
                                      << "" << true;
        // "%" runs match only in the pattern's order.
        QTest::newRow("runs in wrong order") << "%c%a%"
                                             << "abc"
                                             << "" << false;
        // An empty pattern matches only an empty value.
        QTest::newRow("empty pattern") << ""
                                       << ""
                                       << "" << true;
        QTest::newRow("empty pattern, text") << ""
                                             << "a"
                                             << "" << false;
        // With "!" as the escape character, "!%" matches a literal percent sign and nothing else.
        QTest::newRow("escaped percent") << "50!%"
                                         << "50%"
                                         << "!" << true;
        QTest::newRow("escaped percent is literal") << "50!%"
                                                    << "500"
                                                    << "!" << false;
        // An escaped underscore is a literal "_", so "x" does not match it.
        QTest::newRow("escaped underscore") << "a!_b"
                                            << "axb"
                                            << "!" << false;
    }
    void like() {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        // 0 stands for "no escape character"; otherwise the first code point of the column is
        // used.
        const char32_t esc = escape.isEmpty() ? 0 : escape.toUcs4().value(0);
        QCOMPARE(LikeMatches(pattern, value, esc), matches);
    }

    void pictureNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        // A plain name has no path parts: it may contain dots, but not be "." or "..", and may not
        // contain "/", "\" or ":".
        QTest::newRow("GUID name") << "0123456789ABCDEF0123456789ABCDEF.jpg" << true;
        QTest::newRow("dots inside") << "a..b.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\b.jpg" << false;
        QTest::newRow("drive") << "c:b.jpg" << false;
    }
    void pictureNames() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        // With a fixed AppDir, a plain name maps to AppDir plus "databasepic/", and any other name
        // gives an empty path.
        AppDir = QStringLiteral("/app/");
        QCOMPARE(IsPlainFileName(name), plain);
        QCOMPARE(PicturePath(name), plain ? QStringLiteral("/app/databasepic/") + name : QString());
    }
};

QTEST_GUILESS_MAIN(TestTableRules)
#include "tst_TableRules.moc"
