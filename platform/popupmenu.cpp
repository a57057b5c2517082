#include "platform/popupmenu.h"

#include "platform/listbox.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>

TPopupMenu::TPopupMenu(QWidget* owner, const char* name) : QMenu(owner), owner_(owner)
{
    setObjectName(QString::fromLatin1(name));
    // The owner's context menu events come here: a right-click opens the menu
    // at the pointer; the Menu key, which X also reports as a context menu
    // request at the pointer, opens it at the focused entry.
    owner->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(owner))
        area->viewport()->installEventFilter(this);
    auto* byKey = new QAction(owner);
    byKey->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    byKey->setShortcutContext(Qt::WidgetShortcut);
    owner->addAction(byKey);
    connect(byKey, &QAction::triggered, this, [this] { PopupAtFocus(); });
}

bool TPopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QMenu::eventFilter(watched, event);
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse)
        popup(request->globalPos());
    else if (!isVisible())  // the key's own shortcut may have opened it already
        PopupAtFocus();
    return true;
}

void TPopupMenu::PopupAtFocus()
{
    QWidget* at = owner_;
    QPoint spot = owner_->rect().center();
    if (auto* list = qobject_cast<TCustomListBox*>(owner_); list && list->ItemIndex() >= 0) {
        const QRect row = list->ItemRect(list->ItemIndex()) & list->viewport()->rect();
        if (!row.isEmpty()) {
            at = list->viewport();
            spot = row.bottomLeft();
        }
    }
    // The first item is lit at once, so a screen reader names it and Enter chooses it.
    popup(at->mapToGlobal(spot));
    if (QAction* first = actions().value(0))
        setActiveAction(first);
}

TMenuItem::TMenuItem(TPopupMenu* menu, const char* name, const std::string& caption, const QKeySequence& shortcut)
    : QAction(QString::fromStdString(caption), menu)
{
    setObjectName(QString::fromLatin1(name));
    setShortcut(shortcut);
    setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(this);
    menu->Owner()->addAction(this);
    connect(this, &QAction::triggered, this, [this] { Fire(OnClick, this); });
}
