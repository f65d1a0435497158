#pragma once

#include <QString>

struct sqlite3;

// The search's LIKE: letter case is ignored for all of Unicode (simple case folding), "%"
// stands for any run of characters and "_" for any one character. SQLite's own LIKE folds
// ASCII letters only, so every connection gets this one as like(pattern, value) and
// like(pattern, value, escape). Returns false when SQLite refused them.
bool RegisterUnicodeLike(sqlite3* db);

// The same match on two texts; `escape` 0 means none.
bool LikeMatches(const QString& pattern, const QString& value, char32_t escape = 0);
