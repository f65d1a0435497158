/*
 * A dialog for choosing which table columns to copy, with a page of the tables beside a list of
 * column captions. The page view is created in setVisible just before the first show, so that
 * showEvent's FormShow can use it. Each show refills the list with every caption checked, wraps
 * PendingHtml in a page file in the scratch folder and navigates to it. Ticking an item hides or
 * shows that column in the page's document. "Copy to clipboard" replaces PendingHtml with the
 * page's HTML stripped of hidden columns and accepts the dialog, while reject empties PendingHtml.
 */
#include "Uchoiceok.h"

#include "ColumnSelection.h"
#include "dom/WebBrowser.h"
#include "platform/Clipboard.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>

TFChoiceOk* FChoiceOk = nullptr;

// Offers only a "text/html" entry, so the clipboard holds no plain-text form. When no desktop
// clipboard exists it throws AppError and puts nothing on the clipboard.
void copyToClipboard(const QString& text) {
    platform::Clipboard* clipboard = platform::DesktopClipboard();
    if (!clipboard)
        throw AppError(QStringLiteral("The clipboard cannot be reached."));
    clipboard->SetContents({{QStringLiteral("text/html"), text.toUtf8()}});
}

TFChoiceOk::TFChoiceOk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FChoiceOk"));
    setWindowTitle(QStringLiteral("Select table columns"));
    resize(688, 446);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setFixedWidth(121);
    // Together with the 16-pixel height set on each item in FormShow, this lets the list lay out
    // every row at one height.
    CheckListBox1->setUniformItemSizes(true);
    upper_ = new QHBoxLayout;
    upper_->addWidget(CheckListBox1);

    auto* bottomBar = new QWidget(this);
    bottomBar->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(bottomBar);
    bsSkinButton1 = new QPushButton(QStringLiteral("Copy to clipboard"), bottomBar);
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), bottomBar);
    bottom->addStretch(1);
    bottom->addWidget(bsSkinButton1);
    bottom->addWidget(bsSkinButton2);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addLayout(upper_, 1);
    form->addWidget(bottomBar);

    // itemChanged also fires when an item is created or cleared, which is why FormShow blocks this
    // list's signals while it refills it.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { CheckListBox1ClickCheck(CheckListBox1->row(item)); });
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });
}

void TFChoiceOk::setVisible(bool visible) {
    // The null check means the view is created only once and is then reused by every later show.
    if (visible && !WebBrowser1) {
        // Made before the first show: the HTML engine starts only when a page is needed.
        WebBrowser1 = new dom::WebBrowser(this);
        WebBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        WebBrowser1->OnDocumentComplete = [this](const QString& url) {
            // Only the page asked for: a new view first completes an empty document of its own.
            const QString shown =
                url.startsWith(QLatin1String("file:")) ? QUrl(url).toLocalFile() : url;
            if (shown == blank_)
                WebBrowser1DocumentComplete();
        };
        // Inserting at index 0 with stretch 1 puts the page to the left of the fixed-width list
        // and gives it all the spare width.
        upper_->insertWidget(0, WebBrowser1, 1);
    }
    // The base call comes after the view exists, because it raises showEvent, and FormShow
    // navigates WebBrowser1 without checking it.
    QDialog::setVisible(visible);
}

void TFChoiceOk::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFChoiceOk::FormShow() {
    {
        // The blocker lasts only for this inner block, so ticks made after the list is filled
        // reach CheckListBox1ClickCheck.
        const QSignalBlocker quiet(CheckListBox1);
        CheckListBox1->clear();
        for (const QString& caption : ColumnItems(DialogArgument)) {
            auto* item = new QListWidgetItem(caption, CheckListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // All items start checked because the freshly loaded page shows every column.
            item->setCheckState(Qt::Checked);
            item->setSizeHint(QSize(item->sizeHint().width(), 16));
        }
    }
    // Stays false until OnDocumentComplete reports blank_, so PageReady() is false while the page
    // is still loading.
    pageReady_ = false;
    // The tables arrive with the page, as its body, from a file of the scratch folder where
    // their local pictures show; the page's own scripts are off, so nothing in them runs.
    blank_ = GetStaTempDir() + QStringLiteral("choiceok.htm");
    SaveStreamToFile(QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                       "<title>Columns</title><style>body{margin:10px 12px;"
                                       "font-family:Arial,Helvetica,sans-serif;font-size:13px}"
                                       "</style></head><body>") +
                         PendingHtml.toUtf8() + QByteArrayLiteral("</body></html>"),
                     blank_);
    WebBrowser1->Navigate(blank_);
}

void TFChoiceOk::WebBrowser1DocumentComplete() {
    pageReady_ = true;
}

void TFChoiceOk::CheckListBox1ClickCheck(int item) {
    // The row number is passed as the column index, together with the row count as the total
    // number of columns.
    const bool shown = CheckListBox1->item(item)->checkState() == Qt::Checked;
    ShowColumn(WebBrowser1->Document(), item, CheckListBox1->count(), shown);
}

void TFChoiceOk::bsSkinButton1Click() {
    // PendingHtml is overwritten before the copy, so the caller reads exactly the HTML that went
    // onto the clipboard.
    PendingHtml = RemoveHiddenColumns(WebBrowser1->Document());
    copyToClipboard(PendingHtml);
    accept();
}

void TFChoiceOk::bsSkinButton2Click() {
    reject();
}

// The Cancel button, the Esc key and closing the window all end here, so after any of them
// PendingHtml is empty.
void TFChoiceOk::reject() {
    PendingHtml.clear();
    QDialog::reject();
}
