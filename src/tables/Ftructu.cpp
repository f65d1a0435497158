/*
 * The structure editor dialog reads the shared `PendingHtml` text, shows `StructureFieldCount`
 * numbered line edits and the picture check box filled from it, and on "Ok" writes the edited
 * texts back into `PendingHtml`. Label and field positions come from `StructureLabelRect` and
 * `StructureFieldRect` at the dialog's current width, and are recomputed on every resize. The
 * caller must put the input into `PendingHtml` before constructing the dialog, because
 * `FormCreate` reads it once and clears it.
 */
#include "Ftructu.h"

#include "StructureEditorRules.h"
#include "store/Globals.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QSize ClientSize(612, 402);
const QSize ButtonSize(96, 26);
} // namespace

TFStruct::TFStruct(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("FStruct"));
    bsSkinButton1 = new QPushButton(QStringLiteral("Ok"), this);
    bsSkinButton1->setGeometry(QRect(QPoint(8, 8), ButtonSize));
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    bsSkinButton2->setGeometry(QRect(QPoint(120, 8), ButtonSize));
    CheckBox1 = new QCheckBox(QStringLiteral("Picture"), this);
    CheckBox1->move(248, 16);
    CheckBox1->adjustSize();
    for (QPushButton* button : {bsSkinButton1, bsSkinButton2})
        button->setAutoDefault(false);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFStruct::Button1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFStruct::bsSkinButton2Click);

    // This needs `CheckBox1` to exist already, because it sets its state from the structure text.
    FormCreate();
    // Narrower than this, the fields of a column would have no room left.
    setMinimumSize(ClientSize.width() / 2, ClientSize.height());
    resize(ClientSize);
}

void TFStruct::FormCreate() {
    const StructureFields fields = StructureFieldsOf(PendingHtml);
    CheckBox1->setChecked(fields.pictures);
    // Clearing here keeps the result empty when the dialog is closed by Esc or the window frame,
    // since those call `reject()` directly and skip `bsSkinButton2Click`.
    PendingHtml.clear();
    for (int n = 1; n <= StructureFieldCount; ++n) {
        auto* label = new QLabel(QString::number(n), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setContentsMargins(0, 0, 3, 0);
        Labels.append(label);
        // When the structure has fewer texts than fields, `value` gives an empty string for the
        // rest.
        auto* field = new QLineEdit(fields.texts.value(n - 1), this);
        // Putting the cursor at the start shows the beginning of a long caption rather than its
        // end.
        field->setCursorPosition(0);
        field->setAccessibleName(QString::number(n));
        Fields.append(field);
    }
    Fields.first()->setFocus();
    FormResize();
}

void TFStruct::FormResize() {
    for (int n = 1; n <= Fields.size(); ++n) {
        Labels[n - 1]->setGeometry(StructureLabelRect(n, width()));
        Fields[n - 1]->setGeometry(StructureFieldRect(n, width()));
    }
}

void TFStruct::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TFStruct::Button1Click() {
    QStringList texts;
    for (const QLineEdit* field : std::as_const(Fields))
        texts.append(field->text());
    // This is the only path that leaves a non-empty result in `PendingHtml`.
    PendingHtml = StructureTextOf(texts, CheckBox1->isChecked());
    accept();
}

void TFStruct::bsSkinButton2Click() {
    PendingHtml.clear();
    reject();
}
