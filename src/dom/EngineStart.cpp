#include "EngineStart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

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
    // What the engine would have set beside its context: the application's contexts share.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPostRoutine(DeleteContext);
}

void StartEngine() {
    if (!deferred || deferred->isValid())
        return;
    deferred->setFormat(QSurfaceFormat::defaultFormat());
    deferred->setScreen(QGuiApplication::primaryScreen());
    deferred->create();
}

} // namespace dom
