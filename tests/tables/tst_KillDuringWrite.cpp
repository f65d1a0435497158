// A process killed in the middle of storing records leaves every record whole: all its rows
// from one write, and a picture row only for a picture file that is there.

#include "TableRows.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestKillDuringWrite : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeRecords_data() {
        QTest::addColumn<int>("roundsBeforeKill");
        QTest::addColumn<int>("thenMicroseconds"); // lets the kill fall at other points
        const int rounds[] = {1, 7, 20, 33, 50, 12, 27, 40};
        const int pauses[] = {0, 300, 1000, 2000, 3500, 5000, 8000, 13000};
        for (int i = 0; i < 8; ++i) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 writes + %2 us").arg(rounds[i]).arg(pauses[i])))
                << rounds[i] << pauses[i];
        }
    }
    void killedWriterLeavesWholeRecords() {
        QFETCH(int, roundsBeforeKill);
        QFETCH(int, thenMicroseconds);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppDir = dir.path() + QLatin1Char('/');
        const QString dbFile = MakeCategory(AppDir, QStringLiteral("Cat"));
        for (const char* name : {"source.jpg", "source.png"}) {
            QFile f(AppDir + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(20000, name[7]));
        }
        QStringList ids;
        {
            RecordDatabase db(dbFile);
            for (int n = 0; n < 3; ++n) {
                ids.append(QString::number(db.WriteRecord(
                    WriteMode::New, 0, {"start"}, AppDir + QStringLiteral("source.jpg"), {})));
            }
        }

        QProcess writer;
        writer.setProgram(QStringLiteral(KILL_WRITER));
        writer.setArguments(QStringList{AppDir, dbFile} + ids);
        writer.start();
        QVERIFY(writer.waitForStarted());
        int rounds = 0;
        QByteArray out;
        while (rounds < roundsBeforeKill) {
            QVERIFY2(writer.waitForReadyRead(60000), "the writer stopped writing");
            out += writer.readAllStandardOutput();
            rounds = static_cast<int>(out.count('\n'));
        }
        QThread::usleep(static_cast<unsigned long>(thenMicroseconds));
        writer.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(writer.waitForFinished());

        // The next connection finds the interrupted write undone or complete.
        RecordDatabase db(dbFile);
        QCOMPARE(db.SearchRecordIds(QString()).size(), 3);
        QMap<int, QList<TableRow>> records;
        for (const TableRow& row : ReadRows(dbFile))
            records[row.recordid].append(row);
        QCOMPARE(records.size(), 3);
        // Each value tells the write it came from: "r<round>-<slot>", or "start" and blanks.
        const QRegularExpression value(QStringLiteral("^(r\\d+)-(\\d+)$"));
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            const QList<TableRow>& rows = it.value();
            QCOMPARE(rows.size(), 40);
            QString write;
            for (int n = 0; n < 39; ++n) {
                const TableRow& row = rows[n];
                QCOMPARE(row.columnid, n + 1);
                QString from = QStringLiteral("start");
                const QRegularExpressionMatch m = value.match(row.s);
                if (m.hasMatch()) {
                    QCOMPARE(m.captured(2).toInt(), n + 1);
                    from = m.captured(1);
                } else {
                    QCOMPARE(row.s, n == 0 ? QStringLiteral("start") : QStringLiteral(" "));
                }
                if (write.isEmpty())
                    write = from;
                QCOMPARE(from, write); // all rows from the same write
            }
            // Every write stores a picture: its row names a file that is there.
            QCOMPARE(rows[39].columnid, 10000);
            QVERIFY2(QFileInfo::exists(AppDir + QStringLiteral("databasepic/") + rows[39].s),
                     qPrintable(rows[39].s));
        }
    }
};

QTEST_GUILESS_MAIN(TestKillDuringWrite)
#include "tst_KillDuringWrite.moc"
