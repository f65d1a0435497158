#pragma once

#include <QString>

// The stationery manager's rules, apart from its window: what a menu page address asks for,
// and where the manager's files lie. Keys and names from the page are checked here, so a page
// can never make the program write, read or delete a file outside its stationery folders.

// What one address of the menu page asks. The tests are made on the address in lower case,
// each command in both spellings the engine may report ("http:/r/save" and "http://r/save").
struct ManagerCommand {
    bool cancel = false;
    bool deleteItem = false;     // "http://r/del/" + key
    bool storeItems = false;     // "http://r/move/"
    bool rename = false;         // "http:/r/update/"
    bool openStationery = false; // "{" and ".dat", not a save
    bool openCategory = false;   // "{" without ".dat"
    bool add = false;            // "http:/r/add"
    bool save = false;           // "http:/r/save"
    // For a delete: the text after "http://r/del/"; for opening a stationery: the address's
    // file name; for a save: the name between "??" and the first "}" (inclusive).
    QString argument;
};

ManagerCommand ClassifyManagerUrl(const QString& url);

// True for a stationery key: a GUID in registry form, "{" 8-4-4-4-12 hexadecimal digits "}".
bool IsStationeryKey(const QString& key);

// Paths in the program folder `appDir` (ending in "/"). A key that is no stationery key
// raises AppError.
QString PackagePath(const QString& appDir, const QString& key);
QString ThumbnailPath(const QString& appDir, const QString& key);
QString MenuStatePath(const QString& appDir);
QString MenuPagePath(const QString& appDir);

// The key of a stationery link's file name ("{KEY}.dat"); AppError for anything else.
QString KeyOfPackageName(const QString& fileName);

// The category file an address names: a file address or a path whose file lies directly in
// the program's "MENU" folder and whose name holds "{". Anything else raises AppError.
QString CategoryFileOf(const QString& appDir, const QString& url);

// A new key: a fresh GUID in registry form, upper case.
QString NewStationeryKey();
