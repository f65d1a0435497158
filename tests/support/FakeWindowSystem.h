/*
 * Installs itself as the platform's window system for as long as it lives, so code under test
 * queries a map the test fills in instead of a real display. Each query looks its id up in
 * `windows`.
 */
#pragma once

#include "platform/WindowSystem.h"

#include <QMap>

// Windows a test lays out by hand; the pointer rests where the test puts it.
class FakeWindowSystem : public platform::WindowSystem {
public:
    struct Window {
        platform::WindowId parent = 0;
        QString className;
        QString role;
        QString title;
        qint64 pid = 0;
        QRect geometry;
    };

    FakeWindowSystem() { platform::UseWindowSystem(this); }
    ~FakeWindowSystem() override { platform::UseWindowSystem(nullptr); }

    QMap<platform::WindowId, Window> windows;
    platform::WindowId pointer = 0;

    platform::WindowId WindowUnderPointer() override { return pointer; }
    // An id missing from the map answers with a default Window: parent 0, empty strings, pid 0 and
    // a null rectangle.
    platform::WindowId Parent(platform::WindowId w) override { return windows.value(w).parent; }
    bool Exists(platform::WindowId w) override { return windows.contains(w); }
    QString ClassName(platform::WindowId w) override { return windows.value(w).className; }
    QString Role(platform::WindowId w) override { return windows.value(w).role; }
    QString Title(platform::WindowId w) override { return windows.value(w).title; }
    qint64 ProcessId(platform::WindowId w) override { return windows.value(w).pid; }
    QRect Geometry(platform::WindowId w) override { return windows.value(w).geometry; }
};
