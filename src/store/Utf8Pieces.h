#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// UTF-8 that arrives in pieces, decoded into one text exactly as QString::fromUtf8 decodes
// the pieces taken together (a byte order mark dropped only at the very beginning, each
// invalid byte one U+FFFD), into room made once for the whole: the bytes are never held
// whole beside the text.
class Utf8Pieces {
public:
    // `totalBytes`: the most bytes that will come; the text never needs more units than that.
    explicit Utf8Pieces(qsizetype totalBytes);

    void Add(QByteArrayView piece);
    // The text of everything added; ends the decoding.
    QString Finish();

private:
    void Decode(QByteArrayView bytes);

    QString text_;
    QChar* end_;
    QByteArray held_; // the start of a character that the next piece may finish
    bool started_ = false;
    QStringDecoder first_;
    QStringDecoder rest_;
};
