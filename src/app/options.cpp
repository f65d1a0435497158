/*
 * Builds the options dialog by hand, then fills it from the settings file; Ok passes the check box
 * state and the row text to ConfirmOptions and accepts, Cancel rejects. The dialog deletes itself
 * on close, so callers must not keep its pointer past that.
 */
#include "options.h"

#include "OptionsSettings.h"
#include "ProfileFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFoption::TFoption(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    bsSkinTabControl1 = new QTabWidget(this);
    auto* page = new QWidget;
    Label1 = new QLabel(QStringLiteral("Rows per page"), page);
    Label1->hide();
    // These starting values last only until FormCreate, at the end of the constructor, sets both
    // from the stored options.
    Editrows = new QLineEdit(QStringLiteral("20"), page);
    Editrows->hide();
    bsSkinCheckRadioBox1 = new QCheckBox(QStringLiteral("Launch on Startup"), page);
    bsSkinCheckRadioBox1->setChecked(true);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(Label1);
    pageLayout->addWidget(Editrows);
    pageLayout->addWidget(bsSkinCheckRadioBox1);
    pageLayout->addStretch();
    bsSkinTabControl1->addTab(page, QStringLiteral("Preferences"));

    bsSkinButton1 = new QPushButton(QStringLiteral("Ok"), this);
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFoption::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFoption::bsSkinButton2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bsSkinTabControl1);
    layout->addLayout(buttons);
    // Fixed size: the dialog takes its layout's size hint and cannot be resized; the tab's minimum
    // keeps it from collapsing around one check box.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    bsSkinTabControl1->setMinimumSize(280, 100);

    FormCreate();
}

void TFoption::FormCreate() {
    const OptionsValues values = ReadOptions(ProfileFile(SettingsFilePath()));
    bsSkinCheckRadioBox1->setChecked(values.launchOnStartup);
    Editrows->setText(values.rowsPerPage);
}

void TFoption::bsSkinButton1Click() {
    ProfileFile settings(SettingsFilePath());
    // If ConfirmOptions throws, accept is never reached and the dialog stays open with its values.
    ConfirmOptions(settings, {bsSkinCheckRadioBox1->isChecked(), Editrows->text()},
                   QCoreApplication::applicationFilePath());
    accept();
}

void TFoption::bsSkinButton2Click() {
    // Nothing is written.
    reject();
}
