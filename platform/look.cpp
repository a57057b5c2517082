#include "platform/look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// The focus is drawn as a solid ring two pixels wide, on every control that
// can take it and only on the one that has it. Fusion draws it only after a
// key has moved the focus, and then as a one-pixel tint that on black, or on
// a default button's frame, can't be seen; an edit's focus was its grey border
// turning blue, 1.5:1 against the grey.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Fusion leaves a focused push button as it was, a default one above all.
        if (element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            // In the control's own text colour, against its own ground: lime
            // on black beside a check box, the caption's black on a button's face.
            const QPalette::ColorRole role =
                widget && widget->inherits("QAbstractButton") && !widget->inherits("QCheckBox") ? QPalette::ButtonText
                                                                                                 : QPalette::WindowText;
            DrawFocusRing(painter, option->rect, option->palette.color(role));
            return;
        }
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus)) {
            DrawFocusedFrame(painter, option, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && (option->state & State_HasFocus))
            DrawFocusedFrame(painter, option, widget);
    }

private:
    // Two pixels wide, just inside rect.
    static void DrawFocusRing(QPainter* painter, const QRect& rect, const QColor& color)
    {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        const QRect outer = rect;
        const QRect inner = rect.adjusted(2, 2, -2, -2);
        painter->drawRect(QRect(outer.left(), outer.top(), outer.width(), 2));
        painter->drawRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), 2));
        painter->drawRect(QRect(outer.left(), inner.top(), 2, inner.height()));
        painter->drawRect(QRect(inner.right() + 1, inner.top(), 2, inner.height()));
        painter->restore();
    }

    // A framed field with the focus: its grey border goes the colour of its
    // ground, and the ring in its text colour runs just inside it, so the ring
    // has the ground on both sides. Only the part of the field in sight counts:
    // a field partly covered by the one below keeps its ring above it.
    static void DrawFocusedFrame(QPainter* painter, const QStyleOption* option, const QWidget* widget)
    {
        QRect frame = option->rect;
        if (widget) {
            const QRect seen = widget->visibleRegion().boundingRect();
            if (!seen.isEmpty())
                frame &= seen;
        }
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Base), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->restore();
        DrawFocusRing(painter, frame.adjusted(1, 1, -1, -1), option->palette.color(QPalette::Text));
    }
};

// The light palette Qt falls back on when no desktop theme speaks, set out in
// full so that no theme (and no style asking one) decides a colour.
QPalette LightPalette()
{
    const QColor face(239, 239, 239);
    const QColor dark = face.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor disabledText(190, 190, 190);
    QPalette p(Qt::black, face, face.lighter(150), dark, face.darker(130), Qt::black, Qt::white);
    p.setColor(QPalette::Midlight, face.darker(130).lighter(110));
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Shadow, shadow);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    QColor placeholder = Qt::black;
    placeholder.setAlpha(128);
    p.setColor(QPalette::PlaceholderText, placeholder);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return p;
}

}  // namespace

void InstallLook()
{
    auto* style = new ProgramStyle;
    QApplication::setStyle(style);
    // A desktop theme's palette (a dark one especially) would put the program's
    // black and lime next to colours it was never meant to meet. A theme gives
    // some kinds of control palettes of their own, which the one palette
    // replaces too.
    const QPalette palette = LightPalette();
    QApplication::setPalette(palette);
    for (const char* kind : {"QAbstractButton", "QPushButton", "QToolButton", "QCheckBox", "QRadioButton",
                             "QComboBox", "QAbstractItemView", "QHeaderView", "QLineEdit", "QLabel", "QMenu",
                             "QMenuBar", "QMessageBoxLabel", "QTabBar", "QGroupBox", "QTextEdit", "QTextControl"})
        QApplication::setPalette(palette, kind);
}

QColor Dimmed(const QColor& text)
{
    return QColor(text.red() * 55 / 100, text.green() * 55 / 100, text.blue() * 55 / 100);
}

void InstallFontSubstitutes()
{
    // Liberation Sans shares Arial's metrics and is close to MS Sans Serif at 8 point.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
}

QFont PixelFont(const char* family, int pixelHeight, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QFont WindowFont()
{
    return PixelFont("MS Sans Serif", 11);
}

void CondenseToFit(QWidget* w, const QString& text, int width)
{
    QFont f = w->font();
    for (int stretch = 100; stretch >= 75; --stretch) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            break;
    }
    if (f.stretch() != 100)
        w->setFont(f);
}

void SetColors(QWidget* w, const QColor& text, const QColor& background)
{
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor groupText = group == QPalette::Disabled ? Dimmed(text) : text;
        p.setColor(group, QPalette::WindowText, groupText);
        p.setColor(group, QPalette::Text, groupText);
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::Base, background);
    }
    w->setPalette(p);
}

void SetButtonTextColor(QWidget* w, const QColor& text)
{
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, text);
    w->setPalette(p);
}

void SetFramedColors(QWidget* w, const QColor& text, const QColor& background)
{
    SetColors(w, text, background);
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Window, QColor(192, 192, 192));
    w->setPalette(p);
}
