#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

// How the record editor stores a record: a new one, its own record again, or a copy.
enum class WriteMode { New, Edit, Copy };

// A record read back: the values of its column groups in order, and its picture name.
struct RecordGroups {
    QStringList values;
    QString pictureName;
};

// One connection to a category's record database ("data.db", table `s`). Opened on demand
// by any operation and closed by Disconnect or when the object goes; two connections can
// share a file. A missing file is an error: it is never created here.
class RecordDatabase {
public:
    explicit RecordDatabase(const QString& fileName = QString());
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;

    // Names the database file; an open connection is closed first.
    void SetFileName(const QString& fileName);
    QString FileName() const { return fileName_; }
    void Connect();
    void Disconnect();
    bool Connected() const { return db_ != nullptr; }

    // The records having a value row that contains `text` (case ignored for all of Unicode,
    // "%" and "_" as wildcards); "" lists every record with a value row. No order.
    QList<int> SearchRecordIds(const QString& text);
    // The record's rows in order, folded into column groups (rows of one column joined by
    // LF CR); the picture row gives the picture name.
    RecordGroups ReadRecordGroups(int id);
    // The id for a new record: the largest row identity, 0 for an empty table.
    int NextRecordId();
    // Stores the 40 slot texts as the record's rows (a blank for an empty text) and, when
    // `pictureSource` names a file, its picture in "databasepic" as slot 40. All or nothing.
    // Returns the record's id (a new one for New and Copy).
    int WriteRecord(WriteMode mode, int id, const QStringList& texts, const QString& pictureSource,
                    const QString& storedPictureName);
    // Removes the record and then its picture file, unless another record names it too.
    void DeleteRecord(int id);
    // Runs `work`'s writes as one transaction: all of them are kept, or none (an exception
    // from `work` rolls them back and goes on).
    void InOneTransaction(const std::function<void()>& work);

private:
    sqlite3* Handle();

    QString fileName_;
    sqlite3* db_ = nullptr;
};

// Creates an empty record database with table `s` at `fileName`; an existing file is an error.
void CreateRecordDatabase(const QString& fileName);
