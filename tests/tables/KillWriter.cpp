// Helper of tst_KillDuringWrite: rewrites records until it is killed. Round r stores the
// values "r<r>-<slot>" into record ids[r % count] and, on odd rounds, a new picture with an
// extension other than the one before. Prints the round number after each write.
// Arguments: APPDIR DATABASE ID...

#include "store/Globals.h"
#include "tables/RecordDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    AppDir = args.at(1);
    RecordDatabase db(args.at(2));
    QList<int> ids;
    for (const QString& id : args.mid(3))
        ids.append(id.toInt());

    const QString sources[] = {AppDir + QStringLiteral("source.jpg"),
                               AppDir + QStringLiteral("source.png")};
    for (int round = 0;; ++round) {
        const int id = ids[round % ids.size()];
        QStringList texts;
        for (int slot = 1; slot <= 40; ++slot)
            texts.append(QStringLiteral("r%1-%2").arg(round).arg(slot));
        const QString stored = db.ReadRecordGroups(id).pictureName;
        const QString source =
            round % 2 ? sources[(round / 2) % 2] : AppDir + QStringLiteral("databasepic/") + stored;
        db.WriteRecord(WriteMode::Edit, id, texts, stored.isEmpty() ? QString() : source, stored);
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}
