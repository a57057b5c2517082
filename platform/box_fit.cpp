#include "platform/box_fit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Room a box takes beside its text: its margins, an icon, the window manager's
// frame; below the text its buttons, and the pane that shows the details.
constexpr int kSideRoom = 160;
constexpr int kWidestText = 600;
constexpr int kRoomBelow = 140;
constexpr int kDetailsRoom = 120;

// A line may break after an ellipsis; the word joiner behind it keeps a
// shortened name on one line.
QString ShortenedInMiddle(const QString& word, const QFontMetricsF& metrics, qreal width)
{
    return metrics.elidedText(word, Qt::ElideMiddle, width).replace(QChar(0x2026), QStringLiteral("\u2026\u2060"));
}

// The paragraph with every piece that no line break can split and that is
// wider than `width` on its own shortened in its middle; the rest as it is.
QString ShortenUnbreakable(const QString& paragraph, const QFontMetricsF& metrics, qreal width)
{
    QString shown;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    qsizetype start = 0;
    while (breaks.toNextBoundary() != -1) {
        const QString piece = paragraph.mid(start, breaks.position() - start);
        start = breaks.position();
        // The spaces a piece ends in go to the end of a line, where they take no room.
        qsizetype wordEnd = piece.size();
        while (wordEnd > 0 && piece[wordEnd - 1].isSpace())
            --wordEnd;
        const QString word = piece.left(wordEnd);
        shown += metrics.horizontalAdvance(word) > width ? ShortenedInMiddle(word, metrics, width) + piece.mid(wordEnd)
                                                         : piece;
    }
    return shown;
}

// How much of the text its first `lines` lines hold, wrapped at `width` as
// the box's label wraps it: the whole text when it takes no more.
qsizetype FirstLinesEnd(const QString& text, const QFont& font, qreal width, int lines)
{
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    qsizetype paragraphStart = 0;
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(wrap);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (lines-- == 0) {
                const qsizetype end = paragraphStart + line.textStart();
                layout.endLayout();
                return end;
            }
            line.setLineWidth(width);
        }
        layout.endLayout();
        paragraphStart += paragraph.size() + 1;
    }
    return text.size();
}

}  // namespace

void FitBoxToScreen(QMessageBox& box)
{
    const QWidget* owner = box.parentWidget();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !label)
        return;
    // Measured below as plain text: a name such as "<b>.png" is shown as the name it is.
    box.setTextFormat(Qt::PlainText);
    const QRect area = screen->availableGeometry();
    const QString text = box.text();
    const QFont font = label->font();
    const QFontMetricsF metrics(font);
    const qreal widest = std::min(kWidestText, area.width() - kSideRoom);

    QStringList paragraphs = text.split('\n');
    qreal natural = 0;
    for (QString& paragraph : paragraphs) {
        paragraph = ShortenUnbreakable(paragraph, metrics, widest);
        natural = std::max(natural, metrics.horizontalAdvance(paragraph));
    }
    QString shown = paragraphs.join('\n');

    // The label is given the width it wraps at: Qt would otherwise wrap a text
    // at a width of its own choosing, and the lines counted here would not be
    // the lines shown.
    const int width = int(std::ceil(std::min(natural, widest)));
    label->setWordWrap(true);
    label->setMinimumWidth(width);

    const auto linesIn = [&](int room) { return std::max(1, int((area.height() - room) / metrics.lineSpacing())); };
    if (FirstLinesEnd(shown, font, width, linesIn(kRoomBelow)) < shown.size()) {
        // With its details open the box must still fit, so fewer lines show.
        shown = shown.left(FirstLinesEnd(shown, font, width, linesIn(kRoomBelow + kDetailsRoom) - 1));
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        shown += QStringLiteral("\n…");
        box.setDetailedText(text);
    }
    if (shown == text)
        return;
    box.setText(shown);
    label->setAccessibleName(text);
}
