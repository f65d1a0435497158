#include "ErrorReport.h"
#include "UFormaddin.h"
#include "UMainwnd.h"
#include "dom/EngineStart.h"
#include "platform/QtClipboard.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"
#include "tables/Uchoiceok.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // The program takes no arguments: with any, it ends before anything exists.
    if (argc > 1)
        return 0;

    platform::CatchTerminationSignals();

    // The toolbar follows X11 windows; a Wayland session runs it through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM").startsWith("xcb") && !platform::DisplayReachable()) {
        std::fprintf(stderr,
                     "stelvaro: cannot open the X display \"%s\"; start it on an X11 "
                     "desktop or set DISPLAY.\n",
                     qgetenv("DISPLAY").constData());
        return 1;
    }

    // In the user's runtime folder, which no other user can write to.
    QString runtime;
    try {
        runtime = UserTempDir();
    } catch (const AppError& error) {
        std::fprintf(stderr, "stelvaro: %s\n", error.Message().toLocal8Bit().constData());
        return 1;
    }
    const platform::SingleInstanceGuard guard(runtime, QStringLiteral("stelvaro_8845422land"));
    if (!guard.Acquired())
        return 0;

    // No window needs a page until a chooser opens: the engine's graphics wait till then.
    dom::DeferEngineStart();
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Stelvaro"));
    TApplication::setApplicationDisplayName(QStringLiteral("Stelvaro"));
    TApplication::setQuitOnLastWindowClosed(false);
    AppDir = TApplication::applicationDirPath() + QLatin1Char('/');
    platform::QtClipboard clipboard;
    platform::UseClipboard(&clipboard);
    // Before the windows: a start-up message box ends on a signal too.
    platform::QuitOnTerminationSignals();

    // Created in this order, destroyed in the reverse one.
    auto toolbar = std::make_unique<TFormaddin>();
    toolbar->show();
    auto tray = std::make_unique<TFmainwnd>();
    tray->Follow(*toolbar);
    auto choiceOk = std::make_unique<TFChoiceOk>();
    FChoiceOk = choiceOk.get();

    // A signal while the windows were made ends the program without entering the loop.
    const int code = platform::TerminationRequested() ? 0 : TApplication::exec();
    toolbar->ReleaseChoosers();
    FChoiceOk = nullptr;
    choiceOk.reset();
    tray.reset();
    toolbar.reset();
    return code;
}
