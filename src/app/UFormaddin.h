#pragma once

#include "ToolbarGeometry.h"
#include "mail/MailTracker.h"
#include "platform/HookLibrary.h"
#include "platform/HookNotices.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QDialog;
class QLabel;
class QMenu;
class TFLetter;
class TFormpicture;
class tximage;
class TGraphicHintWindow;
class TDatabasec;

// The floating toolbar: a borderless strip of picture buttons above every window, never
// taking the keyboard focus from the mail, dragged anywhere and remembered between runs.
class TFormaddin : public QWidget {
    Q_OBJECT
public:
    TFormaddin();
    ~TFormaddin() override;

    tximage* Button(int i) const { return images_[static_cast<size_t>(i)]; }
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Imagec = nullptr;
    QMenu* PopupMenu1 = nullptr;
    TGraphicHintWindow* HintWindow() const { return hint_; }

    void Image3MouseIn(tximage* sender);
    void Image3MouseOut(tximage* sender);
    void Image3MouseDown(tximage* sender);
    void Image3MouseUp(tximage* sender);
    // "Capture screen to email": a new capture and its preview, not modal.
    void image3Click();
    void Image4Click();
    // "Email tables": the table chooser, modal, then its tables into the mail.
    void Image0Click();
    // The choosers made on first use go before the windows made at start-up.
    void ReleaseChoosers();
    TDatabasec* Databasec() const { return databasec_.get(); }
    // "Email animations": the picture chooser, modal; it puts the picture into the mail.
    void image2Click();
    // "Email backgrounds" (its button stays hidden): the letter chooser, likewise.
    void Image1Click();
    // The choosers, made at their first use and kept to the end; null before.
    TFormpicture* PictureChooser() const { return picture_.get(); }
    TFLetter* LetterChooser() const { return letter_.get(); }

    // The hook library's notice: the pointer may be over another window, so follow the
    // compose editor under it and identify its mail client.
    void ue_active();
    // After the table chooser: puts PendingHtml into the tracked mail at its caret. With no
    // mail followed, says (once per run, for every chooser alike) how to let the toolbar
    // follow one.
    void PasteIntoMail();

Q_SIGNALS:
    // A tracking step identified the mail client `client`; empty once the mail it followed
    // is gone.
    void ClientIdentified(const QString& client);

public:
    // ChooserWindow, TopClassName, ClientKnown and the tracking step.
    std::unique_ptr<MailTracker> Tracker;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void FormMouseMove(QPoint pointer);
    void ApplyDragClamp(QPoint dropped);
    void LoadPosition();
    void SetFrame(FrameState state, const tximage* button);
    void RunChooser(QDialog* chooser, tximage* button);

    std::array<tximage*, 7> images_{};
    std::unique_ptr<TDatabasec> databasec_;
    TGraphicHintWindow* hint_ = nullptr;
    platform::HookLibrary hook_;
    std::unique_ptr<platform::HookNotices> notices_;
    QTimer moveWatch_;  // the system move has no end notice: watch the button instead
    QPoint lastSeen_;   // where the X server had the window at the last look
    int settled_ = 0;   // looks in a row that found it there
    QPoint dragOffset_; // pointer offset inside the toolbar for a move of our own
    bool manualMove_ = false;
    bool dragArmed_ = false;     // set by a press: one move per press
    bool noticeWaiting_ = false; // a notice deferred until a page call has returned
    bool noMailTold_ = false;
    bool clientNamed_ = false; // ClientIdentified last named a client
    std::unique_ptr<TFormpicture> picture_;
    std::unique_ptr<TFLetter> letter_;
    QPointer<QDialog> openChooser_; // the chooser last opened: ChooserWindow follows its window
};
