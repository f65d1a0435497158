/*
 * Shows an escaping exception's text, preferring the program's own message, and runs every event
 * delivery through RunReported so a thrown error is reported instead of ending the program.
 */
#include "ErrorReport.h"

#include "platform/MessageBox.h"
#include "store/AppError.h"

void ReportError(const std::exception& error) {
    const auto* ours = dynamic_cast<const AppError*>(&error);
    platform::ShowMessage(ours ? ours->Message() : QString::fromLocal8Bit(error.what()));
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunReported([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
