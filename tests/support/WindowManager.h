#pragma once

// A real window manager (openbox) on the test's X display, started for one test program and
// stopped with it. Window behaviour is only worth testing under one.

#include "x11/XcbShared.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

class WindowManager {
public:
    ~WindowManager() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    // Empty when the window manager runs and manages the screen; else the reason.
    QString Start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty())
            return QStringLiteral("openbox is not installed (scripts/deps.sh installs it)");
        // A configuration home of its own, so the user's openbox settings play no part.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {QStringLiteral("--sm-disable")});
        if (!process_.waitForStarted(10000))
            return QStringLiteral("openbox did not start");
        QElapsedTimer waited;
        waited.start();
        while (!Running()) {
            if (waited.elapsed() > 20000 || process_.state() == QProcess::NotRunning)
                return QStringLiteral("openbox did not take the screen");
            QTest::qWait(50);
        }
        return {};
    }

private:
    // The root names a check window that names itself: a window manager left by an
    // earlier test program has no live check window.
    static bool Running() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        bool found = false;
        if (!xcb_connection_has_error(c)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
            const xcb_window_t named = CheckWindow(c, root, check);
            found = named != 0 && CheckWindow(c, named, check) == named;
        }
        xcb_disconnect(c);
        return found;
    }
    static xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t on, xcb_atom_t check) {
        const auto reply = TakeReply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, on, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return 0;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    QTemporaryDir home_;
    QProcess process_;
};
