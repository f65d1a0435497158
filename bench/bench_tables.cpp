// The table database on a category of 10,000 records of 10 columns: searches with our
// Unicode LIKE against SQLite's built-in ASCII LIKE on the same file, reading records back,
// and storing records one by one.
//   build/bench/bench_tables --benchmark_min_time=1

#include "fixtures/FillRecords.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int Records = 10000;
const int Columns = 10;
const char* const Rare = "quittenmus"; // in one record only
const char* const Common = "er";       // in most records

// Words of the values, a few of them beyond ASCII.
const char* const Words[] = {"Apfel",  "Birne",   "Größe",  "Kirsche", "café",   "Pflaume",
                             "Berger", "Zitrone", "Äpfel",  "Mandel",  "Orange", "Feige",
                             "Dattel", "Melone",  "Traube", "Nuss",    "Honig",  "Über"};

struct Category {
    QTemporaryDir dir;
    QString dbFile;
    QString writeFile; // a copy that the write benchmark may grow
};

// Words drawn from a fixed sequence, so every run searches the same file.
QByteArray Value(int record, int slot) {
    static unsigned seed = 12345;
    if (slot > Columns)
        return QByteArray(" ");
    seed = seed * 1103515245u + 12345u;
    const unsigned word = seed >> 16;
    seed = seed * 1103515245u + 12345u;
    if (record == Records / 2 && slot == 3)
        return "Quittenmus aus dem Garten";
    return QByteArray(Words[word % std::size(Words)]) + ' ' +
           QByteArray::number((seed >> 16) % 1000);
}

Category& TheCategory() {
    static Category* category = [] {
        auto c = new Category;
        AppDir = c->dir.path() + QLatin1Char('/');
        QDir().mkpath(AppDir + QStringLiteral("tabledata/Bench"));
        c->dbFile = AppDir + QStringLiteral("tabledata/Bench/data.db");
        CreateRecordDatabase(c->dbFile);
        FillRecords(c->dbFile, Records, Value, false);
        c->writeFile = AppDir + QStringLiteral("write.db");
        QFile::copy(c->dbFile, c->writeFile);
        return c;
    }();
    return *category;
}

void BM_SearchRecordIds(benchmark::State& state, const char* text) {
    RecordDatabase db(TheCategory().dbFile);
    const QString search = QString::fromUtf8(text);
    size_t found = 0;
    for (auto _ : state)
        found = db.SearchRecordIds(search).size();
    state.counters["records"] = static_cast<double>(found);
}

// The same statement with SQLite's own LIKE (ASCII case folding only).
void BM_BuiltinAsciiLike(benchmark::State& state, const char* text) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(TheCategory().dbFile).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "select distinct recordid from s not indexed "
                       "where columnid<>10000 and s like ?",
                       -1, &query, nullptr);
    const QByteArray pattern = QByteArray("%") + text + '%';
    size_t found = 0;
    for (auto _ : state) {
        sqlite3_bind_text(query, 1, pattern.constData(), static_cast<int>(pattern.size()),
                          SQLITE_TRANSIENT);
        QList<int> ids;
        while (sqlite3_step(query) == SQLITE_ROW)
            ids.append(sqlite3_column_int(query, 0));
        sqlite3_reset(query);
        found = ids.size();
    }
    state.counters["records"] = static_cast<double>(found);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void BM_ReadRecordGroups100(benchmark::State& state) {
    RecordDatabase db(TheCategory().dbFile);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(db.ReadRecordGroups((i * 97 % Records) * 40));
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_WriteRecord(benchmark::State& state) {
    RecordDatabase db(TheCategory().writeFile);
    QStringList texts;
    for (int n = 1; n <= Columns; ++n)
        texts.append(QStringLiteral("Wert %1 für Spalte").arg(n));
    for (auto _ : state)
        db.WriteRecord(WriteMode::New, 0, texts, QString(), QString());
    state.SetItemsProcessed(state.iterations());
}

// As table-import stores a category: 20,000 records into a new database in one transaction.
void BM_Import20000(benchmark::State& state) {
    QStringList texts;
    for (int n = 1; n <= Columns; ++n)
        texts.append(QStringLiteral("Wert %1 für Spalte").arg(n));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("data.db"));
        CreateRecordDatabase(file);
        RecordDatabase db(file);
        db.InOneTransaction([&] {
            for (int r = 0; r < 20000; ++r)
                db.WriteRecord(WriteMode::New, 0, texts, QString(), QString());
        });
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

} // namespace

BENCHMARK_CAPTURE(BM_SearchRecordIds, rare, Rare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuiltinAsciiLike, rare, Rare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchRecordIds, common, Common)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuiltinAsciiLike, common, Common)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordGroups100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import20000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
