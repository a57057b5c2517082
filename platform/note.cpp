#include "platform/note.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kEdge = 2;  // kept clear of the window's outline

// Hides the note at the user's next act: a key or a mouse button pressed
// anywhere in the program. A focus given back after a run is no act of the user's.
class NoteKeeper : public QObject {
public:
    explicit NoteKeeper(QLabel* note) : QObject(note), note_(note) { qApp->installEventFilter(this); }
    ~NoteKeeper() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            note_->hide();
            note_->deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLabel* note_;
};

QPointer<QLabel> Shown;

}  // namespace

void ShowNoteUnder(QWidget* control, const QString& text)
{
    delete Shown;
    // Drawn inside the control's window, where it moves and hides with it and
    // never lands on another program; it takes no input, so a click on a
    // control it covers gets there.
    QWidget* window = control->window();
    auto* note = new QLabel(text, window);
    note->setObjectName(QStringLiteral("Note"));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setFocusPolicy(Qt::NoFocus);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setPalette(QToolTip::palette());
    note->setFont(QToolTip::font());
    note->setForegroundRole(QPalette::ToolTipText);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setAutoFillBackground(true);
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setMargin(1 + note->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, note));

    // Under the control where the window has room for it, else above it; as
    // wide as the text, wrapped at the window's edge.
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    const int left = std::clamp(at.left(), kEdge, std::max(kEdge, window->width() - kEdge - 40));
    note->setMaximumWidth(window->width() - kEdge - left);
    note->adjustSize();
    note->resize(std::min(note->sizeHint().width(), note->maximumWidth()),
                 note->heightForWidth(std::min(note->sizeHint().width(), note->maximumWidth())));
    const bool below = at.bottom() + 1 + note->height() <= window->height() - kEdge;
    note->move(left, below ? at.bottom() + 1 : std::max(kEdge, at.top() - note->height()));
    note->raise();
    note->show();
    new NoteKeeper(note);
    Shown = note;
}

QWidget* NoteOnShow()
{
    return Shown && Shown->isVisible() ? Shown.data() : nullptr;
}
