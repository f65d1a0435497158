/*
 * Hands each message either to the sink, when one is set, or to a modal box placed by PlaceDialog.
 */
#include "MessageBox.h"

#include "DialogPlacement.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
// A function-local static starts empty, so the box is used until SetMessageSink stores a non-empty
// function.
std::function<void(const QString&)>& Sink() {
    static std::function<void(const QString&)> sink;
    return sink;
}
} // namespace

void ShowMessage(const QString& text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    PlaceDialog(&box);
    box.exec();
}

void SetMessageSink(std::function<void(const QString&)> sink) {
    Sink() = std::move(sink);
}

} // namespace platform
