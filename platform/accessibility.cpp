#include "platform/accessibility.h"

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/edit_accessible.h"
#include "platform/filecontrols.h"
#include "platform/form.h"
#include "platform/gauge.h"
#include "platform/listbox.h"
#include "platform/popupmenu.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// More selection changes than this between two turns of the event loop are
// told as one change of the whole list: a tool re-reads what it shows, and no
// item is made for every entry that "Выбрать все" touched.
constexpr size_t kSelectionEventsPerTurn = 64;

QString EntryText(const TCustomListBox* list, int index)
{
    // As the list draws it: decoded as UTF-8, a byte that is not shown as U+FFFD.
    return QString::fromUtf8(list->Item(index));
}

bool MultiSelect(const TCustomListBox* list)
{
    return qobject_cast<const TDirectoryListBox*>(list) == nullptr;
}

// An object a tool reads that holds no others and takes no text from it: a
// list's entry, a drive, a menu item, a window's notice.
class LeafAccessible : public QAccessibleInterface {
public:
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};

// The items of a list or combo, each made when a tool first asks for it and
// registered so that the tool can keep hold of it; forgotten all at once when
// the entries move, so an item always stands for the entry at its index.
template <class Item>
class ItemCache {
public:
    ItemCache() = default;
    ItemCache(const ItemCache&) = delete;
    ItemCache& operator=(const ItemCache&) = delete;
    ~ItemCache() { Forget(); }

    template <class Owner>
    QAccessibleInterface* At(Owner* owner, int index)
    {
        if (auto it = ids_.find(index); it != ids_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* item = new Item(owner, index);
        ids_[index] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    bool Holds(int index) const { return ids_.count(index) != 0; }
    void Forget()
    {
        std::map<int, QAccessible::Id> ids;
        ids.swap(ids_);
        for (const auto& [index, id] : ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    // The index of one of the owner's items; -1 for anything else.
    static int IndexOf(const QAccessibleInterface* child, const QAccessibleInterface* owner)
    {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != owner)
            return -1;
        return static_cast<const Item*>(child)->Index();
    }

private:
    std::map<int, QAccessible::Id> ids_;
};

class ListAccessible;

// One entry of a list box, made when a tool asks for it and dropped when the
// entries move, so it always stands for the entry at its index.
class ListItemAccessible : public LeafAccessible,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
public:
    ListItemAccessible(TCustomListBox* list, int index) : list_(list), index_(index) {}

    bool isValid() const override { return list_ && index_ < list_->Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return EntryText(list_, index_);
        if (t == QAccessible::Description)
            return FolderPlace();
        return {};
    }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // As a cell of a one-column table, which is how the bus reads lists.
    bool isSelected() const override { return isValid() && list_->Selected(index_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return index_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Toggling is a Ctrl+click on the entry; pressing is a double-click on it,
    // which adds a file, enters a directory or folds the job list.
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override;

    int Index() const { return index_; }

private:
    // What the eye takes from a folder entry's indent and picture: the
    // folders on the way down to the open one, the open one, and the ones
    // inside it. By ear "/", "home" and "frames" would all sound alike.
    QString FolderPlace() const
    {
        const auto* dirs = qobject_cast<const TDirectoryListBox*>(list_.data());
        if (!dirs)
            return {};
        const int open = dirs->LevelCount() - 1;
        if (index_ < open)
            return QCoreApplication::translate("Accessibility", "папка выше открытой");
        if (index_ == open)
            return QCoreApplication::translate("Accessibility", "открытая папка");
        return QCoreApplication::translate("Accessibility", "вложенная папка");
    }

    QPointer<TCustomListBox> list_;
    int index_;
};

// Selecting through the list as a Ctrl+click on the entry does: the entry
// becomes the focused one, its state changes, and the list's click event runs
// through the dispatch point as after a click.
void SelectAsClick(TCustomListBox* list, int index, bool selected)
{
    if (index < 0 || index >= list->Count())
        return;
    Application->Dispatch([&] {
        list->SetItemIndex(index);
        list->SetSelected(index, selected);
    });
    Fire(list->OnClick, list);
}

// The lists a tool has asked about, found by their widget faster than
// through Qt's cache, since a change of selection asks once per entry.
QHash<const QWidget*, ListAccessible*>& Lists()
{
    static QHash<const QWidget*, ListAccessible*> lists;
    return lists;
}

// A list that holds files is told to tools as a one-column table, which it
// also is to them: a screen reader says how many rows a table has by asking
// the table once, but counts a list's items by asking every item for its
// role, which for a list of many thousand files takes longer than anyone
// waits. The folder list, short and with one folder chosen, stays a list.
QAccessible::Role RoleOf(const TCustomListBox* list)
{
    return MultiSelect(list) ? QAccessible::Table : QAccessible::List;
}

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListAccessible(TCustomListBox* list) : QAccessibleWidget(list, RoleOf(list)), list_(list)
    {
        Lists().insert(list, this);
    }
    ~ListAccessible() override
    {
        Lists().remove(list_);
        if (last_ == this)
            last_ = nullptr;
    }

    static ListAccessible* Of(QWidget* list)
    {
        // A run or "Выбрать все" changes one list many times in a row.
        if (last_ && last_->list_ == list)
            return last_;
        ListAccessible* found = Lists().value(list);
        if (!found)
            found = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(list));
        last_ = found;
        return found;
    }

    TCustomListBox* List() const { return static_cast<TCustomListBox*>(object()); }

    int childCount() const override { return List()->Count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List()->Count())
            return nullptr;
        return items_.At(List(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return items_.IndexOf(child, this); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint inViewport = List()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!List()->viewport()->rect().contains(inViewport))
            return nullptr;
        return child(List()->ItemAtPoint(inViewport));
    }
    QAccessibleInterface* focusChild() const override
    {
        return List()->hasFocus() ? child(List()->ItemIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // The folder list's value is the folder it has open.
        if (t == QAccessible::Value)
            if (auto* dirs = qobject_cast<const TDirectoryListBox*>(List()))
                return QString::fromUtf8(dirs->Directory());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = MultiSelect(List());
        s.extSelectable = s.multiSelectable;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A one-column table: selecting the column is "select all", unselecting it clears.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return column == 0 ? child(row) : nullptr; }
    int selectedCellCount() const override { return List()->SelCount(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            cells.append(child(row));
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return isColumnSelected(0) ? 1 : 0; }
    int selectedRowCount() const override { return List()->SelCount(); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return List()->Count(); }
    QList<int> selectedColumns() const override { return isColumnSelected(0) ? QList<int>{0} : QList<int>{}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const TCustomListBox* list = List();
        rows.reserve(list->SelCount());
        for (int i = 0, n = list->Count(); i < n && rows.size() < list->SelCount(); ++i)
            if (list->Selected(i))
                rows.append(i);
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        return column == 0 && List()->Count() > 0 && List()->SelCount() == List()->Count();
    }
    bool isRowSelected(int row) const override { return row >= 0 && row < List()->Count() && List()->Selected(row); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= List()->Count())
            return false;
        SelectAsClick(List(), row, true);
        return true;
    }
    bool unselectRow(int row) override
    {
        if (row < 0 || row >= List()->Count())
            return false;
        SelectAsClick(List(), row, false);
        return true;
    }
    bool selectColumn(int column) override
    {
        TCustomListBox* list = List();
        if (column != 0 || !MultiSelect(list))
            return false;
        // As "Выбрать все" does it.
        Application->Dispatch([&] {
            for (int i = 0, n = list->Count(); i < n; ++i)
                list->SetSelected(i, true);
        });
        return true;
    }
    bool unselectColumn(int column) override
    {
        if (column != 0)
            return false;
        Application->Dispatch([&] { List()->ClearSelection(); });
        return true;
    }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    bool HoldsItem(int index) const { return items_.Holds(index); }
    void ForgetItems() { items_.Forget(); }

    // Selection changes are told once the handler that made them has returned.
    void QueueSelectionEvent(int index)
    {
        if (index < 0 || pendingSelection_.size() >= kSelectionEventsPerTurn)
            manySelected_ = true;
        else
            pendingSelection_.push_back(index);
        if (flushQueued_)
            return;
        flushQueued_ = true;
        QTimer::singleShot(0, List(), [list = List()] {
            if (ListAccessible* self = ListAccessible::Of(list))
                self->FlushSelectionEvents();
        });
    }

    void FlushSelectionEvents()
    {
        flushQueued_ = false;
        std::vector<int> pending;
        pending.swap(pendingSelection_);
        const bool many = manySelected_;
        manySelected_ = false;
        if (many) {
            QAccessibleEvent event(List(), QAccessible::SelectionWithin);
            QAccessible::updateAccessibility(&event);
        }
        // Orca names an entry's selection only for a toggle by Space, and
        // "Выбрать все" only through an interface the toolkit's bridge lacks.
        if (List()->hasFocus() && List()->Count() > 1 && List()->SelCount() == List()->Count()
            && (many || pending.size() > 1)) {
            Announce(List(), QCoreApplication::translate("Accessibility", "Выбраны все, %1").arg(List()->Count()));
        }
        if (many)
            return;
        std::sort(pending.begin(), pending.end());
        pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
        for (int index : pending) {
            if (index >= List()->Count())
                continue;
            QAccessibleEvent event(List(), List()->Selected(index) ? QAccessible::SelectionAdd
                                                                    : QAccessible::SelectionRemove);
            event.setChild(index);
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    static inline ListAccessible* last_ = nullptr;
    const QWidget* list_;
    mutable ItemCache<ListItemAccessible> items_;
    std::vector<int> pendingSelection_;
    bool manySelected_ = false;
    bool flushQueued_ = false;
};

QWindow* ListItemAccessible::window() const
{
    QAccessibleInterface* list = parent();
    return list ? list->window() : nullptr;
}

QRect ListItemAccessible::rect() const
{
    if (!isValid())
        return {};
    QWidget* viewport = list_->viewport();
    const QRect inView = list_->ItemRect(index_) & viewport->rect();
    if (inView.isEmpty())
        return {};
    return QRect(viewport->mapToGlobal(inView.topLeft()), inView.size());
}

QAccessible::State ListItemAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.selectable = true;
    s.selected = list_->Selected(index_);
    s.focusable = true;
    s.focused = list_->hasFocus() && list_->ItemIndex() == index_;
    s.active = s.focused;
    s.multiSelectable = MultiSelect(list_);
    s.extSelectable = s.multiSelectable;
    if (rect().isEmpty())
        s.offscreen = s.invisible = true;
    if (!list_->isEnabled())
        s.disabled = true;
    return s;
}

void ListItemAccessible::doAction(const QString& name)
{
    if (!isValid())
        return;
    if (name == toggleAction()) {
        SelectAsClick(list_, index_, !list_->Selected(index_));
    } else if (name == pressAction()) {
        // The lists act on a double-click in their mouse handlers (the
        // directory list enters the directory there), so the tool's press
        // arrives as one, on the entry brought into view.
        TCustomListBox* list = list_;
        list->SetTopIndex(index_);
        const QPointF at = list->ItemRect(index_).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &click);
    }
}

// The gauge as a progress bar from 0 to 100 that reads as it shows: "37%".
// Its changes are not told: a screen reader reads a progress bar's value when
// the event reaches it, by which time a short job has put the gauge back at
// 0, so every run was heard as "0 percent". A job tells its progress in words
// at a steady pace instead.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    TGauge* Gauge() const { return static_cast<TGauge*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Gauge()->Progress()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Gauge()->Progress(); }
    void setCurrentValue(const QVariant&) override {}  // progress is the program's to tell
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// The drive combo: named by what it is for, its value the drive shown, and its
// drives as items with their labels, as the opened list shows them.
class ComboItemAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    ComboItemAccessible(TDriveComboBox* combo, int index) : combo_(combo), index_(index) {}

    bool isValid() const override { return combo_ && index_ < combo_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(combo_.data()); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? combo_->itemText(index_) : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isValid() && combo_->currentIndex() == index_;
        s.invisible = !combo_ || !combo_->view()->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // Pressing an item picks that drive, as choosing it in the opened list does.
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid())
            return;
        TDriveComboBox* combo = combo_;
        const int index = index_;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    int Index() const { return index_; }

private:
    QPointer<TDriveComboBox> combo_;
    int index_;
};

// Orca reads a combo's value from its text, or from a selection interface
// that the toolkit's bridge lacks, so the drive shown is also the combo's
// read-only text; a drive chosen with the arrows is said as it changes.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(TDriveComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // Said once the change has settled: a drive that is not ready sends
        // the combo straight back, and only the drive it lands on is said.
        auto* settled = new QTimer(combo);
        settled->setSingleShot(true);
        settled->setInterval(0);
        QObject::connect(settled, &QTimer::timeout, combo, [combo] {
            if (combo->hasFocus() && !combo->view()->isVisible())
                Announce(combo, combo->currentText());
        });
        QObject::connect(combo, &QComboBox::currentIndexChanged, settled, qOverload<>(&QTimer::start));
    }

    TDriveComboBox* Combo() const { return static_cast<TDriveComboBox*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Combo()->currentText().mid(start, end - start); }
    int characterCount() const override { return int(Combo()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
    int childCount() const override { return Combo()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Combo()->count())
            return nullptr;
        // The entries are made anew each time the list opens; an item stands
        // for whatever entry is at its index.
        return items_.At(Combo(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return items_.IndexOf(child, this); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    mutable ItemCache<ComboItemAccessible> items_;
};

// A push button that opens a part of the program, read as a button that is
// expanded or collapsed, and pressed as any button is.
class ExpanderAccessible : public QAccessibleWidget {
public:
    explicit ExpanderAccessible(TButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    TButton* Button() const { return static_cast<TButton*>(object()); }

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            return Button()->text().remove(QLatin1Char('&'));
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Button()->Expanded();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// An item of a popup menu, read with its shortcut as the menu shows it beside
// the caption. Screen readers take a menu item's shortcut from the third part
// of its key binding ("mnemonic;path;shortcut"), which the toolkit's own menu
// items do not give.
class MenuItemAccessible : public LeafAccessible, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(TMenuItem* item) : item_(item) {}

    bool isValid() const override { return item_ && Menu(); }
    QObject* object() const override { return item_; }
    QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
    QString text(QAccessible::Text t) const override
    {
        if (!item_)
            return {};
        if (t == QAccessible::Name)
            return QString(item_->text()).remove(QLatin1Char('&'));
        if (t == QAccessible::Accelerator)
            return item_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu || !menu->isVisible())
            return {};
        const QRect inMenu = menu->actionGeometry(item_);
        return QRect(menu->mapToGlobal(inMenu.topLeft()), inMenu.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = Menu();
        if (!item_ || !menu) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = s.selected = s.hotTracked = menu->isVisible() && menu->activeAction() == item_;
        s.disabled = !item_->isEnabled();
        s.checkable = item_->isCheckable();
        s.checked = item_->isChecked();
        if (!menu->isVisible())
            s.invisible = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name != pressAction() || !item_ || item_->shortcut().isEmpty())
            return {};
        return {QString(), QString(), item_->shortcut().toString(QKeySequence::NativeText)};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !item_ || !item_->isEnabled())
            return;
        // As a click on the item: the menu shuts, then the item acts.
        if (QMenu* menu = Menu())
            menu->hide();
        item_->trigger();
    }

private:
    QMenu* Menu() const
    {
        if (!item_)
            return nullptr;
        for (QObject* owner : item_->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(owner))
                return menu;
        return nullptr;
    }

    QPointer<TMenuItem> item_;
};

// One notice: an object of its own that a screen reader is told has just
// shown, and reads as a notification with the text it was made with. A
// reader asks for the text after the event, often while the program says
// more; a notice never changes, so each is read as it was said.
class NoticeAccessible : public LeafAccessible {
public:
    NoticeAccessible(QWidget* window, const QString& text) : window_(window), text_(text) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    QRect rect() const override { return window_ ? window_->frameGeometry() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    const QString text_;
};

// How long a notice stays to be asked about: a reader that is busy reads it
// seconds later, and one never looks at it again after.
constexpr int kNoticeKeptMs = 60000;

void Notify(QWidget* window, const QString& text)
{
    auto* notice = new NoticeAccessible(window, text);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(notice);
    QAccessibleEvent event(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
    QTimer::singleShot(kNoticeKeptMs, QCoreApplication::instance(), [id] {
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    });
}

// Where the events go while some are held back: a handler that was there
// before (a test's), else the toolkit's bridge.
QAccessible::UpdateHandler passOnTo = nullptr;
std::vector<QAccessible::Event> heldBack;

void PassOnAllButHeldBack(QAccessibleEvent* event)
{
    if (std::find(heldBack.begin(), heldBack.end(), event->type()) != heldBack.end())
        return;
    if (passOnTo)
        passOnTo(event);
    else if (QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
        bridge->notifyAccessibilityUpdate(event);
}

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* list = qobject_cast<TCustomListBox*>(object))
        return new ListAccessible(list);
    if (auto* gauge = qobject_cast<TGauge*>(object))
        return new GaugeAccessible(gauge);
    if (auto* combo = qobject_cast<TDriveComboBox*>(object))
        return new ComboAccessible(combo);
    if (auto* button = qobject_cast<TButton*>(object); button && button->Expanded)
        return new ExpanderAccessible(button);
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return NewEditAccessible(edit);
    if (auto* item = qobject_cast<TMenuItem*>(object))
        return new MenuItemAccessible(item);
    // A form is a window whether or not it is on the screen: the picker is
    // made at no size and stays hidden until it slides open.
    if (auto* form = qobject_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}


}  // namespace

namespace {

class ListeningObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override { accessibility_detail::listening = active; }
};

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
    static ListeningObserver observer;
    QAccessible::installActivationObserver(&observer);
    accessibility_detail::listening = QAccessible::isActive();
}

void Announce(QWidget* window, const QString& text)
{
    if (accessibility_detail::listening && window)
        Notify(window->window(), text);
}

QuietEvents::QuietEvents(std::initializer_list<QAccessible::Event> kinds) : count_(kinds.size())
{
    if (heldBack.empty())
        passOnTo = QAccessible::installUpdateHandler(PassOnAllButHeldBack);
    heldBack.insert(heldBack.end(), kinds);
}

QuietEvents::~QuietEvents()
{
    heldBack.resize(heldBack.size() - count_);
    if (heldBack.empty())
        QAccessible::installUpdateHandler(passOnTo);
}

namespace accessibility_detail {

bool listening = false;

void EntriesChanged(QWidget* list)
{
    auto* iface = ListAccessible::Of(list);
    if (!iface)
        return;
    iface->ForgetItems();
    // The bus does not pass this on, but the list says it manages its items,
    // so a tool does not keep them; tools in the process see the change.
    QAccessibleTableModelChangeEvent event(list, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void EntryTextChanged(QWidget* list, int index)
{
    // Only an item a tool holds needs telling; the others read the new text
    // when they are made.
    auto* iface = ListAccessible::Of(list);
    if (!iface || !iface->HoldsItem(index))
        return;
    QAccessibleEvent event(list, QAccessible::NameChanged);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void SelectionChanged(QWidget* list, int index)
{
    if (auto* iface = ListAccessible::Of(list))
        iface->QueueSelectionEvent(index);
}

void CurrentChanged(QWidget* list, int index)
{
    if (index < 0 || !list->hasFocus())
        return;
    QAccessibleEvent event(list, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
    // The focus event has the entry read; what the key did to the selection
    // is said after it, once the key has done its work, and the entry is not
    // said again. Shift makes the selection run from the anchor to the entry
    // reached, which may take in or drop many: how many are selected now. Ctrl
    // moves past entries without selecting them: whether the one reached is.
    // A plain arrow selects what it reaches, as is heard.
    auto* box = static_cast<TCustomListBox*>(list);
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (!MultiSelect(box) || !(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    QTimer::singleShot(0, box, [box, widening = bool(mods & Qt::ShiftModifier)] {
        const int at = box->ItemIndex();
        if (at < 0 || !box->hasFocus() || (box->Count() > 1 && box->SelCount() == box->Count()))
            return;
        if (widening)
            Announce(box, QCoreApplication::translate("Accessibility", "выбрано: %1").arg(box->SelCount()));
        else
            Announce(box, box->Selected(at) ? QCoreApplication::translate("Accessibility", "выбран")
                                            : QCoreApplication::translate("Accessibility", "не выбран"));
    });
}

}  // namespace accessibility_detail
