#pragma once

#include <QString>
#include <memory>

class QMimeData;

// The clipboard lent for one paste of ours: it holds `html` while the object lives, and what
// it held before once the object goes. A clipboard that already holds exactly `html` (the
// column selection put it there) is left alone.
class ClipboardLoan {
public:
    explicit ClipboardLoan(const QString& html);
    ~ClipboardLoan();
    ClipboardLoan(const ClipboardLoan&) = delete;
    ClipboardLoan& operator=(const ClipboardLoan&) = delete;

private:
    bool lent_ = false;
    std::unique_ptr<QMimeData> saved_; // null when the clipboard was empty
};
