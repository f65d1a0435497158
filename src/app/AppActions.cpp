/*
 * Carries out the menu actions. Help goes through xdg-open in a QProcess parented to the
 * application, whose finished and errorOccurred handlers free it and report a failure. The options
 * and About dialogs are created on the parent, placed, then run modally, and exit asks the event
 * loop to quit.
 */
#include "AppActions.h"

#include "FollowNotes.h"
#include "UAbout.h"
#include "options.h"
#include "platform/DialogPlacement.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"

#include <QApplication>
#include <QProcess>
#include <QUrl>

void ShowHelp() {
    const QString path = AppDir + QStringLiteral("help/Stelvaro.html");
    // The desktop's opener, watched: it ends with 1 to 4 when no program takes the page (it
    // may also wait for the browser it started and pass on that one's ending).
    auto* opener = new QProcess(qApp);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, path](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         // Only a normal exit with 1 to 4 means no program took the page; a crash
                         // or any other code stays silent.
                         if (status == QProcess::NormalExit && code >= 1 && code <= 4)
                             platform::ShowMessage(HelpNotOpenedText(path));
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, path](QProcess::ProcessError error) {
                         // A failed start emits no finished signal, so this is the one error that
                         // frees and reports here.
                         if (error != QProcess::FailedToStart)
                             return;
                         opener->deleteLater();
                         platform::ShowMessage(HelpNotOpenedText(path));
                     });
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
}

void ShowOptions(QWidget* parent) {
    // The dialog is owned by the parent, and exec blocks until it closes.
    auto* dialog = new TFoption(parent);
    platform::PlaceDialog(dialog);
    dialog->exec();
}

void ShowAbout(QWidget* parent) {
    auto* dialog = new TFabout(parent);
    platform::PlaceDialog(dialog);
    dialog->exec();
}

void RequestExit() {
    QCoreApplication::quit();
}
