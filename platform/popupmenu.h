#pragma once
// A popup menu that a right-click on its owner opens, or the Menu key or
// Shift+F10 while the owner has the focus, and its items, whose shortcuts act
// only while the owner has the keyboard focus.
#include "platform/application.h"

#include <QAction>
#include <QMenu>
#include <string>

class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    TPopupMenu(QWidget* owner, const char* name);
    QWidget* Owner() const { return owner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opened by a key, the menu unrolls at the focused entry, not at the pointer.
    void PopupAtFocus();

    QWidget* owner_;
};

class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(TPopupMenu* menu, const char* name, const std::string& caption, const QKeySequence& shortcut);
    TNotifyEvent OnClick;
};
