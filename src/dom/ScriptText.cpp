/*
 * Writes values into script text as JSON literals, so that page scripts receive them as data. The
 * text overload writes a quoted, escaped string, and the value overload writes any JSON value,
 * recursing into arrays and objects. Op uses both to build one bridge operation, "[name, arg,
 * ...]". Its arguments follow in the order they are streamed in, and Text() adds the closing
 * bracket.
 */
#include "ScriptText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace dom {

void AppendJson(QString& script, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    script.reserve(script.size() + text.size() + 2);
    script += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            script += QLatin1Char('\\');
            script += c;
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
            script += QLatin1String("\\u");
            // Four hex digits, from the highest nibble down, using shifts of 12, 8, 4 and 0.
            for (int shift = 12; shift >= 0; shift -= 4)
                script += QLatin1Char(hex[(u >> shift) & 0xF]);
        } else {
            script += c;
        }
    }
    script += QLatin1Char('"');
}

void AppendJson(QString& script, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        script += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        break;
    case QJsonValue::Double:
        // JSON has no NaN or Infinity, so those become null. Seventeen significant digits are
        // enough to read back the same double.
        script += qIsFinite(value.toDouble()) ? QString::number(value.toDouble(), 'g', 17)
                                              : QStringLiteral("null");
        break;
    case QJsonValue::String:
        AppendJson(script, value.toString());
        break;
    case QJsonValue::Array: {
        script += QLatin1Char('[');
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                script += QLatin1Char(',');
            AppendJson(script, array.at(i));
        }
        script += QLatin1Char(']');
        break;
    }
    case QJsonValue::Object: {
        script += QLatin1Char('{');
        const QJsonObject object = value.toObject();
        bool first = true;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                script += QLatin1Char(',');
            first = false;
            AppendJson(script, it.key());
            script += QLatin1Char(':');
            AppendJson(script, it.value());
        }
        script += QLatin1Char('}');
        break;
    }
    // Null and Undefined values are both written as null.
    default:
        script += QLatin1String("null");
    }
}

// The bracket is left open so that arguments can be appended. For example, Op("get") << 7 <<
// QString("id") gives Text() "[\"get\",7,\"id\"]".
Op::Op(const char* name) {
    text_ += QLatin1Char('[');
    AppendJson(text_, QString::fromLatin1(name));
}

Op& Op::operator<<(qint64 number) {
    text_ += QLatin1Char(',') + QString::number(number);
    return *this;
}

Op& Op::operator<<(bool flag) {
    text_ += flag ? QLatin1String(",true") : QLatin1String(",false");
    return *this;
}

Op& Op::operator<<(const QString& text) {
    text_ += QLatin1Char(',');
    AppendJson(text_, text);
    return *this;
}

Op& Op::operator<<(const QJsonValue& value) {
    text_ += QLatin1Char(',');
    AppendJson(text_, value);
    return *this;
}

} // namespace dom
