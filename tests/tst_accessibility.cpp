// What a screen reader or an automation tool reads of both windows through
// Qt's accessibility interfaces: names, roles, the lists' entries and their
// selection, the gauge, and the boxes.
#include "support/fixture.h"
#include "support/files.h"

#include "Unit2/Unit2.h"
#include "platform/gauge.h"
#include "run/job_owner.h"
#include "ren/ren.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QAccessibleInterface* Iface(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every accessibility event, as an assistive tool in the process would get it.
struct EventLog {
    struct Entry {
        QAccessible::Event type;
        QObject* object;
        int child;
        QVariant value;
        QString notice;  // what a notification said
    };
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }
    static void Record(QAccessibleEvent* event)
    {
        QVariant value;
        if (event->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
        if (event->type() == QAccessible::StateChanged)  // whether it tells of a control (un)locked
            value = bool(static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().disabled);
        QString notice;
        if (QAccessibleInterface* iface = event->accessibleInterface();
            event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
            notice = iface->text(QAccessible::Name);
        Entries().push_back({event->type(), event->object(), event->child(), value, notice});
    }
    static QStringList Notices()
    {
        QStringList notices;
        for (const Entry& e : Entries())
            if (!e.notice.isEmpty())
                notices << e.notice;
        return notices;
    }
};

// A listening tool: events are told, as they are while a screen reader runs.
class Listening {
public:
    Listening()
    {
        EventLog::Entries().clear();
        previous_ = QAccessible::installUpdateHandler(&EventLog::Record);
        // What the desktop's bridge does when a screen reader starts.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~Listening()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(previous_);
    }

private:
    QAccessible::UpdateHandler previous_;
};

std::vector<int> SelectedIndices(const TCustomListBox* list)
{
    std::vector<int> indices;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Selected(i))
            indices.push_back(i);
    return indices;
}

void CtrlClick(TCustomListBox* list, int index)
{
    list->SetTopIndex(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(index).center());
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fixture.reset(); }

    void namesAndRoles_data();
    void namesAndRoles();
    void everyControlIsNamedAndNoFieldNameIsRead();
    void entriesReadAsTheListShowsThem();
    void itemsFollowTheEntries();
    void selectingThroughTheInterfaceActsAsTheMouse();
    void selectAllAndClear();
    void directoryListSelectsOneEntry();
    void selectedFilesAreAddedToTheJobList();
    void openingAFolderIsTold();
    void aShutPickerIsTold();
    void focusedEntry();
    void selectionChangesAreTold();
    void driveComboShowsItsDrives();
    void gaugeIsAProgressBar();
    void gaugeTellsNoChange();
    void aRunIsToldAsOneChangeOfTheList();
    void runSaysWhyItDidNotStartOrThatItEnded_data();
    void runSaysWhyItDidNotStartOrThatItEnded();
    void addingNothingSaysWhy();
    void theFolderListNamesTheOpenFolderOnFocus();
    void keyboardSelectionIsRead_data();
    void keyboardSelectionIsRead();
    void editIsReadByItsLabelBeforeItsSelection();
    void editValuesAreReadWhole_data();
    void editValuesAreReadWhole();
    void menuItemsAreReadWithTheirShortcuts();
    void errorBoxSaysWhatItsButtonsDo();
    void boxesAreAlertsWithTheirDefaultButton_data();
    void boxesAreAlertsWithTheirDefaultButton();

private:
    std::unique_ptr<Fixture> fixture;
};

// The picker lists the fixture's folder: five files, one whose name is not UTF-8.
void AccessibilityTest::init()
{
    fixture = std::make_unique<Fixture>(Fixture::Drives::System, [](Fixture&) {
        for (const char* name : {"f1.jpg", "f2.jpg", "f3.jpg", "g\xff.jpg", "h.txt"})
            WriteFile(name, "x");
    });
}

void AccessibilityTest::namesAndRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("isDefault");
    const auto row = [](const char* tag, const char* name, QAccessible::Role role, bool isDefault = false) {
        QTest::newRow(tag) << QString::fromUtf8(name) << int(role) << isDefault;
    };
    row("Form1", "Moraven", QAccessible::Window);
    row("Form1/Edit1", "Маска:", QAccessible::EditableText);
    row("Form1/Edit2", "Первое значение:", QAccessible::EditableText);
    row("Form1/Edit4", "Кадр:", QAccessible::EditableText);
    row("Form1/Frmt", "Framerate", QAccessible::EditableText);
    row("Form1/mint", "Min", QAccessible::EditableText);
    row("Form1/sect", "Sec", QAccessible::EditableText);
    row("Form1/msect", "Msec", QAccessible::EditableText);
    row("Form1/Edit3", "Результат", QAccessible::EditableText);
    row("Form1/Label1", "Маска:", QAccessible::StaticText);
    row("Form1/Button1", "Выбрать файло", QAccessible::Button);
    row("Form1/Button2", "Переименовать", QAccessible::Button, true);
    row("Form1/Button3", "Выход", QAccessible::Button);
    row("Form1/BitBtn1", "Убрать из списка", QAccessible::Button);
    row("Form1/c3", "Копировать", QAccessible::CheckBox);
    row("Form1/List1", "Список файлов", QAccessible::Table);
    row("Form1/Gauge1", "Прогресс", QAccessible::ProgressBar);
    row("Form2", "Выбор файлов", QAccessible::Window);
    row("Form2/dir1", "Папки", QAccessible::List);
    row("Form2/File1", "Файлы", QAccessible::Table);
    row("Form2/drive1", "Диск", QAccessible::ComboBox);
    row("Form2/BitBtn1", "Добавить в список", QAccessible::Button, true);
    row("Form2/CheckBox1", "Чистить список", QAccessible::CheckBox);
    row("Form2/Button1", "Якобы выход", QAccessible::Button);
}

void AccessibilityTest::namesAndRoles()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(bool, isDefault);
    const QStringList path = QString::fromLatin1(QTest::currentDataTag()).split('/');
    QWidget* form = path[0] == "Form1" ? static_cast<QWidget*>(Form1) : Form2;
    QWidget* w = path.size() == 1 ? form : form->findChild<QWidget*>(path[1]);
    QVERIFY(w);
    QAccessibleInterface* iface = Iface(w);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    QVERIFY(iface->text(QAccessible::Description) != path.last());
    QCOMPARE(bool(iface->state().defaultButton), isDefault);
}

// A control added later without a readable name, or one whose field name
// reaches a reader, shows here.
void AccessibilityTest::everyControlIsNamedAndNoFieldNameIsRead()
{
    for (QWidget* form : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        for (QObject* child : form->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->inherits("QMenu") || w->inherits("TShape"))
                continue;
            QAccessibleInterface* iface = Iface(w);
            const QString where = form->objectName() + '/' + w->objectName();
            QVERIFY2(iface, qPrintable(where));
            const QString description = iface->text(QAccessible::Description);
            QVERIFY2(description != w->objectName(), qPrintable(where + " describes itself as " + description));
            const QString name = iface->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty() && name != w->objectName(), qPrintable(where + " reads " + name));
        }
    }
}

void AccessibilityTest::entriesReadAsTheListShowsThem()
{
    Form1->List1->AddItems({"b.jpg", "a\xfe.jpg", "c.jpg"});
    const struct {
        TCustomListBox* list;
        QStringList names;
    } cases[] = {
        {Form2->File1, {"f1.jpg", "f2.jpg", "f3.jpg", QString::fromUtf8("g\uFFFD.jpg"), "h.txt"}},
        {Form1->List1, {"b.jpg", QString::fromUtf8("a\uFFFD.jpg"), "c.jpg"}},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* list = Iface(c.list);
        QCOMPARE(list->childCount(), int(c.names.size()));
        QCOMPARE(list->tableInterface()->rowCount(), int(c.names.size()));
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->indexOfChild(item), i);
            QCOMPARE(item->tableCellInterface()->rowIndex(), i);
            read << item->text(QAccessible::Name);
        }
        QCOMPARE(read, c.names);
        QVERIFY(!list->child(int(c.names.size())));
    }
    // An entry in view has its place on the screen; the window lies over it.
    QAccessibleInterface* first = Iface(Form1->List1)->child(0);
    QVERIFY(!first->rect().isEmpty());
    QCOMPARE(Iface(Form1->List1)->childAt(first->rect().center().x(), first->rect().center().y()), first);
}

void AccessibilityTest::itemsFollowTheEntries()
{
    TListBox* list = Form1->List1;
    list->AddItems({"b", "d"});
    QAccessibleInterface* listIface = Iface(list);
    const QAccessible::Id second = QAccessible::uniqueId(listIface->child(1));
    {
        Listening tool;
        list->SetItem(1, "e");
        QCOMPARE(listIface->child(1)->text(QAccessible::Name), QStringLiteral("e"));
        list->SetSorted(true);
        list->Add("a");
    }
    // The item that stood for "d" is gone; asking again reads the entry now there.
    QVERIFY(!QAccessible::accessibleInterface(second));
    QStringList read;
    for (int i = 0; i < listIface->childCount(); ++i)
        read << listIface->child(i)->text(QAccessible::Name);
    QCOMPARE(read, QStringList({"a", "b", "e"}));
}

// The same clicks, once with the mouse and once through the interface, leave
// the same selection and focus, and the list's click event runs as often.
void AccessibilityTest::selectingThroughTheInterfaceActsAsTheMouse()
{
    TFileListBox* files = Form2->File1;
    int clicks = 0;
    files->OnClick = [&](TObject*) { ++clicks; };
    const std::vector<std::pair<int, bool>> steps = {{0, true}, {3, true}, {4, true}, {3, false}};

    for (auto [index, select] : steps)
        CtrlClick(files, index);
    const std::vector<int> byMouse = SelectedIndices(files);
    const int focusByMouse = files->ItemIndex();
    const int clicksByMouse = clicks;
    QCOMPARE(byMouse, std::vector<int>({0, 4}));

    files->ClearSelection();
    files->SetItemIndex(-1);
    clicks = 0;
    QAccessibleTableInterface* table = Iface(files)->tableInterface();
    for (auto [index, select] : steps)
        QVERIFY(select ? table->selectRow(index) : table->unselectRow(index));
    QCOMPARE(SelectedIndices(files), byMouse);
    QCOMPARE(files->ItemIndex(), focusByMouse);
    QCOMPARE(clicks, clicksByMouse);
    QCOMPARE(table->selectedRows(), QList<int>({0, 4}));
    QCOMPARE(table->selectedRowCount(), 2);
    QVERIFY(Iface(files)->child(4)->state().selected);
    QVERIFY(!Iface(files)->child(3)->state().selected);

    // Toggling an item is a Ctrl+click on it.
    QAccessibleInterface* item = Iface(files)->child(1);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(SelectedIndices(files), std::vector<int>({0, 1, 4}));
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(SelectedIndices(files), std::vector<int>({0, 4}));
    QCOMPARE(clicks, clicksByMouse + 2);

    QVERIFY(!table->selectRow(files->Count()));
    QVERIFY(!table->unselectRow(-1));
}

void AccessibilityTest::selectAllAndClear()
{
    for (TCustomListBox* list : {static_cast<TCustomListBox*>(Form2->File1), static_cast<TCustomListBox*>(Form1->List1)}) {
        if (list->Count() == 0)
            list->AddItems({"x", "y", "z"});
        QAccessibleTableInterface* table = Iface(list)->tableInterface();
        QVERIFY(Iface(list)->state().multiSelectable);
        QVERIFY(!table->isColumnSelected(0));
        QVERIFY(table->selectColumn(0));
        QCOMPARE(list->SelCount(), list->Count());
        QVERIFY(table->isColumnSelected(0));
        QCOMPARE(table->selectedCellCount(), list->Count());
        QVERIFY(table->unselectColumn(0));
        QCOMPARE(list->SelCount(), 0);
        QCOMPARE(table->selectedRows(), QList<int>());
    }
}

// The directory list holds one selected entry, which follows the focus as a click moves it.
void AccessibilityTest::directoryListSelectsOneEntry()
{
    QDir().mkdir(QStringLiteral("sub1"));
    QDir().mkdir(QStringLiteral("sub2"));
    Form2->dir1->Update();
    TDirectoryListBox* dirs = Form2->dir1;
    QAccessibleInterface* iface = Iface(dirs);
    QVERIFY(!iface->state().multiSelectable);
    const int levels = dirs->LevelCount();
    QCOMPARE(iface->child(levels)->text(QAccessible::Name), QStringLiteral("sub1"));
    // Where each entry stands, as the indent shows it.
    QCOMPARE(iface->child(0)->text(QAccessible::Description), QStringLiteral("папка выше открытой"));
    QCOMPARE(iface->child(levels - 1)->text(QAccessible::Description), QStringLiteral("открытая папка"));
    QCOMPARE(iface->child(levels + 1)->text(QAccessible::Description), QStringLiteral("вложенная папка"));
    QCOMPARE(Iface(Form2->File1)->child(0)->text(QAccessible::Description), QString());
    QVERIFY(iface->tableInterface()->selectRow(levels));
    QVERIFY(iface->tableInterface()->selectRow(levels + 1));
    QCOMPARE(SelectedIndices(dirs), std::vector<int>({levels + 1}));
    QCOMPARE(dirs->ItemIndex(), levels + 1);
    QVERIFY(!iface->tableInterface()->selectColumn(0));
    QCOMPARE(dirs->SelCount(), 1);

    // Pressing an entry is a double-click on it: the picker enters the directory.
    const std::string start = dirs->Directory();
    iface->child(levels)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(dirs->Directory(), start + "/sub1");
    QCOMPARE(Form2->File1->Directory(), start + "/sub1");
    QCOMPARE(iface->text(QAccessible::Value), QString::fromStdString(start + "/sub1"));
}

void AccessibilityTest::selectedFilesAreAddedToTheJobList()
{
    QAccessibleTableInterface* files = Iface(Form2->File1)->tableInterface();
    QVERIFY(files->selectRow(3));
    QVERIFY(files->selectRow(1));
    Listening tool;
    Iface(Form2->BitBtn1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(Form1->List1->Items(), std::vector<std::string>({"f2.jpg", "g\xff.jpg"}));
    // The list is in the other window: what changed there is said once.
    QCOMPARE(EventLog::Notices(), QStringList{"Добавлено в список: 2"});
    // Pressing a file is a double-click on it: it is added.
    Iface(Form2->File1)->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Form1->List1->Items(), std::vector<std::string>({"f2.jpg", "g\xff.jpg", "h.txt"}));
    QCOMPARE(Iface(Form1->List1)->child(1)->text(QAccessible::Name), QString::fromUtf8("g\uFFFD.jpg"));
}

// A folder opened from the folder list is told by its name and what it
// holds; the picker moving with the settings or an undo says nothing.
void AccessibilityTest::openingAFolderIsTold()
{
    QVERIFY(QDir().mkpath("frames/sub"));
    for (const char* name : {"frames/a.png", "frames/b.png"})
        WriteFile(name, "x");
    const std::string here = Form2->Folder();
    Listening tool;
    Form2->OpenFolder(here + "/frames");
    QTest::qWait(300);
    QCOMPARE(EventLog::Notices(), QStringList{});
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    Form2->FocusControl(Form2->dir1);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTRY_VERIFY(Form2->dir1->hasFocus());
    Form2->OpenFolder(here + "/frames/sub");
    Form2->OpenFolder(here + "/frames");
    QTRY_COMPARE(EventLog::Notices(), (QStringList{"Открыта папка sub, 0 файлов", "Открыта папка frames, 2 файла"}));
}

// Shutting the picker, and F6 while it is shut, say where the picker is:
// the focus landing back in the main window does not.
void AccessibilityTest::aShutPickerIsTold()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Listening tool;
    QTest::keyClick(Form1, Qt::Key_F6);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(Form2->isVisible());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(EventLog::Notices(), (QStringList{"Выбор файлов закрыт, его открывает «Выбрать файло»", "Выбор файлов закрыт"}));
}

void AccessibilityTest::focusedEntry()
{
    TListBox* list = Form1->List1;
    list->AddItems({"a", "b", "c"});
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    list->SetItemIndex(2);
    QAccessibleInterface* iface = Iface(list);
    QCOMPARE(iface->focusChild(), iface->child(2));
    QVERIFY(iface->child(2)->state().focused);
    QVERIFY(!iface->child(1)->state().focused);
}

// A tool hears each entry whose selection changed once the handler is done;
// a change of many entries is told as one change of the list.
void AccessibilityTest::selectionChangesAreTold()
{
    TFileListBox* files = Form2->File1;
    Listening tool;
    files->SetSelected(2, true);
    files->SetSelected(0, true);
    files->SetSelected(2, false);
    QTRY_VERIFY(!EventLog::Entries().empty());
    std::vector<std::pair<QAccessible::Event, int>> told;
    for (const auto& e : EventLog::Entries())
        if (e.object == files)
            told.emplace_back(e.type, e.child);
    using P = std::pair<QAccessible::Event, int>;
    QCOMPARE(told, std::vector<P>({P{QAccessible::SelectionAdd, 0}, P{QAccessible::SelectionRemove, 2}}));

    EventLog::Entries().clear();
    std::vector<std::string> many(5000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = 'n' + std::to_string(i);
    Form1->List1->AddItems(std::move(many));
    Form1->N1->trigger();  // "Выбрать все"
    QTRY_VERIFY(std::any_of(EventLog::Entries().begin(), EventLog::Entries().end(), [](const EventLog::Entry& e) {
        return e.object == Form1->List1 && e.type == QAccessible::SelectionWithin;
    }));
    for (const auto& e : EventLog::Entries())
        QVERIFY(e.type != QAccessible::SelectionAdd);
}

void AccessibilityTest::driveComboShowsItsDrives()
{
    fixture.reset();
    fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary);
    QAccessibleInterface* combo = Iface(Form2->drive1);
    QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("c: [SYSTEM]"));
    // Orca reads a combo's value from its text.
    QAccessibleTextInterface* shown = combo->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), QStringLiteral("c: [SYSTEM]"));
    QStringList read;
    for (int i = 0; i < combo->childCount(); ++i) {
        QAccessibleInterface* item = combo->child(i);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(combo->indexOfChild(item), i);
        QCOMPARE(bool(item->state().selected), i == 0);
        read << item->text(QAccessible::Name);
    }
    QCOMPARE(read, QStringList({"c: [SYSTEM]", "d:", "e:"}));
    // Pressing a drive picks it as the opened list does: the picker follows it.
    combo->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Form2->drive1->Drive(), 'd');
    QCOMPARE(Form2->dir1->Directory(), fixture->DriveRoot('d'));
    QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("d:"));

    // With the focus on it, a drive chosen with the arrows is said; one that
    // is not ready is said as the drive the combo goes back to.
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    Form2->FocusControl(Form2->drive1);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    Listening tool;
    QTest::keyClick(Form2->drive1, Qt::Key_Up);
    QTRY_COMPARE(EventLog::Notices(), QStringList({"c: [SYSTEM]"}));
    QTest::keyClick(Form2->drive1, Qt::Key_End);
    QCOMPARE(Form2->drive1->Drive(), 'c');
    QTRY_COMPARE(EventLog::Notices(), QStringList({"c: [SYSTEM]", "c: [SYSTEM]"}));
}

void AccessibilityTest::gaugeIsAProgressBar()
{
    QAccessibleInterface* gauge = Iface(Form1->Gauge1);
    QAccessibleValueInterface* value = gauge->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 100);
    QCOMPARE(value->currentValue().toInt(), 0);
    Form1->Gauge1->SetProgress(37);
    QCOMPARE(value->currentValue().toInt(), 37);
    QCOMPARE(gauge->text(QAccessible::Value), QStringLiteral("37%"));
    value->setCurrentValue(80);  // the program's progress, not the user's to set
    QCOMPARE(Form1->Gauge1->Progress(), 37);
}

// A screen reader reads a progress bar's value late, when a short run has
// already put it back at 0: the gauge tells no change, and a run's progress
// is told in words.
void AccessibilityTest::gaugeTellsNoChange()
{
    Listening tool;
    for (int progress : {1, 50, 100, 0})
        Form1->Gauge1->SetProgress(progress);
    QTest::qWait(300);
    QVERIFY(std::none_of(EventLog::Entries().begin(), EventLog::Entries().end(), [](const EventLog::Entry& e) {
        return e.type == QAccessible::ValueChanged && e.object == Form1->Gauge1;
    }));
}

// A screen reader that counted a list's items holds one for every entry. A
// run tells the list's change once: one event per renamed entry would keep
// the tool busy long after the run ended. No held item is left to be read
// later under its old name.
void AccessibilityTest::aRunIsToldAsOneChangeOfTheList()
{
    constexpr int kFiles = 3000;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back("long" + std::to_string(i) + ".jpg");
    for (const std::string& name : names)
        WriteFile(name, "x");
    QVERIFY(TheJob().Add(fixture->Dir().toStdString(), names));
    TListBox* list = Form1->List1;
    QCOMPARE(list->Count(), kFiles);
    QAccessibleInterface* listIface = Iface(list);
    std::vector<QAccessible::Id> held;
    for (int i = 0; i < kFiles; ++i)
        held.push_back(QAccessible::uniqueId(listIface->child(i)));
    Form1->Edit1->SetText("n#####");
    Form1->Edit2->SetText("1");

    Listening tool;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(EventLog::Notices().last(), QStringLiteral("Готово, переименовано файлов: %1").arg(kFiles));
    const auto named = [list](const EventLog::Entry& e) { return e.type == QAccessible::NameChanged && e.object == list; };
    QCOMPARE(std::count_if(EventLog::Entries().begin(), EventLog::Entries().end(), named), 0);
    QVERIFY(std::none_of(held.begin(), held.end(), [](QAccessible::Id id) { return QAccessible::accessibleInterface(id); }));
    QCOMPARE(listIface->child(kFiles - 1)->text(QAccessible::Name), QStringLiteral("n03000"));

    // Outside a run, an entry replaced where it stands is told as itself.
    const int renamedAfter = int(EventLog::Entries().size());
    listIface->child(0);
    list->SetItem(0, "z.jpg");
    QVERIFY(std::any_of(EventLog::Entries().begin() + renamedAfter, EventLog::Entries().end(),
                        [list](const EventLog::Entry& e) { return e.type == QAccessible::NameChanged && e.object == list && e.child == 0; }));
}

void AccessibilityTest::runSaysWhyItDidNotStartOrThatItEnded_data()
{
    QTest::addColumn<bool>("entries");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty list") << false << "s##" << "1" << "Список файлов пуст";
    QTest::newRow("no '#'") << true << "s" << "1" << "В маске нет знака #";
    QTest::newRow("first number not a number") << true << "s##" << "x" << "Первое значение — не число";
    QTest::newRow("a run") << true << "s##.jpg" << "1" << "Готово, переименовано файлов: 2";
    // The first file's new name is f2.jpg, which is there: Отмена in the box.
    QTest::newRow("a run stopped") << true << "f#.jpg" << "2" << "Остановлено на файле f1.jpg, переименовано файлов: 0";
}

// A refusal, the end of a run, or where it stopped and how far it got, is
// told to a listener and shown under the button. A run locks
// a dozen controls, each with its parts: no lock or unlock reaches a listener
// as a change of state, only the end.
void AccessibilityTest::runSaysWhyItDidNotStartOrThatItEnded()
{
    QFETCH(bool, entries);
    QFETCH(QString, pattern);
    QFETCH(QString, first);
    QFETCH(QString, said);
    if (entries) {
        Form2->File1->SetSelected(0, true);
        Form2->File1->SetSelected(1, true);
        QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
        QCOMPARE(Form1->List1->Count(), 2);
    }
    Form1->Edit1->SetText(pattern.toStdString());
    Form1->Edit2->SetText(first.toStdString());
    fixture->answer = IDCANCEL;
    Listening tool;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(EventLog::Notices(), QStringList{said});
    // The eye finds the same words under the button.
    QCOMPARE(NoteShown(), said);
    const auto locking = [](const EventLog::Entry& e) { return e.type == QAccessible::StateChanged && e.value.toBool(); };
    QCOMPARE(std::count_if(EventLog::Entries().begin(), EventLog::Entries().end(), locking), 0);
}

// "Добавить в список" with no file selected adds nothing, and says so as
// "Переименовать" does: to a listener, and under the button.
void AccessibilityTest::addingNothingSaysWhy()
{
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QVERIFY(Form2->File1->Count() > 0);
    Form2->File1->ClearSelection();
    Listening tool;
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    QCOMPARE(EventLog::Notices(), QStringList{"Не выбрано ни одного файла"});
    QCOMPARE(NoteShown(), QStringLiteral("Не выбрано ни одного файла"));
    QCOMPARE(Form1->List1->Count(), 0);
}

// The folder list taking the focus tells its focused entry, the open folder,
// as an arrow key would: by ear the list alone does not say where the picker is.
void AccessibilityTest::theFolderListNamesTheOpenFolderOnFocus()
{
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    Form2->FocusControl(Form2->File1);
    TDirectoryListBox* dirs = Form2->dir1;
    const int open = dirs->LevelCount() - 1;
    Listening tool;
    QTest::keyClick(Form2->File1, Qt::Key_Backtab);
    QVERIFY(dirs->hasFocus());
    QTRY_VERIFY(std::any_of(EventLog::Entries().begin(), EventLog::Entries().end(), [&](const EventLog::Entry& e) {
        return e.type == QAccessible::Focus && e.object == dirs && e.child == open;
    }));
    QAccessibleInterface* told = Iface(dirs)->child(open);
    QCOMPARE(told->text(QAccessible::Name), QDir::current().dirName());
    QCOMPARE(told->text(QAccessible::Description), QStringLiteral("открытая папка"));
}

void AccessibilityTest::keyboardSelectionIsRead_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("widenedFirst");  // Shift+Down presses before the key
    QTest::addColumn<QString>("said");  // empty: nothing beyond what Orca reads itself
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 0 << "Выбраны все, 5";
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 0 << "выбрано: 2";
    QTest::newRow("Shift+Home drops two") << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 2 << "выбрано: 1";
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 0 << "не выбран";
    QTest::newRow("Down selects what it reaches") << int(Qt::Key_Down) << int(Qt::NoModifier) << 0 << "";
    QTest::newRow("Ctrl+Space: Orca says it") << int(Qt::Key_Space) << int(Qt::ControlModifier) << 0 << "";
}

void AccessibilityTest::keyboardSelectionIsRead()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, widenedFirst);
    QFETCH(QString, said);
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    Form2->FocusControl(Form2->File1);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2->File1, Qt::Key_Home);
    for (int i = 0; i < widenedFirst; ++i)
        QTest::keyClick(Form2->File1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::qWait(50);
    Listening tool;
    QTest::keyClick(Form2->File1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::qWait(50);  // what is told is told once the key has done its work
    QCOMPARE(EventLog::Notices(), said.isEmpty() ? QStringList{} : QStringList{said});
}

void AccessibilityTest::editIsReadByItsLabelBeforeItsSelection()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Edit1->SetText("s##");
    Form1->Edit2->setFocus();
    Listening tool;
    QTest::keyClick(Form1->Edit2, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit1));
    QCOMPARE(Form1->Edit1->selectedText(), QStringLiteral("s##"));  // typing still replaces it
    std::vector<QAccessible::Event> told;
    for (const auto& e : EventLog::Entries())
        if (e.object == Form1->Edit1)
            told.push_back(e.type);
    QCOMPARE(told, std::vector<QAccessible::Event>{QAccessible::Focus});
}

void AccessibilityTest::editValuesAreReadWhole_data()
{
    QTest::addColumn<QString>("label");  // the edit, by the name a listener hears
    QTest::addColumn<QString>("value");
    QTest::newRow("pattern") << "Маска:" << "frame##";
    QTest::newRow("a first number of one digit") << "Первое значение:" << "1";
    QTest::newRow("a reference frame") << "Кадр:" << "100";
    QTest::newRow("an empty edit") << "Маска:" << "";
}

// A screen reader reads a value as far as its attribute runs reach: one run
// covers the whole text, and every boundary it may ask for comes back at once
// (a word asked for at the end of "1" once sent the toolkit into an endless loop).
void AccessibilityTest::editValuesAreReadWhole()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QWidget* field = ControlNamed(Form1, label);
    QVERIFY2(field, qPrintable(label));
    QAccessibleInterface* edit = Iface(field);
    QCOMPARE(edit->role(), QAccessible::EditableText);
    edit->setText(QAccessible::Value, value);
    QAccessibleTextInterface* text = edit->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(value.size()));
    QCOMPARE(text->text(0, text->characterCount()), value);
    for (int offset = 0; offset <= value.size(); ++offset) {
        int start = -1, end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(value.size()));
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                    QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            text->textAtOffset(offset, boundary, &start, &end);
            QVERIFY(0 <= start && start <= end && end <= value.size());
            text->textBeforeOffset(offset, boundary, &start, &end);
            QVERIFY(0 <= start && start <= end && end <= value.size());
            text->textAfterOffset(offset, boundary, &start, &end);
            QVERIFY(0 <= start && start <= end && end <= value.size());
        }
    }
    if (!value.isEmpty()) {
        int start = -1, end = -1;
        const QString lastWord = text->textAtOffset(int(value.size()), QAccessible::WordBoundary, &start, &end);
        QVERIFY(!lastWord.isEmpty());
        QCOMPARE(lastWord, value.mid(start, end - start));
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), value);
    }
}

// "ErRoR" during a run: its buttons say what they do, and after "Отмена" the
// focus is where it was before the run.
// A menu item is read with the shortcut shown beside it: screen readers take
// it from the third part of the item's key binding. Pressing it acts as a click.
void AccessibilityTest::menuItemsAreReadWithTheirShortcuts()
{
    QMenu* menu = Form1->PopupMenu1;
    menu->popup(Form1->mapToGlobal(QPoint(20, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAccessibleInterface* iface = Iface(menu);
    QStringList read;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* item = iface->child(i);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        QCOMPARE(item->parent(), iface);
        const QStringList binding = item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        read << item->text(QAccessible::Name) + (binding.isEmpty() ? QString() : " " + binding.join(';'));
    }
    QCOMPARE(read, QStringList({"Выбрать все ;;Ctrl+A", "Предпросмотр ;;F3", "Отменить переименование ;;Ctrl+Z",
                                "Команда для ffmpeg", "Собрать ролик"}));

    Iface(menu)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!menu->isVisible());
}

void AccessibilityTest::errorBoxSaysWhatItsButtonsDo()
{
    Form2->File1->SetSelected(0, true);
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    QVERIFY(QFile::remove(QString::fromStdString(Form2->File1->Item(0))));
    // With the extension, so that the error box is the first to come.
    Form1->Edit1->SetText("s##.jpg");
    Form1->Edit2->SetText("1");
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Edit2->setFocus();
    Application->SetAnswerer({});
    QString okDoes, cancelDoes;
    // The run serves the queue before the box comes: look until it is there.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        okDoes = Iface(box->button(QMessageBox::Ok))->text(QAccessible::Description);
        cancelDoes = Iface(box->button(QMessageBox::Cancel))->text(QAccessible::Description);
        box->button(QMessageBox::Cancel)->click();
    });
    answer.start(10);
    QTest::keyClick(Form1->Edit2, Qt::Key_Return);
    QCOMPARE(okDoes, QStringLiteral("Пропустить этот файл и продолжить"));
    QCOMPARE(cancelDoes, QStringLiteral("Остановить на этом файле"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit2));
}

void AccessibilityTest::boxesAreAlertsWithTheirDefaultButton_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("ErRoR") << true << "ErRoR" << "Can't rename a.jpg";
    QTest::newRow("error report") << false << "Moraven" << "Unable to write to x.";
}

void AccessibilityTest::boxesAreAlertsWithTheirDefaultButton()
{
    QFETCH(bool, question);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Application->SetAnswerer({});
    QString name, read;
    int role = -1;
    bool okIsDefault = false, cancelIsDefault = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAccessibleInterface* iface = Iface(box);
        role = int(iface->role());
        name = iface->text(QAccessible::Name);
        read = iface->text(QAccessible::Value) + '|' + iface->text(QAccessible::Description);
        okIsDefault = Iface(box->button(QMessageBox::Ok))->state().defaultButton;
        if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
            cancelIsDefault = Iface(cancel)->state().defaultButton;
        box->button(QMessageBox::Ok)->click();
    });
    if (question)
        QCOMPARE(Application->MessageBox(text.toStdString(), caption.toStdString(), MB_OKCANCEL), IDOK);
    else
        Application->ShowException(text.toStdString());
    QCOMPARE(role, int(QAccessible::AlertMessage));
    QCOMPARE(name, caption);
    QVERIFY2(read.contains(text), qPrintable(read));
    QVERIFY(okIsDefault);
    QVERIFY(!cancelIsDefault);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
