#include "platform/form.h"

#include "platform/look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

TForm::TForm(const char* name, const char* caption)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setAccessibleDescription(name);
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

void TForm::SetWidth(int w)
{
    resize(w, height());
    UpdateNativeVisibility();
}

void TForm::SetHeight(int h)
{
    resize(width(), h);
    UpdateNativeVisibility();
}

void TForm::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
    UpdateNativeVisibility();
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
    if (onScreen != isVisible())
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
}

void TForm::moveEvent(QMoveEvent*)
{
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
    // Let the window manager move the window where one answers; move it by hand otherwise.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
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

void TForm::paintEvent(QPaintEvent*)
{
    // The background comes from the palette; the controls draw themselves.
}

static bool IsPushButton(QWidget* w)
{
    return qobject_cast<QPushButton*>(w) != nullptr;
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
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A focused push button takes Enter itself; otherwise the default button does.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == this && IsPushButton(focus)) {
            static_cast<QAbstractButton*>(focus)->click();
            return true;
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
