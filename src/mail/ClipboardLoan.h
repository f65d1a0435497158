#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The clipboard lent for one paste of ours: it holds `html` while the object lives, and what
// it held before once the object goes. A clipboard that already holds exactly `html` (the
// column selection put it there) is left alone.
class ClipboardLoan {
public:
    explicit ClipboardLoan(const QString& html);
    ~ClipboardLoan();
    ClipboardLoan(const ClipboardLoan&) = delete;
    ClipboardLoan& operator=(const ClipboardLoan&) = delete;

    // False where the program has no clipboard: a paste would bring something else.
    bool Holds() const { return holds_; }

private:
    bool holds_ = false;
    bool lent_ = false;
    QMap<QString, QByteArray> saved_;
};
