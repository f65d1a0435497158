/*
 * Builds the shared chooser window: a fixed-width tree pane next to a right column, where the page
 * takes all spare height above a fixed-height button bar. The bar has no layout; ChooserButton
 * places buttons on it by absolute geometry.
 */
#include "ChooserLayout.h"

#include "ChooserPlacement.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* Panel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

QWidget* LayOutChooser(QDialog* form, QWidget* tree, QWidget* page, const ChooserPanels& names) {
    // Only the stay-on-top hint is carried over. With the customize hint and only the title hint,
    // the window has no close, minimise or maximise buttons.
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         (form->windowFlags() & Qt::WindowStaysOnTopHint));
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    form->setPalette(palette);
    form->resize(ChooserDesignedSize);

    QWidget* left = Panel(form, names.tree);
    left->setFixedWidth(185);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tree);

    QWidget* right = Panel(form, names.right);
    QWidget* bar = Panel(right, names.buttons);
    bar->setFixedHeight(41);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(page, 1);
    rightLayout->addWidget(bar);

    auto* layout = new QHBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left);
    layout->addWidget(right, 1);
    return bar;
}

QPushButton* ChooserButton(QWidget* bar, const QString& name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(name);
    button->setGeometry(left, 8, 97, 25);
    // Keeps a focused chooser button from becoming the dialog's default button for the Enter key.
    button->setAutoDefault(false);
    return button;
}
