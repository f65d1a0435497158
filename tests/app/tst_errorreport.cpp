/*
 * Checks that exceptions escaping queued event handlers, both an AppError and a
 * std::runtime_error, are each shown once through the message sink with their text, and that later
 * handlers still run.
 */
#include "app/ErrorReport.h"
#include "platform/MessageBox.h"
#include "store/AppError.h"

#include <QTest>
#include <QTimer>

class TestErrorReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFailingHandlerIsReportedAndTheProgramGoesOn() {
        QStringList shown;
        platform::SetMessageSink([&](const QString& text) { shown << text; });
        bool laterHandlerRan = false;
        QTimer::singleShot(0, this, [] { throw AppError(QStringLiteral("Stream read error")); });
        QTimer::singleShot(0, this, [] { throw std::runtime_error("disk full"); });
        QTimer::singleShot(0, this, [&] { laterHandlerRan = true; });
        // The zero-delay timers fire in the order they were queued, so the flag is set only after
        // both throwing handlers have run.
        QTRY_VERIFY(laterHandlerRan);
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("Stream read error"), QStringLiteral("disk full")}));
        platform::SetMessageSink({});
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errorreport.moc"
