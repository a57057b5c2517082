#include "platform/look.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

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
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::Base, background);
    }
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
