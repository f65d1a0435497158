#include "EngineStart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's setter for the context every engine view shares; the engine leaves an existing one.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace dom {

namespace {
QOpenGLContext* deferred = nullptr;

void DeleteContext() {
    qt_gl_set_global_share_context(nullptr);
    delete deferred;
    deferred = nullptr;
}
} // namespace

void DeferEngineStart() {
    if (deferred)
        return;
    deferred = new QOpenGLContext;
    qt_gl_set_global_share_context(deferred);
    qAddPostRoutine(DeleteContext);
}

void StartEngine() {
    if (!deferred || deferred->isValid())
        return;
    deferred->setScreen(QGuiApplication::primaryScreen());
    deferred->create();
}

} // namespace dom
