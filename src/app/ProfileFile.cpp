#include "ProfileFile.h"

#include "store/AppError.h"
#include "store/Globals.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

QString ResolveCaseBlind(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

// One line of the file: its bytes and the line end that follows them ("\r\n", "\n", "\r",
// or nothing for a last line without one). Written back as read unless changed.
struct Line {
    QByteArray bytes;
    QByteArray end;
};

// The lines of the file; none for a missing file. A file that is there but cannot be read
// raises "Cannot open file "%s". %s": it is never taken for an empty one.
QList<Line> ReadFileLines(const QString& path) {
    QList<Line> lines;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return lines;
    const QByteArray data = LoadWholeFile(path);
    qsizetype at = 0;
    while (at < data.size()) {
        qsizetype stop = at;
        while (stop < data.size() && data[stop] != '\n' && data[stop] != '\r')
            ++stop;
        Line line{data.mid(at, stop - at), {}};
        if (stop < data.size())
            line.end = data.mid(
                stop,
                data[stop] == '\r' && stop + 1 < data.size() && data[stop + 1] == '\n' ? 2 : 1);
        at = stop + line.end.size();
        lines << line;
    }
    return lines;
}

// A line as text: UTF-8 where it is, else its bytes as Latin-1; a byte order mark is skipped.
QString TextOf(const Line& line) {
    QByteArray bytes = line.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    return decode.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList ReadLines(const QString& path) {
    QStringList lines;
    for (const Line& line : ReadFileLines(path))
        lines << TextOf(line);
    return lines;
}

// The section named by a "[name]" line, or nothing for any other line.
std::optional<QString> SectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry {
    QString key;
    QString value;
};

// A "key = value" line; lines without "=" and comment lines hold no entry.
std::optional<Entry> EntryOf(const QString& line) {
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0 || t.startsWith(QLatin1Char(';')))
        return std::nullopt;
    Entry e{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    if (e.key.isEmpty())
        return std::nullopt;
    if (e.value.size() >= 2 &&
        (e.value.front() == QLatin1Char('"') || e.value.front() == QLatin1Char('\'')) &&
        e.value.back() == e.value.front())
        e.value = e.value.mid(1, e.value.size() - 2);
    return e;
}

// Line range [begin, end) of the first section of that name; begin is the header line.
struct SectionSpan {
    int header = -1;
    int end = -1;
};

SectionSpan FindSection(const QStringList& lines, const QString& section) {
    SectionSpan span;
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name)
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (name->compare(section, Qt::CaseInsensitive) == 0)
            span.header = i;
    }
    if (span.header >= 0)
        span.end = static_cast<int>(lines.size());
    return span;
}

int FindKey(const QStringList& lines, const SectionSpan& span, const QString& key) {
    for (int i = span.header + 1; i < span.end; ++i) {
        const auto e = EntryOf(lines[i]);
        if (e && e->key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : path_(ResolveCaseBlind(path)) {}

QString ProfileFile::ReadString(const QString& section, const QString& key,
                                const QString& def) const {
    const QStringList lines = ReadLines(path_);
    const SectionSpan span = FindSection(lines, section);
    if (span.header < 0)
        return def;
    const int at = FindKey(lines, span, key);
    return at < 0 ? def : EntryOf(lines[at])->value;
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, const QString& def) const {
    return StrToInt(ReadString(section, key, def));
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QList<Line> file = ReadFileLines(path_);
    QStringList lines;
    for (const Line& line : file)
        lines << TextOf(line);
    // New lines end as the file's lines do.
    QByteArray eol = "\n";
    for (const Line& line : file)
        if (!line.end.isEmpty()) {
            eol = line.end;
            break;
        }
    const auto insert = [&](int at, const QString& text) {
        if (at > 0 && file[at - 1].end.isEmpty())
            file[at - 1].end = eol;
        file.insert(at, Line{text.toUtf8(), eol});
    };

    const SectionSpan span = FindSection(lines, section);
    if (span.header < 0) {
        int at = static_cast<int>(file.size());
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            insert(at++, QString());
        insert(at++, QLatin1Char('[') + section + QLatin1Char(']'));
        insert(at, key + QLatin1Char('=') + value);
    } else if (const int at = FindKey(lines, span, key); at >= 0) {
        // The key keeps its own bytes; only the value is new.
        QByteArray& bytes = file[at].bytes;
        bytes = bytes.left(bytes.indexOf('=')).trimmed() + '=' + value.toUtf8();
    } else {
        int end = span.end;
        while (end > span.header + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        insert(end, key + QLatin1Char('=') + value);
    }

    QByteArray bytes;
    for (const Line& line : file)
        bytes += line.bytes + line.end;
    SaveStreamToFile(bytes, path_);
}

QString SettingsFilePath() {
    return AppDir + QStringLiteral("Vizod.ini");
}
