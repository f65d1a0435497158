#include "ProfileFile.h"

#include "store/AppError.h"
#include "store/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break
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
    QFile existing(path_);
    const bool crlf = existing.open(QIODevice::ReadOnly) &&
                      existing.readAll().contains(QByteArrayLiteral("\r\n"));
    existing.close();

    QStringList lines = ReadLines(path_);
    const SectionSpan span = FindSection(lines, section);
    if (span.header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    } else if (const int at = FindKey(lines, span, key); at >= 0) {
        const QString& line = lines[at];
        lines[at] = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    } else {
        int insertAt = span.end;
        while (insertAt > span.header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, key + QLatin1Char('=') + value);
    }

    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((lines.join(eol) + eol).toUtf8());
    file.commit();
}

QString SettingsFilePath() {
    return AppDir + QStringLiteral("Vizod.ini");
}
