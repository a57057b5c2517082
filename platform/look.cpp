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

// Fusion draws a focus frame only after a key has moved the focus, and then as
// a faint tint; on black, or on a default button's frame, it can't be seen.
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
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A dotted frame in the control's own text colour: lime on black for
        // check boxes, the caption's colour on a button's face.
        const QPalette::ColorRole role =
            widget && widget->inherits("QAbstractButton") && !widget->inherits("QCheckBox") ? QPalette::ButtonText
                                                                                             : QPalette::WindowText;
        painter->save();
        painter->setPen(QPen(option->palette.color(role), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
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
