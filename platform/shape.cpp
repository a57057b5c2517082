/*
 * Paints an outlined shape over the whole widget, sized afresh from the widget at each paint, and
 * lets mouse events pass through.
 */
#include "platform/shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* parent, const char* name, ShapeType shape, QColor pen, QColor brush)
    : QWidget(parent), shape_(shape), pen_(pen), brush_(brush)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetHeight(int h)
{
    resize(width(), std::max(0, h));
}

void TShape::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setPen(QPen(pen_, 1));
    p.setBrush(brush_.isValid() ? QBrush(brush_) : Qt::NoBrush);
    // A one-pixel pen draws its right and bottom lines just outside the rectangle's size, so one
    // pixel less keeps them inside the widget.
    const QRect r(0, 0, width() - 1, height() - 1);
    if (shape_ == stRectangle) {
        if (brush_.isValid())
            p.fillRect(rect(), brush_);
        p.drawRect(r);
        return;
    }
    const int corner = std::min(width(), height()) / 4;
    p.drawRoundedRect(r, corner / 2.0, corner / 2.0);
}
