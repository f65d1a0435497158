#pragma once

#include <QApplication>
#include <exception>

// The general error report: a failure that escapes an event handler is shown in a message
// box with its text, and the program goes on.
void ReportError(const std::exception& error);

template <typename F> void RunReported(F&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

// The application object: every event handler runs inside its report.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
