/*
 * Writes and reads the url(...) form of CSS style values. CssUrl quotes and escapes an address for
 * writing. CssUrlAddress finds the first url(...) in a value read back, cuts out the address and
 * undoes its CSS escapes with Unescape.
 */
#include "CssUrl.h"

namespace dom {

namespace {

bool IsHex(QChar c) {
    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
}

// Undoes CSS escapes: "\" + up to six hex digits (and one blank after them), or "\" + any
// other character standing for itself.
QString Unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the end of the text is kept as itself.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        ++i;
        qsizetype end = i;
        while (end < text.size() && end - i < 6 && IsHex(text[end]))
            ++end;
        // An escaped newline is a line continuation and adds nothing.
        if (end == i) {
            if (text[i] != u'\n')
                out += text[i];
            continue;
        }
        const char32_t code = text.mid(i, end - i).toUInt(nullptr, 16);
        // Zero, a surrogate or a code beyond U+10FFFF becomes U+FFFD.
        out += (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                   ? QString(QChar(0xFFFD))
                   : QString::fromUcs4(&code, 1);
        i = end;
        // One blank after the digits belongs to the escape: "\41 B" gives "AB".
        if (i < text.size() && text[i].isSpace())
            continue;
        // Steps back so the loop's ++i lands on the character right after the digits.
        --i;
    }
    return out;
}

} // namespace

QString CssUrl(const QString& address) {
    QString escaped;
    escaped.reserve(address.size() + 8);
    for (const QChar c : address) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\';
        // These cannot follow a backslash as themselves, so they become a hex escape with a
        // closing blank: a newline is written "\a ".
        if (c == u'\n' || c == u'\r' || c == u'\f')
            escaped += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            escaped += c;
    }
    return QStringLiteral("url(\"") + escaped + QStringLiteral("\")");
}

QString CssUrlAddress(const QString& value) {
    const qsizetype start = value.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    qsizetype i = start + 4;
    while (i < value.size() && value[i].isSpace())
        ++i;
    if (i < value.size() && (value[i] == u'"' || value[i] == u'\'')) {
        const QChar quote = value[i];
        qsizetype end = ++i;
        // Stepping two at a backslash keeps an escaped quote from ending the address; an unclosed
        // quote runs to the end of the value.
        while (end < value.size() && value[end] != quote)
            end += value[end] == u'\\' ? 2 : 1;
        return Unescape(value.mid(i, end - i));
    }
    qsizetype end = i;
    while (end < value.size() && value[end] != u')')
        end += value[end] == u'\\' ? 2 : 1;
    // An unquoted address ends at the first unescaped ")" and loses its surrounding blanks.
    return Unescape(value.mid(i, end - i).trimmed());
}

} // namespace dom
