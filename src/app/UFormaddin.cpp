#include "UFormaddin.h"

#include "AppActions.h"
#include "ErrorReport.h"
#include "FollowNotes.h"
#include "GraphicHintWindow.h"
#include "ProfileFile.h"
#include "SettingsSaving.h"
#include "ToolbarGeometry.h"
#include "WindowPlacement.h"
#include "capture/fchoiceu.h"
#include "dom/CallGuard.h"
#include "library/CategoryTree.h"
#include "library/Fpicture.h"
#include "library/ULetter.h"
#include "mail/MailEditor.h"
#include "mail/MailInsert.h"
#include "platform/DesktopWindow.h"
#include "platform/DialogPlacement.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"
#include "tables/UDatabasec.h"
#include "ximage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

namespace {

QLabel* FrameLabel(QWidget* parent, const QColor& colour, QPoint at) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setGeometry(at.x(), at.y(), 3, 13);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TFormaddin::TFormaddin()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Formaddin"));
    setWindowTitle(QStringLiteral("Stelvaro"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeAllCursor);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Imagec = new QLabel(this);
    Imagec->setPixmap(QPixmap(AppDir + QStringLiteral("skin/imagec.png")));
    Imagec->move(0, 0);
    // Mouse input goes through the background picture to the toolbar, which drags.
    Imagec->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1 = FrameLabel(this, QColor(0, 0, 0), QPoint(32, 144));
    Label2 = FrameLabel(this, QColor(128, 128, 128), QPoint(35, 192));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Help"), this, &ShowHelp)
        ->setObjectName(QStringLiteral("Help1"));
    PopupMenu1->addAction(QStringLiteral("Options"), this, [this] { ShowOptions(this); })
        ->setObjectName(QStringLiteral("Options1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("About"), this, [this] { ShowAbout(this); })
        ->setObjectName(QStringLiteral("About1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(QStringLiteral("Exit"), this, &RequestExit)
        ->setObjectName(QStringLiteral("Exit1"));

    moveWatch_.setInterval(30);
    connect(&moveWatch_, &QTimer::timeout, this, [this] {
        if (platform::LeftButtonHeld()) {
            settled_ = 0;
            return;
        }
        // The window manager may still be placing the window after the release: clamp once
        // the X server has had it in one place for a few looks.
        const QPoint at = platform::ServerPosition(this).value_or(pos());
        settled_ = at == lastSeen_ ? settled_ + 1 : 0;
        lastSeen_ = at;
        if (settled_ < 3)
            return;
        moveWatch_.stop();
        ApplyDragClamp(at);
    });

    FormCreate();
    platform::SetToolbarWindow(this);
    // Whatever finds no mail to go into says so, once in the run.
    SetNoMailNotice([this](bool onClipboard) {
        if (noMailTold_)
            return;
        noMailTold_ = true;
        platform::ShowMessage(NoMailFollowedText(onClipboard));
    });
}

TFormaddin::~TFormaddin() {
    SetNoMailNotice({});
    ReleaseChoosers();
    FormDestroy();
}

void TFormaddin::FormCreate() {
    hint_ = new TGraphicHintWindow();
    const auto window = static_cast<std::uint32_t>(winId());
    platform::KeepOffTaskbar(this);
    platform::KeepOnAllWorkspaces(this);

    const QPixmap list(AppDir + QStringLiteral("skin/imagelist1.png"));
    const auto positions = ToolbarButtonPositions();
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        const ToolbarButton& def = ToolbarButtons[static_cast<size_t>(i)];
        auto* button = new tximage(this);
        button->setObjectName(QLatin1String(def.name));
        button->Hint = def.hint ? QString::fromUtf8(def.hint) : QString();
        button->setCursor(def.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
        button->setGeometry(QRect(positions[static_cast<size_t>(i)], QSize(def.width, def.height)));
        button->setVisible(def.visible);
        // enableImage: the normal picture is image 2i of the list.
        button->setPicture(list.copy(2 * i * ImageListSize, 0, ImageListSize, ImageListSize));
        button->setEnabled(true);
        connect(button, &tximage::OnMouseEnter, this, &TFormaddin::Image3MouseIn);
        connect(button, &tximage::OnMouseLeave, this, &TFormaddin::Image3MouseOut);
        // The frame answers every mouse button, as the handlers do.
        connect(button, &tximage::OnMouseDown, this,
                [this](tximage* b, Qt::MouseButton) { Image3MouseDown(b); });
        connect(button, &tximage::OnMouseUp, this,
                [this](tximage* b, Qt::MouseButton) { Image3MouseUp(b); });
        images_[static_cast<size_t>(i)] = button;
    }
    connect(images_[0], &tximage::OnClick, this, &TFormaddin::Image0Click);
    connect(images_[1], &tximage::OnClick, this, &TFormaddin::Image1Click);
    connect(images_[2], &tximage::OnClick, this, &TFormaddin::image2Click);
    connect(images_[3], &tximage::OnClick, this, &TFormaddin::image3Click);
    connect(images_[4], &tximage::OnClick, this, &TFormaddin::Image4Click);
    connect(images_[4], &tximage::OnMouseDown, this, [this](tximage*, Qt::MouseButton m) {
        if (m == Qt::RightButton)
            Image4Click();
    });

    // The buttons exist before the first notice can come.
    Tracker = std::make_unique<MailTracker>(window);
    notices_ = std::make_unique<platform::HookNotices>(window, [this] { ue_active(); });
    hook_.Install(AppDir + QStringLiteral("Demo.so"), window);
    QCoreApplication::processEvents();

    const QSize size = Imagec->pixmap().isNull() ? QSize(130, 30) : Imagec->pixmap().size();
    setFixedSize(size);
    Imagec->resize(size);

    // Laid out before the settings are read, so that a damaged value leaves a working
    // toolbar at (0, 0) behind its message.
    RunReported([this] { LoadPosition(); });
}

void TFormaddin::LoadPosition() {
    const ProfileFile settings(SettingsFilePath());
    // In the catalogue's order, so the first damaged value is the one named.
    const int x =
        settings.ReadInteger(QStringLiteral("FormTime"), QStringLiteral("x"), QStringLiteral("0"));
    const int y =
        settings.ReadInteger(QStringLiteral("FormTime"), QStringLiteral("y"), QStringLiteral("0"));
    const QPoint saved(x, y);
    RowsPerPage = settings.ReadInteger(QStringLiteral("ini"), QStringLiteral("rowsperpage"),
                                       QStringLiteral("20"));
    move(CreationClamp(saved, size(), QGuiApplication::primaryScreen()->size()));
}

void TFormaddin::FormDestroy() {
    const QPoint at =
        ReachablePosition(pos(), size(), QGuiApplication::primaryScreen()->virtualSize());
    if (at.x() != 0 || at.y() != 0) {
        ProfileFile settings(SettingsFilePath());
        if (at.x() >= 0)
            SaveSetting(settings, QStringLiteral("FormTime"), QStringLiteral("x"),
                        QString::number(at.x()));
        if (at.y() >= 0)
            SaveSetting(settings, QStringLiteral("FormTime"), QStringLiteral("y"),
                        QString::number(at.y()));
    }
    const std::pair<QWidget*, Library> choosers[] = {{picture_.get(), Library::Pictures},
                                                     {letter_.get(), Library::Letters}};
    for (const auto& [chooser, library] : choosers) {
        if (!chooser)
            continue;
        ProfileFile settings(SettingsFilePath());
        SaveWindowPlacement(chooser, settings, PlacementSection(library));
    }
    letter_.reset();
    picture_.reset();
    hook_.Uninstall();
    notices_.reset();
    delete hint_;
    hint_ = nullptr;
}

void TFormaddin::Image3MouseIn(tximage* sender) {
    hint_->ActivateHint(HintRect(sender->x(), geometry(), sender->Hint), sender->Hint);
    if (sender->isEnabled() && sender->width() == 24)
        SetFrame(FrameState::Hover, sender);
}

void TFormaddin::Image3MouseOut(tximage* sender) {
    hint_->ReleaseHandle();
    if (sender->isEnabled() && sender->width() == 24)
        SetFrame(FrameState::Rest, sender);
}

void TFormaddin::Image3MouseDown(tximage* sender) {
    if (sender->width() == 24)
        SetFrame(FrameState::Pressed, sender);
}

void TFormaddin::Image3MouseUp(tximage* sender) {
    // Only when the pressed frame is still on this button.
    if (sender->y() == Label1->y() + 1)
        SetFrame(FrameState::Hover, sender);
}

void TFormaddin::SetFrame(FrameState state, const tximage* button) {
    const auto [label1, label2] = FrameRects(state, button->pos());
    Label1->setGeometry(label1);
    Label2->setGeometry(label2);
}

void TFormaddin::ue_active() {
    // A notice that comes while a page call waits is handled once that call has returned.
    if (dom::InPageCall()) {
        if (!noticeWaiting_) {
            noticeWaiting_ = true;
            dom::RunWhenIdle(this, [this] {
                noticeWaiting_ = false;
                ue_active();
            });
        }
        return;
    }
    const QString client = Tracker->Track();
    if (!client.isEmpty()) {
        images_[5]->Hint = client;
        clientNamed_ = true;
        Q_EMIT ClientIdentified(client);
    } else if (clientNamed_ && !wf_isoe()) {
        // The followed mail is gone (its tab or window closed): nobody claims to follow it.
        clientNamed_ = false;
        Q_EMIT ClientIdentified(QString());
    }
}

void TFormaddin::PasteIntoMail() {
    if (!Tracker->PasteReady()) {
        if (!PendingHtml.isEmpty())
            NoMailFollowed(true);
        return;
    }
    raise(); // back on top of the stay-on-top band, where it was
    Tracker->Paste();
}

void TFormaddin::Image0Click() {
    if (!databasec_) {
        databasec_ = std::make_unique<TDatabasec>();
        // A style that cannot be remembered is told of; the tables still go into the mail.
        databasec_->WriteSetting = [](const QString& section, const QString& key,
                                      const QString& value) {
            ProfileFile settings(SettingsFilePath());
            SaveSetting(settings, section, key, value);
        };
        // A damaged setting is reported; the chooser keeps its designed size and opens.
        bool restored = false;
        RunReported([this, &restored] {
            const ProfileFile settings(SettingsFilePath());
            // Nothing saved yet: the dialog keeps its own size.
            if (settings.ReadInteger(QStringLiteral("UdatabaseC"), QStringLiteral("width"),
                                     QStringLiteral("0")) > 0)
                restored =
                    LoadWindowPlacement(databasec_.get(), settings, QStringLiteral("UdatabaseC"));
        });
        platform::PlaceRememberedDialog(databasec_.get(), restored);
    }
    RunChooser(databasec_.get(), images_[0]);
    PasteIntoMail();
}

bool TFormaddin::eventFilter(QObject* watched, QEvent* event) {
    // A chooser's page makes its window anew (for the engine's drawing surface): follow it.
    if (event->type() == QEvent::WinIdChange && watched == openChooser_)
        Tracker->ChooserWindow = static_cast<std::uint32_t>(openChooser_->winId());
    return QWidget::eventFilter(watched, event);
}

void TFormaddin::ReleaseChoosers() {
    if (!databasec_)
        return;
    ProfileFile settings(SettingsFilePath());
    SaveWindowPlacement(databasec_.get(), settings, QStringLiteral("UDatabaseC"));
    databasec_.reset();
}

void TFormaddin::image2Click() {
    if (!picture_) {
        picture_ = std::make_unique<TFormpicture>();
        // A damaged setting is reported; the chooser keeps its designed size and opens.
        bool restored = false;
        RunReported([this, &restored] {
            restored = LoadChooserPlacement(picture_.get(), ProfileFile(SettingsFilePath()),
                                            PlacementSection(Library::Pictures));
        });
        platform::PlaceRememberedDialog(picture_.get(), restored);
    }
    RunChooser(picture_.get(), images_[2]);
}

void TFormaddin::Image1Click() {
    if (!letter_) {
        letter_ = std::make_unique<TFLetter>();
        letter_->OnLetterChosen = [](const QString& fileName) {
            ProfileFile settings(SettingsFilePath());
            SaveSetting(settings, QStringLiteral("default"), QStringLiteral("ini"), fileName);
        };
        RunReported([this] {
            LoadChooserPlacement(letter_.get(), ProfileFile(SettingsFilePath()),
                                 PlacementSection(Library::Letters));
        });
        // Its saved size is kept; at its first showing it is centred as every dialog is.
        platform::PlaceRememberedDialog(letter_.get(), false);
    }
    RunChooser(letter_.get(), images_[1]);
}

void TFormaddin::RunChooser(QDialog* chooser, tximage* button) {
    PendingHtml.clear();
    Image3MouseOut(button);
    // Where the user left it, unless the toolbar has come over it or its screen has gone.
    platform::PlaceRememberedDialog(chooser, true);
    openChooser_ = chooser;
    chooser->installEventFilter(this);
    Tracker->ChooserWindow = static_cast<std::uint32_t>(chooser->winId());
    chooser->exec();
    raise(); // back on top of the stay-on-top band
}

void TFormaddin::image3Click() {
    // The hint and the pressed frame would otherwise be on the frozen screen.
    Image3MouseOut(images_[3]);
    CapturePreview()->ShowFromToolbar();
}

void TFormaddin::Image4Click() {
    PopupMenu1->popup(QCursor::pos());
}

void TFormaddin::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - pos();
        dragArmed_ = true;
    }
}

void TFormaddin::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (manualMove_) {
        move(pointer - dragOffset_);
        return;
    }
    // Qt may still report the button held after the window manager's move took the
    // release: only a new press starts another move.
    if (dragArmed_) {
        dragArmed_ = false;
        FormMouseMove(pointer);
    }
}

void TFormaddin::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragArmed_ = false;
    if (manualMove_) {
        manualMove_ = false;
        ApplyDragClamp(pos());
    }
}

void TFormaddin::closeEvent(QCloseEvent* event) {
    // Closing the toolbar ends the program, as "Exit" does; the toolbar stays until then.
    event->ignore();
    RequestExit();
}

void TFormaddin::FormMouseMove(QPoint pointer) {
    releaseMouse();
    // The window manager moves the window until the button is released, counting from the
    // press, so the way to this first motion is not lost; without one we follow the
    // pointer ourselves.
    if (platform::StartWindowManagerMove(this, pos() + dragOffset_)) {
        settled_ = 0;
        lastSeen_ = pos();
        moveWatch_.start();
    } else {
        manualMove_ = true;
        move(pointer - dragOffset_);
    }
}

void TFormaddin::ApplyDragClamp(QPoint dropped) {
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    move(DragClamp(dropped, size(), desktop));
}
