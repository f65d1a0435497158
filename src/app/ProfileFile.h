#pragma once

#include <QString>

// A settings file in the Windows profile format, read as the Windows profile functions
// read it: section and key names without regard to letter case, blanks around names and
// values ignored, one pair of surrounding quotes stripped from a value, the first section
// and the first key of a name winning. Lines end at LF, CR LF or a lone CR; a line that is
// not UTF-8 is read as Latin-1. The file is read anew for every call; nothing is cached.
class ProfileFile {
public:
    // `path` names the file; an existing file whose name differs only in letter case
    // ("vizod.ini" for "Vizod.ini") is the same file.
    explicit ProfileFile(const QString& path);

    QString FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Raises "'%s' is not a valid integer value" for a value that is not a decimal integer.
    int ReadInteger(const QString& section, const QString& key, const QString& def) const;

    // Creates the file and the section when needed. Only the key's own line changes: every
    // other line keeps its bytes (any encoding, comments, byte order mark, line ends); the
    // value is written as UTF-8. The file is replaced whole or not at all. A file that is
    // there but cannot be read, or cannot be written, raises AppError and stays as it was.
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

// The program's settings file, "Vizod.ini" in the program folder.
QString SettingsFilePath();
