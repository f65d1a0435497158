// stelvaro-content: builds the program folder from content/ and reads and writes the
// program's content formats, for the people who author letters, styles and tables.

#include "Commands.h"
#include "store/AppError.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

// Each entry gives the command name, the argument text and summary shown by help, the exact
// argument count and the handler; help lists the commands in this order.
const ContentCommand Commands[] = {
    {"assemble", "CONTENT_DIR APPDIR",
     "build the program folder APPDIR from the content sources in CONTENT_DIR", 2, &RunAssemble},
    {"text-read", "FILE", "write the text held by the compressed text file FILE to stdout", 1,
     &RunTextRead},
    {"text-write", "FILE", "store the text on stdin (UTF-8) as the compressed text file FILE", 1,
     &RunTextWrite},
    {"table-import", "SOURCE_DIR APPDIR",
     "build the table category described by the text sources in SOURCE_DIR (data_struct.txt, "
     "records.txt, pictures/) into APPDIR/tabledata",
     2, &RunTableImport},
    {"page-write", "DIR FILE",
     "store DIR's markup.html, style.css and the pictures beside them as the picture page file "
     "FILE; the markup's and style's references to those pictures get the path marker",
     2, &RunPageWrite},
    {"page-read", "FILE DIR",
     "unpack the picture page file FILE into DIR: markup.html and style.css as stored, and the "
     "pictures",
     2, &RunPageRead},
};

void PrintHelp(FILE* to) {
    std::fprintf(to, "Usage: stelvaro-content COMMAND ARGUMENTS...\n\nCommands:\n");
    for (const ContentCommand& c : Commands)
        std::fprintf(to, "  %s %s\n      %s\n", c.name, c.arguments, c.summary);
    std::fprintf(to, "  --help\n      show this text\n");
}

// Qt's own notices (the platform's start, a missing runtime folder) are not the tool's: its
// output is its result or one line of error.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only critical and fatal messages reach stderr, with the tool's prefix; warnings, debug and
    // info messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "stelvaro-content: %s\n", message.toLocal8Bit().constData());
}

int Fail(const QString& message) {
    // simplified() collapses line breaks and runs of spaces, so every message prints as one line;
    // 1 is the exit status for every failure.
    std::fprintf(stderr, "stelvaro-content: %s\n", message.simplified().toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The handler is installed before QGuiApplication is built, so the platform's start-up notices
    // already pass through QuietQt.
    qInstallMessageHandler(QuietQt);
    // Pictures with lettering need fonts, so a (windowless) graphical application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The arguments are read after the application is built, and mid(1) drops the program path.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Fail(QStringLiteral("no command given; see stelvaro-content --help"));
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        PrintHelp(stdout);
        return 0;
    }
    for (const ContentCommand& c : Commands) {
        if (name != QLatin1String(c.name))
            continue;
        // The count must match exactly, so extra arguments are refused too, and handlers can index
        // args[0] and args[1] directly.
        if (args.size() != c.argumentCount)
            return Fail(QStringLiteral("usage: stelvaro-content %1 %2")
                            .arg(QLatin1String(c.name), QLatin1String(c.arguments)));
        try {
            // The handler's return value becomes the exit status; AppError and std::exception each
            // become one error line, and anything else is not caught here.
            return c.run(args);
        } catch (const AppError& error) {
            return Fail(error.Message());
        } catch (const std::exception& error) {
            return Fail(QString::fromLocal8Bit(error.what()));
        }
    }
    // This is reached only when no entry's name matched.
    return Fail(QStringLiteral("unknown command \"%1\"; see stelvaro-content --help").arg(name));
}
