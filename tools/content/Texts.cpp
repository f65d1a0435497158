/*
 * Command handlers that move text between the standard streams and compressed text files:
 * text-read prints a stored text as UTF-8, and text-write stores standard input once it decodes as
 * UTF-8.
 */
#include "Commands.h"
#include "store/AppError.h"
#include "store/CompressedText.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>

int RunTextRead(const QStringList& args) {
    const QByteArray text = LoadCompressedText(args[0]).toUtf8();
    QFile out;
    // Opening, a full-length write and the flush are all checked, so truncated output is reported
    // instead of returning 0.
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
        throw AppError(QStringLiteral("Cannot write the text: %1").arg(out.errorString()));
    return 0;
}

int RunTextWrite(const QStringList& args) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read the text: %1").arg(in.errorString()));
    const QByteArray bytes = in.readAll();
    // Texts are stored as UTF-8; anything else would be changed on the way, so refuse it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    // hasError reports any invalid sequence anywhere in the input.
    if (decode.hasError())
        throw AppError(QStringLiteral("The text on standard input is not UTF-8."));
    SaveCompressedText(args[0], text);
    return 0;
}
