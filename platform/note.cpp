#include "platform/note.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

namespace {

// Hides the note at the user's next act, and when the window it belongs to
// moves or goes. A focus given back after a run is no act of the user's.
class NoteKeeper : public QObject {
public:
    NoteKeeper(QLabel* note, QWidget* window) : note_(note), window_(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Hide();
            break;
        case QEvent::Move:
        case QEvent::Hide:
        case QEvent::Close:
            if (watched == window_)
                Hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Hide()
    {
        if (note_)
            note_->deleteLater();
        deleteLater();
        qApp->removeEventFilter(this);
    }

    QPointer<QLabel> note_;
    QPointer<QWidget> window_;
};

QPointer<QLabel> Shown;

}  // namespace

void ShowNoteUnder(QWidget* control, const QString& text)
{
    if (Shown)
        delete Shown;
    // A window of its own, drawn as the desktop draws tooltips, that takes no
    // input: the click meant for the control under it goes there.
    auto* note = new QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                                Qt::WindowDoesNotAcceptFocus);
    note->setObjectName(QStringLiteral("Note"));
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setTextFormat(Qt::PlainText);
    note->setPalette(QToolTip::palette());
    note->setFont(QToolTip::font());
    note->setForegroundRole(QPalette::ToolTipText);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setAutoFillBackground(true);
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setMargin(1 + note->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, note));
    note->adjustSize();
    note->move(control->mapToGlobal(QPoint(0, control->height())));
    note->show();
    // The flag given at creation does not reach every window system's
    // window; set on the shown window it does.
    if (QWindow* window = note->windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, true);
    Shown = note;
    new NoteKeeper(note, control->window());
}

QWidget* NoteOnShow()
{
    return Shown && Shown->isVisible() ? Shown.data() : nullptr;
}
