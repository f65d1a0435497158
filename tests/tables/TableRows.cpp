/*
 * Test helpers that open a category's SQLite file directly and close it again within each call, so
 * no helper keeps the database open between calls. ReadRows lists all text rows in a fixed order
 * and RecordRows filters them. QueryNumber and ExecSql run given SQL. MakeCategory, FileContent
 * and IsGuidName set up or check files.
 */
#include "TableRows.h"

#include "tables/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>
#include <stdexcept>

namespace {

sqlite3* Open(const QString& dbFile) {
    sqlite3* db = nullptr;
    // Opens read-write without create, so a missing file throws instead of yielding a new empty
    // database; the handle is closed on failure too.
    if (sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + dbFile.toStdString());
    }
    // Waits up to five seconds on a locked database instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

} // namespace

QList<TableRow> ReadRows(const QString& dbFile) {
    sqlite3* db = Open(dbFile);
    sqlite3_stmt* stmt = nullptr;
    // Sorting by recordid, then seq, then ID gives an order tests can compare row by row.
    sqlite3_prepare_v2(db, "select s, columnid, seq, recordid from s order by recordid, seq, ID",
                       -1, &stmt, nullptr);
    QList<TableRow> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        TableRow row;
        row.s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        row.columnid = sqlite3_column_int(stmt, 1);
        row.seq = sqlite3_column_int(stmt, 2);
        row.recordid = sqlite3_column_int(stmt, 3);
        rows.append(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QList<TableRow> RecordRows(const QString& dbFile, int recordid) {
    QList<TableRow> rows;
    for (const TableRow& row : ReadRows(dbFile)) {
        if (row.recordid == recordid)
            rows.append(row);
    }
    return rows;
}

qint64 QueryNumber(const QString& dbFile, const QString& sql) {
    sqlite3* db = Open(dbFile);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    // Gives -1 when the query yields no row.
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

void ExecSql(const QString& dbFile, const QString& sql) {
    sqlite3* db = Open(dbFile);
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("statement failed: " + sql.toStdString());
}

QString MakeCategory(const QString& appDir, const QString& name) {
    const QString folder = appDir + QStringLiteral("tabledata/") + name;
    QDir().mkpath(folder);
    const QString db = folder + QStringLiteral("/data.db");
    CreateRecordDatabase(db);
    return db;
}

QByteArray FileContent(const QString& file) {
    QFile f(file);
    // A missing file reads as "<missing>", so a comparison shows the absence instead of matching
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool IsGuidName(const QString& name, const QString& extension) {
    // For example, 32 uppercase hex digits followed by ".jpg" match with extension ".jpg";
    // lowercase hex digits do not.
    return QRegularExpression(QStringLiteral("^[0-9A-F]{32}") +
                              QRegularExpression::escape(extension) + QLatin1Char('$'))
        .match(name)
        .hasMatch();
}
