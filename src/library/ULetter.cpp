#include "ULetter.h"

#include "CategoryTreeView.h"
#include "ChooserLayout.h"
#include "mail/MailInsert.h"
#include "mail/MailLetter.h"
#include "mail/TrackingState.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "store/PicturePage.h"
#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QFileInfo>
#include <QPushButton>

TFLetter::TFLetter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FLetter"));
    setWindowTitle(QStringLiteral("Choose a letter"));
    TreeView1 = new CategoryTreeView(Library::Letters);
    WebBrowser1 = new dom::WebBrowser();
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    QWidget* bar = LayOutChooser(
        this, TreeView1, WebBrowser1,
        {QStringLiteral("Panel1"), QStringLiteral("Panel2"), QStringLiteral("Panel3")});
    bsSkinButton1 = ChooserButton(bar, QStringLiteral("bsSkinButton1"), QStringLiteral("Ok"), 88);
    bsSkinButton2 =
        ChooserButton(bar, QStringLiteral("bsSkinButton2"), QStringLiteral("Cancel"), 200);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFLetter::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFLetter::bsSkinButton2Click);

    TreeView1->OnChange = [this](int node) {
        ShellTreeView1Change(node);
    };
    TreeView1->OnEdited = [this](int node, const QString& name) {
        if (TreeView1->Tree().Level(node) == 1)
            setWindowTitle(name);
    };
    WebBrowser1->OnDocumentComplete = [this](const QString&) {
        WebBrowser1DocumentComplete();
    };
    TreeView1->Fill();
}

void TFLetter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

namespace {

// The blank preview. An "about:blank" page may not show local files, and a letter's pictures
// are local files in the scratch folder: the blank page is a local one there.
QString BlankPreview() {
    try {
        const QString page = GetStaTempDir() + QStringLiteral("preview.htm");
        SaveStreamToFile(QByteArrayLiteral("<!doctype html><html><body></body></html>"), page);
        return page;
    } catch (const AppError&) {
        return QStringLiteral("about:blank");
    }
}

} // namespace

void TFLetter::FormShow() {
    if (!PreviewReady) {
        WebBrowser1->Navigate(BlankPreview());
        return;
    }
    try {
        if (CaretBlock)
            WebBrowser1->Document().Body().SetInnerHtml(CaretBlock->OuterHtml());
    } catch (const AppError&) {
        // No such block any more: the preview keeps what it shows.
    }
}

void TFLetter::WebBrowser1DocumentComplete() {
    PreviewReady = true;
}

int TFLetter::LetterNode() const {
    const int node = TreeView1->SelectedNode();
    if (node < 0 || TreeView1->Tree().Level(node) != 1 ||
        !QFileInfo(TreeView1->SelectedPath()).isFile())
        return -1;
    return node;
}

void TFLetter::ShellTreeView1Change(int) {
    const int node = LetterNode();
    if (node < 0 || !PreviewReady)
        return;
    setWindowTitle(TreeView1->Tree().Node(node).text);
    PicturePage page;
    letterValid_ = true;
    try {
        ReadPicturePageFile(TreeView1->SelectedPath(), page);
    } catch (const AppError&) {
        letterValid_ = false;
        setWindowTitle(QStringLiteral("The current letter is invalid"));
    }
    // What was read before a failure still shows, texts not read counting as empty.
    const dom::Document preview = WebBrowser1->Document();
    dom::Batch batch(preview);
    const dom::Element body = preview.Body();
    body.SetInnerHtml(page.markup);
    body.SetStyle(QStringLiteral("cssText"), page.style);
    batch.Run();
}

void TFLetter::bsSkinButton1Click() {
    const int node = LetterNode();
    if (node >= 0) {
        if (OnLetterChosen)
            OnLetterChosen(TreeView1->Tree().Node(node).text);
        if (letterValid_ && MailFollowed())
            WriteLetter(); // a failure is reported and the chooser stays open
    }
    accept();
}

void TFLetter::WriteLetter() {
    const dom::Document preview = WebBrowser1->Document();
    const dom::Element body = preview.Body();
    const QString html = body.InnerHtml();
    const QString style = body.Style(QStringLiteral("cssText"));
    if (!html.contains(LetterBlockId)) {
        WriteLetterIntoMail(html, style, false);
        return;
    }
    // The preview shows the mail's own block (or a letter holding one): the mail's block takes
    // that block's content, not a second block inside it.
    QString content = html;
    try {
        content = preview.GetElementById(LetterBlockId).InnerHtml();
    } catch (const AppError&) {
        // The id is only text in the letter: the whole letter goes into the block.
    }
    WriteLetterIntoMail(content, style, true);
}

void TFLetter::bsSkinButton2Click() {
    reject();
}
