#pragma once

#include <QJsonValue>
#include <QString>

namespace dom {

// Values written into a script as JSON literals, so texts reach a page as data, never as code.
// Quotes, backslashes, control characters, U+2028/U+2029 and surrogates are escaped, so every
// text arrives exactly as it was, lone surrogates included.
void AppendJson(QString& script, const QString& text);
void AppendJson(QString& script, const QJsonValue& value);

// One operation for the page half of the bridge, as a JSON array: ["name", argument, ...].
class Op {
public:
    explicit Op(const char* name);
    Op& operator<<(qint64 number);
    Op& operator<<(int number) { return *this << qint64(number); }
    Op& operator<<(bool flag);
    Op& operator<<(const QString& text);
    Op& operator<<(const QJsonValue& value);

    QString Text() const { return text_ + QLatin1Char(']'); }

private:
    QString text_;
};

} // namespace dom
