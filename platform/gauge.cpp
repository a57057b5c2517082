#include "platform/gauge.h"

#include <QPainter>
#include <algorithm>

TGauge::TGauge(QWidget* parent, const char* name, QColor foreColor, QColor backColor)
    : QWidget(parent), fore_(foreColor), back_(backColor)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGauge::SetProgress(int progress)
{
    progress = std::clamp(progress, 0, 100);
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(inner, back_);
    const int filled = inner.width() * progress_ / 100;
    const QRect bar(inner.left(), inner.top(), filled, inner.height());
    p.fillRect(bar, fore_);

    // The percentage in the text colour, which reads on the ground and on the
    // bar alike (the bar's blue on black would not).
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(inner, Qt::AlignCenter, QString::number(progress_) + '%');
}
