#pragma once

#include <QDialog>
#include <memory>

namespace dom {
class Document;
} // namespace dom

class QLabel;
class QLineEdit;
class QPushButton;

// The item name dialog: asks the menu page for its caption and starting text, and on "Ok"
// renames the page's entry (for a rename address), inserts a new entry with a fresh key
// (unless only a name is wanted, `ItemNameResult` = "!Parm"), and leaves the name typed in
// `ItemNameResult`. Its input comes from `ItemPageDocument`, `ItemPageUrl` and
// `ItemNameResult`, set before it is created.
class TItemProp : public QDialog {
    Q_OBJECT
public:
    explicit TItemProp(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // "Ok"
    QPushButton* bsSkinButton2 = nullptr; // "Cancel"

    void bsSkinButton1Click();

private:
    void FormCreate();
};

// The menu page the item name dialog reads and changes, set before it is created.
extern std::shared_ptr<dom::Document> ItemPageDocument;

// `ItemNameResult` when the manager only wants a name back.
inline const QString OnlyName = QStringLiteral("!Parm");
