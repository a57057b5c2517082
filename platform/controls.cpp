#include "platform/controls.h"

#include "platform/look.h"

#include <QFocusEvent>

void PlaceControl(QWidget* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setAccessibleName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
}

TEdit::TEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAccessibleName(QString::fromLatin1(name));
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Focus that arrives by keyboard or from code selects the whole text, so the
    // next key typed replaces it; a click places the cursor instead.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
        break;
    default:
        selectAll();
    }
}

TButton::TButton(QWidget* parent, const char* name, const char* caption)
    : QPushButton(QString::fromUtf8(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setAccessibleName(QString::fromLatin1(name));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Fire(OnClick, this); });
}

TCheckBox::TCheckBox(QWidget* parent, const char* name, const char* caption)
    : QCheckBox(QString::fromUtf8(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setAccessibleName(QString::fromLatin1(name));
    connect(this, &QCheckBox::toggled, this, [this] { Fire(OnClick, this); });
}

TLabel::TLabel(QWidget* parent, const char* name, const char* caption)
    : QLabel(QString::fromUtf8(caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setAccessibleName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
