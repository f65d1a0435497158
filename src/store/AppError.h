#pragma once

#include <QString>
#include <stdexcept>

// The program's own failure: a handler that does not catch it ends there and the
// general error report shows its text in a message box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message);
    QString Message() const { return message_; }

private:
    QString message_;
};

// "'%s' is not a valid integer value"
[[noreturn]] void ThrowInvalidInteger(const QString& value);

// A decimal integer as the settings and command links write it: optional blanks in
// front, an optional sign, digits. Anything else raises "'%s' is not a valid integer value".
int StrToInt(const QString& text);
