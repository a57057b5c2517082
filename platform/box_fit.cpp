#include "platform/box_fit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace {

// Room a box takes beside its text: its margins, the window manager's frame,
// and below the text its buttons.
constexpr int kSideRoom = 160;
constexpr int kWidestText = 600;
constexpr int kRoomBelow = 140;

}  // namespace

void FitBoxToScreen(QMessageBox& box)
{
    const QWidget* owner = box.parentWidget();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !label)
        return;
    const QRect area = screen->availableGeometry();
    const QString text = box.text();
    const QFontMetrics metrics(label->font());
    const int width = std::min(kWidestText, area.width() - kSideRoom);
    const int lines = std::max(1, (area.height() - kRoomBelow) / std::max(1, metrics.lineSpacing()));

    QStringList shown = text.split('\n');
    bool shortened = false;
    for (QString& line : shown) {
        if (metrics.horizontalAdvance(line) > width) {
            line = metrics.elidedText(line, Qt::ElideMiddle, width);
            shortened = true;
        }
    }
    if (shown.size() > lines) {
        shown = shown.mid(0, lines - 1);
        shown << QStringLiteral("…");
        box.setDetailedText(text);
        shortened = true;
    }
    if (!shortened)
        return;
    box.setText(shown.join('\n'));
    label->setAccessibleName(text);
}
