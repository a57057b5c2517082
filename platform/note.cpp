#include "platform/note.h"

#include <QApplication>
#include <QToolTip>
#include <QWindow>

void ShowNoteUnder(QWidget* control, const QString& text)
{
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), text, control);
    // The tip's window takes no input, so the click meant for the control
    // under it is not spent on hiding it (which a press anywhere does).
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->windowHandle())
            window->windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
}
