#include "platform/controls.h"

#include "platform/accessibility.h"
#include "platform/look.h"

#include <QFocusEvent>

void PlaceControl(QWidget* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
}

TEdit::TEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    setObjectName(QString::fromLatin1(name));
    // A pixel of ground between the text and the focus ring inside the border.
    setTextMargins(1, 0, 1, 0);
    connect(this, &QLineEdit::textEdited, this, [this] { givenKept_ = false; });
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

std::string TEdit::Text() const
{
    if (givenKept_ && text() == givenShown_)
        return given_;
    return text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    // Kept before the text changes: a change handler already reads them.
    given_ = text;
    givenShown_ = QString::fromStdString(text);
    givenKept_ = true;
    setText(givenShown_);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    // The focus is told once this returns; a selection told before it would
    // be read first, and the field without its label.
    const QuietEvents quiet{QAccessible::TextSelectionChanged, QAccessible::TextCaretMoved};
    QLineEdit::focusInEvent(event);
    // Entering the field other than by a click selects the whole text, so the
    // next key typed replaces it. That includes the window's first activation,
    // which gives the focus to the first control of the tab order; a window or
    // popup handing back the focus it took keeps the cursor where it was.
    const bool returning = focusParked_;
    focusParked_ = false;
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        break;
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        if (returning)
            break;
        [[fallthrough]];
    default:
        selectAll();
    }
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    focusParked_ = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

TButton::TButton(QWidget* parent, const char* name, const std::string& caption)
    : QPushButton(QString::fromStdString(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Fire(OnClick, this); });
}

void TButton::ExpandedChanged()
{
    QAccessible::State changed;
    changed.expanded = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

TCheckBox::TCheckBox(QWidget* parent, const char* name, const std::string& caption)
    : QCheckBox(QString::fromStdString(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    connect(this, &QCheckBox::toggled, this, [this] { Fire(OnClick, this); });
}

TLabel::TLabel(QWidget* parent, const char* name, const std::string& caption)
    : QLabel(QString::fromStdString(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
