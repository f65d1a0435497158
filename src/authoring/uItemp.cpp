/*
 * Implements the item name dialog, which communicates through shared globals rather than
 * arguments. ItemPageDocument gives the menu page, ItemPageUrl the last manager address and
 * ItemNameResult the mode going in and the name coming out. FormCreate reads the caption from the
 * page's getname. "Ok" renames or inserts a cell, then leaves the typed name in ItemNameResult.
 */
#include "uItemp.h"
#include "ManagerCommands.h"

#include "dom/Document.h"
#include "store/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Set by TQuorvSave::OpenItemDialog. CallPage dereferences it without checking, so it must be set
// before a dialog is constructed.
std::shared_ptr<dom::Document> ItemPageDocument;

namespace {

// The page marks a caption that is not also the starting text.
const QString CaptionOnly = QStringLiteral("!@!@");

QJsonValue CallPage(const QString& function, const QJsonArray& args) {
    return ItemPageDocument->CallFunction(function, args);
}

} // namespace

TItemProp::TItemProp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ItemProp"));
    setFixedSize(357, 164);
    Label1 = new QLabel(QStringLiteral("Name"), this);
    Label1->setGeometry(24, 36, 60, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(84, 36, 250, 24);
    bsSkinButton1 = new QPushButton(QStringLiteral("Ok"), this);
    bsSkinButton1->setGeometry(148, 104, 88, 30);
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    bsSkinButton2->setGeometry(246, 104, 88, 30);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TItemProp::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TItemProp::FormCreate() {
    const QString text = CallPage(QStringLiteral("getname"), {}).toString();
    // A caption containing the marker becomes only the window title, with the marker removed, and
    // the edit box starts empty. Any other caption is both the title and the starting text.
    if (text.contains(CaptionOnly)) {
        setWindowTitle(QString(text).remove(CaptionOnly));
    } else {
        setWindowTitle(text);
        Edit1->setText(text);
    }
}

void TItemProp::bsSkinButton1Click() {
    const QString name = Edit1->text();
    // A rename address renames the current cell. Otherwise a new cell with a fresh key is
    // inserted, unless ItemNameResult is OnlyName, when only the name is wanted.
    if (ClassifyManagerUrl(ItemPageUrl).rename)
        CallPage(QStringLiteral("rename"), {name});
    else if (ItemNameResult != OnlyName)
        CallPage(QStringLiteral("InsertCell"), {name, NewStationeryKey()});
    // Cancel goes straight to reject and leaves ItemNameResult unchanged, which is how SaveSteps
    // tells a cancel from a name.
    ItemNameResult = name;
    accept();
}
