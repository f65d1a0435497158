#include "AppError.h"

AppError::AppError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void ThrowInvalidInteger(const QString& value) {
    throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(value));
}

int StrToInt(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    int value = 0;
    // toInt alone would also take "0x1f" with base 0 and trailing blanks; we want decimal only.
    if (!trimmed.isEmpty() && trimmed == text.mid(text.size() - trimmed.size()))
        value = trimmed.toInt(&ok, 10);
    if (!ok)
        ThrowInvalidInteger(text);
    return value;
}
