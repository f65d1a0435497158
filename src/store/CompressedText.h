#pragma once

#include <QString>

// The compressed text file: one text record, compressed as a whole at best speed (the file
// begins with 78 01). Holds the stationery manager's category files and "profile1.dat" and
// the table database's "data_struct" files.

// Creates or replaces the file, whole or not at all ("Cannot create file "%s". %s").
void SaveCompressedText(const QString& fileName, const QString& text);

// The text held by the file. "Cannot open file "%s". %s", "Error" for damaged compressed
// data (or a file too large to hold one), "Stream read error" for an incomplete record;
// content shorter than two bytes is the empty text.
QString LoadCompressedText(const QString& fileName);
