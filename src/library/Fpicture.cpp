/*
 * Builds the picture chooser and connects its parts. A tree selection loads the category's page in
 * the browser. Each navigation the page attempts is checked, and one that is not a page load is
 * handed to PickPicture. The dialog closes as accepted only after an insertion worked.
 */
#include "Fpicture.h"

#include "CategoryTreeView.h"
#include "ChooserLayout.h"
#include "PictureRules.h"
#include "mail/MailInsert.h"

#include <QPushButton>

TFormpicture::TFormpicture(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formpicture"));
    setWindowTitle(QStringLiteral("Choose a picture"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    TreeView1 = new CategoryTreeView(Library::Pictures);
    WebBrowser1 = new dom::WebBrowser();
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    QWidget* bar = LayOutChooser(
        this, TreeView1, WebBrowser1,
        {QStringLiteral("Panel2"), QStringLiteral("Panel3"), QStringLiteral("Panel4")});
    bsSkinButton2 =
        ChooserButton(bar, QStringLiteral("bsSkinButton2"), QStringLiteral("Close"), 152);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFormpicture::bsSkinButton2Click);

    // Set before Fill and before the first selection below, so that first selection already loads
    // a page.
    TreeView1->OnChange = [this](int node) {
        ShellTreeView1Change(node);
    };
    WebBrowser1->OnBeforeNavigate = [this](const QString& url) {
        return WebBrowser1BeforeNavigate2(url);
    };
    TreeView1->Fill();
    // The first category shows at once, so a picture is two clicks away from the toolbar.
    if (TreeView1->Tree().Count() > 0)
        TreeView1->setCurrentItem(TreeView1->Item(0));
}

void TFormpicture::ShellTreeView1Change(int node) {
    if (node < 0)
        return;
    const CategoryTree& tree = TreeView1->Tree();
    // Only a top-level node renames the window. A page is loaded for every node, and it is blank
    // for any node without an index.htm.
    if (tree.Level(node) == 0)
        setWindowTitle(tree.Node(node).text);
    WebBrowser1->Navigate(CategoryPage(tree, TreeView1->Root(), node));
}

dom::WebBrowser::Decision TFormpicture::WebBrowser1BeforeNavigate2(const QString& url) {
    if (PageNavigationRuns(url))
        return {};
    // Any other address counts as a picture click and yields a decision carrying PickPicture for
    // that address.
    return {true, [this, url] {
                PickPicture(url);
            }};
}

void TFormpicture::PickPicture(const QString& url) {
    const PickedPicture picture = PictureOfAddress(url);
    bool inserted = false;
    // A local path is used first. A web address goes in as an img tag, escaped so that quotes or
    // angle brackets in it cannot end the src attribute.
    if (!picture.localPath.isEmpty())
        inserted = InsertPictureIntoMail(picture.localPath);
    else if (!picture.webAddress.isEmpty())
        inserted = InsertHtmlIntoMail(QStringLiteral("<img src=\"") +
                                      picture.webAddress.toHtmlEscaped() + QStringLiteral("\">"));
    // A picture that did not go in leaves the chooser open for another try.
    if (inserted)
        accept();
}

void TFormpicture::bsSkinButton2Click() {
    reject();
}
