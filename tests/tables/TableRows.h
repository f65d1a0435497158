#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A row of table `s` as the file holds it, read on a connection of its own.
struct TableRow {
    QString s;
    int columnid = 0;
    int seq = 0;
    int recordid = 0;
};

// Every row of the file's table `s`, by record, then slot order, then row identity.
QList<TableRow> ReadRows(const QString& dbFile);
// The rows of one record.
QList<TableRow> RecordRows(const QString& dbFile, int recordid);
// The first value of the query's first row, on a connection of its own.
qint64 QueryNumber(const QString& dbFile, const QString& sql);
// Runs SQL on a connection of its own (for rows the record editor never writes).
void ExecSql(const QString& dbFile, const QString& sql);

// Makes AppDir + "tabledata/" + name with an empty "data.db"; returns the database's path.
QString MakeCategory(const QString& appDir, const QString& name);

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray FileContent(const QString& file);
// Whether `name` is a picture name made from a new GUID: 32 upper-case hexadecimal digits
// and `extension`.
bool IsGuidName(const QString& name, const QString& extension);
