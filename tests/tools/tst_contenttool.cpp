// The content tool as its users run it: help, errors as one line, the program folder.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestContentTool : public QObject {
    Q_OBJECT

    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };
    // Runs the tool whose path STELVARO_TOOL holds, waits up to 60 s and collects the exit code
    // and both output streams; each call starts a fresh process.
    static Result Run(const QStringList& args) {
        QProcess p;
        p.start(qEnvironmentVariable("STELVARO_TOOL"), args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private Q_SLOTS:
    void help() {
        const Result r = Run({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("assemble CONTENT_DIR APPDIR"));
    }

    // Each row pairs arguments with the text the single error line must contain. In the last row
    // help, the first folder assemble copies, is missing, so the run stops before anything is
    // written under /tmp/never.
    void errorsAreOneLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no command") << QStringList() << QByteArray("no command given");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")}
                                         << QByteArray("unknown command \"frobnicate\"");
        QTest::newRow("wrong arguments") << QStringList{QStringLiteral("assemble")}
                                         << QByteArray("usage: stelvaro-content assemble");
        QTest::newRow("missing content")
            << QStringList{QStringLiteral("assemble"), QStringLiteral("/nonexistent/content"),
                           QStringLiteral("/tmp/never")}
            << QByteArray("content folder \"/nonexistent/content/help\" is missing");
    }
    void errorsAreOneLine() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const Result r = Run(args);
        QCOMPARE(r.code, 1);
        // Exactly one newline means the whole error report is a single line.
        QCOMPARE(r.err.count('\n'), 1);
        // The error output is passed as the failure message, so a mismatch shows what the tool
        // wrote.
        QVERIFY2(r.err.startsWith("stelvaro-content: ") && r.err.contains(message),
                 r.err.constData());
    }

    void assembledPictures() {
        // The build assembled the program folder; its pictures have the sizes the toolbar needs.
        const QString appDir = qEnvironmentVariable("STELVARO_APPDIR");
        // imagelist1.png must be 19 × 24 = 456 pixels wide and 24 high; these pictures are written
        // by RunAssemble from ToolbarBackground, ButtonPictureList and ProgramIcon(32).
        const std::pair<const char*, QSize> pictures[] = {
            {"skin/imagec.png", QSize(130, 30)},
            {"skin/imagelist1.png", QSize(19 * 24, 24)},
            {"skin/tray.png", QSize(32, 32)}};
        for (const auto& [name, size] : pictures)
            QCOMPARE(QImage(appDir + QLatin1String(name)).size(), size);
        // Only the presence of the copied help page is checked, not its content.
        QVERIFY(QFileInfo::exists(appDir + QStringLiteral("help/Stelvaro.html")));
    }
};

QTEST_GUILESS_MAIN(TestContentTool)
#include "tst_contenttool.moc"
