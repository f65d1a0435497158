#include "AppActions.h"

#include "UAbout.h"
#include "options.h"
#include "store/Globals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

void ShowHelp() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(AppDir + QStringLiteral("help/Stelvaro.html")));
}

void ShowOptions(QWidget* parent) {
    auto* dialog = new TFoption(parent);
    dialog->exec();
}

void ShowAbout(QWidget* parent) {
    auto* dialog = new TFabout(parent);
    dialog->exec();
}

void RequestExit() {
    QCoreApplication::quit();
}
