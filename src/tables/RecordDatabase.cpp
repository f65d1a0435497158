#include "RecordDatabase.h"

#include "TableFolders.h"
#include "UnicodeLike.h"
#include "store/AppError.h"
#include "store/FileNames.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <limits>
#include <sqlite3.h>

namespace {

const int SlotCount = 40;
const int PictureColumn = 10000; // columnid and seq of the picture row
const int BusyTimeoutMs = 5000;

// The index only speeds up finding a record's rows; no statement names it.
const char* const Schema =
    "create table s ("
    "s text constraint \"a value has at most 255 characters\" check (length(s) <= 255), "
    "columnid integer, seq integer, recordid integer, "
    "ID integer primary key autoincrement);"
    "create index s_record on s (recordid, seq)";

// The database's file, for messages.
QString FileOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_db_filename(db, "main"));
}

[[noreturn]] void Fail(sqlite3* db) {
    throw AppError(FileOf(db) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// A category's database comes from other people: nothing stored in it runs on our writes
// (no triggers, no views, only innocuous functions in its schema), and its schema and pages
// cannot be written behind SQLite's back.
bool Distrust(sqlite3* db) {
    const int settings[][2] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                               {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                               {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                               {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                               {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}};
    for (const auto& setting : settings)
        if (sqlite3_db_config(db, setting[0], setting[1], nullptr) != SQLITE_OK)
            return false;
    return true;
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db);
}

// A prepared statement; every value goes in as a bound parameter.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            Fail(db);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
    void Bind(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    }
    // Steps to the next row; false at the end.
    bool Next() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(db_);
        return false;
    }
    void Run() {
        Next();
        sqlite3_reset(stmt_);
    }
    int Int(int column) const { return sqlite3_column_int(stmt_, column); }
    // A record id: one beyond the range of ids is refused, never cut to another record's.
    int Id(int column) const {
        const sqlite3_int64 id = sqlite3_column_int64(stmt_, column);
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            throw AppError(FileOf(db_) +
                           QStringLiteral(": the record id %1 is out of range.").arg(id));
        return static_cast<int>(id);
    }
    QString Text(int column) const {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Takes the write lock at once (so a new id cannot be taken twice) and rolls back unless
// committed. Inside another transaction it is a savepoint of that one.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db), nested_(sqlite3_get_autocommit(db) == 0) {
        Exec(db, nested_ ? "savepoint record" : "begin immediate");
    }
    ~Transaction() {
        if (!committed_)
            sqlite3_exec(db_, nested_ ? "rollback to record; release record" : "rollback", nullptr,
                         nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Exec(db_, nested_ ? "release record" : "commit");
        committed_ = true;
    }

private:
    sqlite3* db_;
    bool nested_;
    bool committed_ = false;
};

QString SlotText(const QStringList& texts, int slot) {
    const QString text = texts.value(slot - 1);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The extension of a file name, from its last "." on; empty when it has none.
QString ExtensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString NewPictureStem() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// Where a record's picture goes and what becomes of the files around it.
struct PicturePlacement {
    QString name;         // the picture row's value; empty: slot 40 stays a value row
    QString createdFile;  // a new file of this write, removed again when the write fails
    QString obsoleteFile; // the record's former picture, removed after the commit
};

// Whether a picture row names `name`; in a write, the record's own rows are gone by then.
bool PictureNamed(sqlite3* db, const QString& name) {
    Statement query(db, "select 1 from s where columnid=10000 and s=? limit 1");
    query.Bind(1, name);
    return query.Next();
}

PicturePlacement PlacePicture(sqlite3* db, WriteMode mode, const QString& source,
                              const QString& stored) {
    PicturePlacement placement;
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return placement;

    const QString storedPath = PicturePath(stored);
    QString stem;
    if (stored.size() >= 2 && mode != WriteMode::Copy && !storedPath.isEmpty()) {
        stem = stored.left(stored.indexOf(QLatin1Char('.')));
        if (storedPath != source)
            placement.obsoleteFile = storedPath;
    }
    if (stem.isEmpty())
        stem = NewPictureStem();
    QString name = stem + ExtensionOf(source);
    if (!IsPlainFileName(name))
        name = stem;
    // Another record's picture is never written over: this record gets a file of its own.
    if (PictureDir() + name != source && PictureNamed(db, name)) {
        stem = NewPictureStem();
        name = IsPlainFileName(stem + ExtensionOf(source)) ? stem + ExtensionOf(source) : stem;
    }
    const QString target = PictureDir() + name;
    if (placement.obsoleteFile == target)
        placement.obsoleteFile.clear(); // replaced by the copy below, not deleted
    if (mode != WriteMode::Copy && target == source) {
        placement.name = name; // already in place
        return placement;
    }
    QDir().mkpath(PictureDir());
    const bool existed = QFileInfo::exists(target);
    if (CopyFileReplacing(source, target)) {
        placement.name = name;
        if (!existed)
            placement.createdFile = target;
    }
    return placement;
}

} // namespace

RecordDatabase::RecordDatabase(const QString& fileName) : fileName_(fileName) {}

RecordDatabase::~RecordDatabase() {
    Disconnect();
}

void RecordDatabase::SetFileName(const QString& fileName) {
    Disconnect();
    fileName_ = fileName;
}

void RecordDatabase::Connect() {
    if (db_)
        return;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE: a missing database is an error, never a new empty one.
    const int rc = fileName_.isEmpty() ? SQLITE_CANTOPEN
                                       : sqlite3_open_v2(QFile::encodeName(fileName_).constData(),
                                                         &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        ThrowCannotOpen(fileName_, reason);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    if (!Distrust(db) || !RegisterUnicodeLike(db)) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        ThrowCannotOpen(fileName_, reason);
    }
    db_ = db;
}

void RecordDatabase::Disconnect() {
    sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3* RecordDatabase::Handle() {
    Connect();
    return db_;
}

QList<int> RecordDatabase::SearchRecordIds(const QString& text) {
    // Every row is looked at anyway: in storing order, not through the record index.
    Statement query(Handle(), "select distinct recordid from s not indexed "
                              "where columnid<>10000 and s like ?");
    query.Bind(1, QLatin1Char('%') + text + QLatin1Char('%'));
    QList<int> ids;
    while (query.Next())
        ids.append(query.Id(0));
    return ids;
}

RecordGroups RecordDatabase::ReadRecordGroups(int id) {
    // Rows of one slot keep the order they were stored in.
    Statement query(Handle(), "select columnid, s from s where recordid=? order by seq, ID");
    query.Bind(1, id);
    RecordGroups record;
    bool open = false;
    int column = 0;
    QString value;
    const auto close = [&] {
        if (!open)
            return;
        if (column == PictureColumn)
            record.pictureName = value;
        else
            record.values.append(value);
    };
    while (query.Next()) {
        if (open && query.Int(0) == column) {
            value += QLatin1String("\n\r") + query.Text(1);
            continue;
        }
        close();
        open = true;
        column = query.Int(0);
        value = query.Text(1);
    }
    close();
    return record;
}

int RecordDatabase::NextRecordId() {
    Statement query(Handle(), "select max(id) from s");
    return query.Next() ? query.Id(0) : 0; // an empty table gives NULL, read as 0
}

int RecordDatabase::WriteRecord(WriteMode mode, int id, const QStringList& texts,
                                const QString& pictureSource, const QString& storedPictureName) {
    sqlite3* db = Handle();
    Transaction transaction(db);
    if (mode == WriteMode::Edit) {
        Statement remove(db, "delete from s where recordid=?");
        remove.Bind(1, id);
        remove.Run();
    } else {
        id = NextRecordId();
    }

    Statement insert(db, "insert into s (s, columnid, seq, recordid) values (?, ?, ?, ?)");
    const auto insertRow = [&](const QString& s, int column, int seq) {
        insert.Bind(1, s);
        insert.Bind(2, column);
        insert.Bind(3, seq);
        insert.Bind(4, id);
        insert.Run();
    };
    for (int slot = 1; slot < SlotCount; ++slot)
        insertRow(SlotText(texts, slot), slot, slot - 1);

    // The picture file is in place before any row names it; the old one goes after the commit.
    const PicturePlacement picture = PlacePicture(db, mode, pictureSource, storedPictureName);
    bool obsolete = false;
    try {
        if (picture.name.isEmpty())
            insertRow(SlotText(texts, SlotCount), SlotCount, SlotCount - 1);
        else
            insertRow(picture.name, PictureColumn, PictureColumn);
        obsolete = !picture.obsoleteFile.isEmpty() &&
                   !PictureNamed(db, FileNameOfPath(picture.obsoleteFile));
        transaction.Commit();
    } catch (...) {
        if (!picture.createdFile.isEmpty())
            QFile::remove(picture.createdFile);
        throw;
    }
    if (obsolete)
        QFile::remove(picture.obsoleteFile);
    return id;
}

void RecordDatabase::DeleteRecord(int id) {
    sqlite3* db = Handle();
    Transaction transaction(db);
    QString pictureName;
    {
        Statement query(db, "select s from s where columnid=10000 and recordid=? order by ID");
        query.Bind(1, id);
        if (query.Next())
            pictureName = query.Text(0);
    }
    Statement remove(db, "delete from s where recordid=?");
    remove.Bind(1, id);
    remove.Run();
    // A picture that another record names too stays.
    const bool shared = !pictureName.isEmpty() && PictureNamed(db, pictureName);
    transaction.Commit();

    const QString picture = PicturePath(pictureName);
    if (!picture.isEmpty() && !shared)
        QFile::remove(picture);
}

void RecordDatabase::InOneTransaction(const std::function<void()>& work) {
    Transaction transaction(Handle());
    work();
    transaction.Commit();
}

void CreateRecordDatabase(const QString& fileName) {
    if (QFileInfo::exists(fileName))
        ThrowCannotCreate(fileName, QStringLiteral("The file exists."));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (rc != SQLITE_OK)
            ThrowCannotCreate(fileName, QString::fromUtf8(sqlite3_errstr(rc)));
        Exec(db, Schema);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(fileName);
        throw;
    }
    sqlite3_close(db);
}
