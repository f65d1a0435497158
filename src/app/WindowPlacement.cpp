/*
 * Reads and writes window bounds in a settings section: every loader reads x, y, width and height
 * first, then either hands them to the chooser rule or clamps them to the primary screen, and the
 * saver writes them back unless the window is maximised.
 */
#include "WindowPlacement.h"

#include "ProfileFile.h"
#include "SettingsSaving.h"
#include "library/ChooserPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect ClampPlacement(const QRect& saved, const QSize& screen) {
    const int width = qMin(saved.width(), screen.width());
    const int height = qMin(saved.height(), screen.height());
    int x = qMax(saved.x(), 0);
    int y = qMax(saved.y(), 0);
    // Example: saved (-20, 900, 400, 300) on a 1280x1024 screen keeps the size, moves x to 0 and y
    // to 1024 - 300 = 724.
    if (x > screen.width() - width)
        x = screen.width() - width;
    if (y > screen.height() - height)
        y = screen.height() - height;
    return {x, y, width, height};
}

namespace {

QRect SavedPlacement(const ProfileFile& settings, const QString& section) {
    // In the catalogue's order, so the first damaged value is the one named.
    int values[4] = {};
    const char* const keys[] = {"x", "y", "width", "height"};
    // All four are read before any caller touches the form, so a failing read leaves it unchanged.
    for (int i = 0; i < 4; ++i)
        values[i] = settings.ReadInteger(section, QLatin1String(keys[i]), QStringLiteral("0"));
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

bool LoadChooserPlacement(QWidget* form, const ProfileFile& settings, const QString& section) {
    const QRect saved = SavedPlacement(settings, section);
    form->setGeometry(RestoredChooserRect(saved));
    return saved.width() > 0 && saved.height() > 0;
}

bool LoadWindowPlacement(QWidget* form, const ProfileFile& settings, const QString& section) {
    const QRect saved = SavedPlacement(settings, section);
    const QRect placed = ClampPlacement(saved, QGuiApplication::primaryScreen()->size());
    if (settings.ReadString(section, QStringLiteral("windowstatus"), QStringLiteral("0")) ==
        QLatin1String("max"))
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    else
        form->setGeometry(placed);
    return true;
}

void SaveWindowPlacement(QWidget* form, ProfileFile& settings, const QString& section) {
    if (form->isMaximized()) {
        SaveSetting(settings, section, QStringLiteral("windowstatus"), QStringLiteral("max"));
        return;
    }
    const QRect g = form->geometry();
    const std::pair<const char*, int> values[] = {
        {"x", g.x()}, {"y", g.y()}, {"width", g.width()}, {"height", g.height()}};
    for (const auto& [key, value] : values) {
        // A negative value leaves the stored one as it was, and the first failed write stops the
        // rest.
        if (value >= 0 &&
            !SaveSetting(settings, section, QLatin1String(key), QString::number(value)))
            return;
    }
}
