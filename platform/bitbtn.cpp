/*
 * Draws a push button whose picture and caption form one centred block. The constructor cuts both
 * frames from the strip once, and painting only picks one by the enabled state. ContentSize
 * measures the block, and paintEvent places the parts inside it by the same font metrics and
 * spacing, so a change to one must be matched in the other.
 */
#include "platform/bitbtn.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

static QPixmap Frame(const QImage& strip, int index, int frameWidth)
{
    QImage frame = strip.copy(index * frameWidth, 0, frameWidth, strip.height());
    QPixmap pixmap = QPixmap::fromImage(frame);
    // Read from the whole strip, so the second frame is masked by the first frame's corner colour
    // too.
    const QColor transparent = strip.pixelColor(0, strip.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    return pixmap;
}

TBitBtn::TBitBtn(QWidget* parent, const char* name, const std::string& caption, const char* const* xpmStrip,
                 Layout layout)
    : TButton(parent, name, caption), layout_(layout)
{
    const QImage strip = QPixmap(xpmStrip).toImage();
    // Integer division: a strip 33 pixels wide gives two frames of 16 and leaves its last column
    // out.
    const int frameWidth = strip.width() / 2;
    enabledFrame_ = Frame(strip, 0, frameWidth);
    disabledFrame_ = Frame(strip, 1, frameWidth);
}

namespace {
// Between the glyph and the caption.
constexpr int kSpacing = 4;
}  // namespace

QSize TBitBtn::ContentSize() const
{
    // Either frame would do, as both are cut to one size; disabling the button does not shift the
    // layout.
    const QSize g = Glyph(true).size();
    const QFontMetrics fm(font());
    const QSize t(fm.horizontalAdvance(text()), fm.height());
    if (layout_ == blGlyphTop || layout_ == blGlyphBottom)
        return {std::max(g.width(), t.width()), g.height() + kSpacing + t.height()};
    return {g.width() + kSpacing + t.width(), std::max(g.height(), t.height())};
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With text and icon emptied, the style draws the button without its content, which is painted
    // over it below.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &p, this);

    const QPixmap& glyph = Glyph(isEnabled());
    const QSize g = glyph.size();
    const QFontMetrics fm(font());
    const QSize t(fm.horizontalAdvance(text()), fm.height());
    const QSize block = ContentSize();
    const int blockW = block.width();
    const int blockH = block.height();
    // With a 16x16 glyph on the left and a 40x13 caption, the block is 60x16; in a 100x30 button
    // it starts at (20, 7), the caption at (40, 8).
    QPoint origin((width() - blockW) / 2, (height() - blockH) / 2);
    if (isDown())
        origin += QPoint(1, 1);

    QPoint glyphAt, textAt;
    switch (layout_) {
    case blGlyphLeft:
        glyphAt = origin + QPoint(0, (blockH - g.height()) / 2);
        textAt = origin + QPoint(g.width() + kSpacing, (blockH - t.height()) / 2);
        break;
    case blGlyphRight:
        textAt = origin + QPoint(0, (blockH - t.height()) / 2);
        glyphAt = origin + QPoint(t.width() + kSpacing, (blockH - g.height()) / 2);
        break;
    case blGlyphTop:
        glyphAt = origin + QPoint((blockW - g.width()) / 2, 0);
        textAt = origin + QPoint((blockW - t.width()) / 2, g.height() + kSpacing);
        break;
    case blGlyphBottom:
        textAt = origin + QPoint((blockW - t.width()) / 2, 0);
        glyphAt = origin + QPoint((blockW - g.width()) / 2, t.height() + kSpacing);
        break;
    }
    p.drawPixmap(glyphAt, glyph);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(QRect(textAt, t), Qt::AlignCenter, text());
}
