#include "platform/form.h"

#include "platform/look.h"
#include "platform/task_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TForm::TForm(const char* name, const char* caption)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setWindowTitle(QString::fromUtf8(caption));
    setAutoFillBackground(true);
    SetColors(this, Qt::black, Qt::black);
    setFont(WindowFont());
    // Key preview: the form sees Enter and Esc before the focused control.
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::DoCreate()
{
    // The default button wears the frame that says Enter presses it.
    if (auto* button = qobject_cast<QPushButton*>(DefaultButton))
        button->setDefault(true);
    Fire(OnCreate, this);
}

void TForm::MoveTo(QPoint place)
{
    place_ = place;
    move(place);
    KeepPlace();
}

void TForm::KeepPlace()
{
    // A window manager's late report on a window it withdrew earlier can leave
    // the native window believing it sits elsewhere, and every later resize
    // would move it there.
    QWindow* window = windowHandle();
    if (isVisible() && window && window->position() != place_)
        window->setGeometry(QRect(place_, size()));
}

QPoint TForm::FitOnScreen(const QRect& wanted, KeepInView keep)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted.topLeft();
    const QRect area = screen->availableGeometry();
    const int left = std::max(area.left(), std::min(wanted.left(), area.left() + area.width() - wanted.width()));
    const int lowest = area.top() + area.height() - wanted.height();
    const int top = keep == KeepInView::Bottom && lowest < area.top() ? lowest
                                                                      : std::max(area.top(), std::min(wanted.top(), lowest));
    return QPoint(left, top);
}

void TForm::SetOwner(TForm* owner)
{
    owned_ = true;
    // A tool window stays with the window it is transient for.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    create();
    owner->create();
    windowHandle()->setTransientParent(owner->windowHandle());
}

void TForm::FixSize(int w, int h)
{
    // Only the program sizes its windows: a window manager told that the least
    // and the greatest size are one offers neither resizing nor maximizing,
    // which would tear the picker off the main window. The hints travel with
    // the resize, without waiting for an answer, so the animations keep their pace.
    setFixedSize(w, h);
}

void TForm::SetWidth(int w)
{
    FixSize(w, height());
    UpdateNativeVisibility();
    KeepPlace();
}

void TForm::SetHeight(int h)
{
    FixSize(width(), h);
    UpdateNativeVisibility();
    KeepPlace();
}

void TForm::SetBounds(int left, int top, int w, int h)
{
    place_ = QPoint(left, top);
    FixSize(w, h);
    move(left, top);
    UpdateNativeVisibility();
    KeepPlace();
}

void TForm::SetVisible(bool visible)
{
    visible_ = visible;
    UpdateNativeVisibility();
}

void TForm::UpdateNativeVisibility()
{
    // A window system can't show a window without area, so such a form stays hidden.
    const bool onScreen = visible_ && width() > 0 && height() > 0;
    if (onScreen == isVisible())
        return;
    if (onScreen) {
        // The native window may still hold the place a window manager gave it
        // when it was withdrawn; it is mapped at the program's place.
        move(place_);
        if (QWindow* window = windowHandle())
            window->setGeometry(QRect(place_, size()));
    }
    QWidget::setVisible(onScreen);
}

void TForm::SetWindowRgn(const QRegion& region)
{
    region_ = region;
    // The offscreen platform has no window shapes; the region is still kept.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (!OnCloseQuery)
        return true;
    bool completed = false;
    Application->Dispatch([&] {
        OnCloseQuery(this, canClose);
        completed = true;
    });
    return completed && canClose;
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    visible_ = false;
    // Closing the main form ends the program; any other form is only hidden.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    Fire(OnClose, this);
}

void TForm::moveEvent(QMoveEvent*)
{
    // Only a shown window is where the screen says; a withdrawn one is wherever
    // the window manager last left it. A form owned by another goes nowhere
    // but where the program puts it.
    if (owned_)
        KeepPlace();
    else if (isVisible() && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        place_ = pos();
    if (!OnMove)
        return;
    TMessage msg;
    Application->Dispatch([&] { OnMove(msg); });
}

void TForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TMessage msg;
    msg.Result = HTCLIENT;
    msg.Pos = event->position().toPoint();
    if (OnNCHitTest)
        Application->Dispatch([&] { OnNCHitTest(msg); });
    if (msg.Result != HTCAPTION)
        return;
    // Moved by hand even where a window manager offers to move it: a window
    // manager's move reports the new place only once the button is released,
    // and a docked window has to follow every step of the drag.
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void TForm::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
}

void TForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void TForm::showEvent(QShowEvent*)
{
    // One entry in the task bar and in window switching: the owner's.
    if (owned_)
        KeepOffTaskBar(this);
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A form of one fixed size has nothing to show on a whole screen: a window
    // manager's fullscreen or maximize (its menu, a key, a pager's command)
    // is undone at once, and the form stays where it was.
    static constexpr Qt::WindowStates kLarger = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (event->type() != QEvent::WindowStateChange || !(windowState() & kLarger) || minimumSize() != maximumSize())
        return;
    const QPoint place = place_;
    QTimer::singleShot(0, this, [this, place] {
        setWindowState(windowState() & ~kLarger);
        move(place);
    });
}

void TForm::paintEvent(QPaintEvent*)
{
    // The background comes from the palette; the controls draw themselves.
}

void TForm::FocusControl(QWidget* control)
{
    raise();
    activateWindow();
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

// A focused push button takes Enter itself, and so does the folder list:
// Enter there opens the folder, as a double-click does.
static bool TakesEnter(QWidget* w)
{
    return qobject_cast<QPushButton*>(w) != nullptr || w->inherits("TDirectoryListBox");
}

static bool CanPress(QAbstractButton* button)
{
    return button && button->isEnabled() && !button->isHidden();
}

bool TForm::HandleDialogKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_F6 && OnNextWindow) {
        Fire(OnNextWindow, this);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == this && TakesEnter(focus)) {
            if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
                button->click();
                return true;
            }
            return false;
        }
        if (CanPress(DefaultButton)) {
            DefaultButton->click();
            return true;
        }
        return false;
    }
    if (key->key() == Qt::Key_Escape && CanPress(CancelButton)) {
        CancelButton->click();
        return true;
    }
    return false;
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    return HandleDialogKey(static_cast<QKeyEvent*>(event));
}
