#pragma once

#include <QString>

namespace dom {

// A style's picture reference. The engine reads a background image back as url("...") with
// quotes and refuses an unquoted address with blanks, so both ways go through here rather
// than through "url(" + path + ")" and character counts.

// url("address") with the quote and backslash escaped, accepted for any address.
QString CssUrl(const QString& address);

// The address inside the first url(...) of a style value, unescaped; empty for "none", an
// empty value or a value without url(...).
QString CssUrlAddress(const QString& value);

} // namespace dom
