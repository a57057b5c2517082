#include "platform/popupmenu.h"

#include <QCursor>

TPopupMenu::TPopupMenu(QWidget* owner, const char* name) : QMenu(owner), owner_(owner)
{
    setObjectName(QString::fromLatin1(name));
    setAccessibleDescription(QString::fromLatin1(name));
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this, [this] { popup(QCursor::pos()); });
}

TMenuItem::TMenuItem(TPopupMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut)
    : QAction(QString::fromUtf8(caption), menu)
{
    setObjectName(QString::fromLatin1(name));
    setShortcut(shortcut);
    setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(this);
    menu->Owner()->addAction(this);
    connect(this, &QAction::triggered, this, [this] { Fire(OnClick, this); });
}
