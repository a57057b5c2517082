// The job list commands: removing and selecting entries, the copy and sort options.
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "ren/ren.h"

#include <QContextMenuEvent>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <algorithm>

// Drives the main form's job list with simulated clicks, keys and direct calls, and checks its
// entries, selection, focus and scroll place. Every test and data row gets its own Fixture from
// init, so it starts with an empty list and default options. Fill and Entries write and read the
// list as plain names, and CtrlClick builds selections as a user would. Two tests replay random
// edits, one against a second list box and one against a vector, with fixed seeds so that a
// failure repeats.
class ListCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture = std::make_unique<Fixture>(); }
    // Destroys the old Fixture before init builds the next, so two never exist at once.
    void cleanup() { fixture.reset(); }

    void removeSelected_data();
    void removeSelected();
    void removingMatchesDeletingOneAtATime();
    void entriesKeepTheirBytesAndPlaceThroughEveryChange();
    void selectAll_data();
    void selectAll();
    void menuOpensFromTheKeyboard_data();
    void menuOpensFromTheKeyboard();
    void sortingOnSortsAndOffKeepsTheOrder();
    void switchingSortingLosesTheSelectionButKeepsThePlace();
    void sortedListPlacesAddedButNotReplacedEntries();
    void copyOptionEnablesRewriteWithoutTouchingItsCheck_data();
    void copyOptionEnablesRewriteWithoutTouchingItsCheck();

private:
    std::unique_ptr<Fixture> fixture;
};

// Adds one entry at a time, so with sorting on each name is placed as it arrives.
static void Fill(const QStringList& names)
{
    for (const QString& name : names)
        Form1->List1->Add(name.toStdString());
}

// For readable names only: bytes that are not valid UTF-8 would not survive the conversion, so the
// random edits below compare Items() directly.
static QStringList Entries()
{
    QStringList entries;
    for (const std::string& item : Form1->List1->Items())
        entries << QString::fromStdString(item);
    return entries;
}

// Ctrl+click on an entry, as the user widens a selection.
static void CtrlClick(int index)
{
    // ItemRect is in the viewport's coordinates, so the click goes to the viewport, and the entry
    // must be scrolled into view to be hit.
    TListBox* list = Form1->List1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(index).center());
}

// Keyboard focus needs an active window, so this comes before setFocus(). A failed wait leaves
// only this helper: it marks the test failed, but the caller goes on.
static void Activate()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void ListCommandsTest::removeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");  // Ctrl+clicked in this order; the last one has the focus
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("focused");  // the entry with the focus frame afterwards
    QTest::addColumn<QString>("by");       // "button", or the Delete key on the job list
    // A focus on a deleted entry moves to the next one that stays. Here b, c and e go and the
    // focus was on e, so it lands on f, now at index 2.
    QTest::newRow("second, third and fifth of six") << QList<int>{1, 2, 4} << QStringList{"a", "d", "f"} << "f" << "button";
    QTest::newRow("Delete: second, third and fifth") << QList<int>{1, 2, 4} << QStringList{"a", "d", "f"} << "f"
                                                     << "Delete";
    // Only the entries and the selection count are compared for this row; the test returns before
    // it reads the focus column.
    QTest::newRow("Delete during a run") << QList<int>{1, 2} << QStringList{"a", "b", "c", "d", "e", "f"} << "c"
                                         << "Delete locked";
    QTest::newRow("every entry") << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{} << "" << "button";
    // Nothing stays after the focused f, so the focus falls back to the last entry left, e. The
    // run at the end below does the same, from d to c.
    QTest::newRow("first and last") << QList<int>{0, 5} << QStringList{"b", "c", "d", "e"} << "e" << "button";
    QTest::newRow("focus on a deleted entry") << QList<int>{0, 4, 2} << QStringList{"b", "d", "f"} << "d" << "button";
    QTest::newRow("a run at the end") << QList<int>{5, 4, 3} << QStringList{"a", "b", "c"} << "c" << "button";
    // The second click on 2 takes c out of the selection but leaves the focus there. With b, d and
    // e deleted, the focus follows c from index 2 to 1.
    QTest::newRow("focus on a staying entry") << QList<int>{3, 1, 2, 4, 2} << QStringList{"a", "c", "f"} << "c" << "button";
    // No click is made, so there is no focus either, and ItemIndex stays negative.
    QTest::newRow("nothing selected") << QList<int>{} << QStringList{"a", "b", "c", "d", "e", "f"} << "" << "button";
}

void ListCommandsTest::removeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, left);
    QFETCH(QString, focused);
    QFETCH(QString, by);
    Fill({"a", "b", "c", "d", "e", "f"});
    // Mirrors how Ctrl+click toggles: a repeated index leaves the selection again, so clicks 3, 1,
    // 2, 4, 2 give three selected entries, not five.
    QSet<int> picked;
    for (int i : selected) {
        CtrlClick(i);
        if (picked.contains(i))
            picked.remove(i);
        else
            picked.insert(i);
    }
    QCOMPARE(Form1->List1->SelCount(), int(picked.size()));

    if (by == "button") {
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
    } else {
        // A run locks "Убрать из списка", and Delete with it.
        Form1->BitBtn1->setEnabled(by != "Delete locked");
        QTest::keyClick(Form1->List1, Qt::Key_Delete);
        // With the button disabled Delete must change nothing, so the entries and the selection
        // are compared with their state before the key.
        if (!Form1->BitBtn1->isEnabled()) {
            QCOMPARE(Entries(), left);
            QCOMPARE(Form1->List1->SelCount(), int(picked.size()));
            return;
        }
    }
    QCOMPARE(Entries(), left);
    QCOMPARE(Form1->List1->SelCount(), 0);
    // Looks at each entry as well as the count, since a stale mark on a moved entry could hide
    // behind a count of 0.
    for (int i = 0; i < Form1->List1->Count(); ++i)
        QVERIFY(!Form1->List1->Selected(i));
    const int focus = Form1->List1->ItemIndex();
    QCOMPARE(focus < 0 ? QString() : QString::fromStdString(Form1->List1->Item(focus)), focused);
    // Removing entries asks no question.
    QVERIFY(fixture->boxes.empty());
}

// The command deletes in one pass; deleting one entry at a time from the
// first must give the same entries, focus and anchor.
void ListCommandsTest::removingMatchesDeletingOneAtATime()
{
    QRandomGenerator random(7);
    TListBox walk(nullptr, "walk", 13);
    // Both lists need the same size, and the second must be shown, so that a click on entry i
    // works alike in each.
    walk.resize(Form1->List1->size());
    walk.show();
    for (int round = 0; round < 300; ++round) {
        // The upper bound is exclusive, so rounds have 0 to 11 entries, and the command also runs
        // on an empty list.
        const int count = random.bounded(0, 12);
        Form1->List1->Clear();
        walk.Clear();
        for (int i = 0; i < count; ++i) {
            Form1->List1->Add('e' + std::to_string(i));
            walk.Add('e' + std::to_string(i));
        }
        // Clicks and Ctrl+clicks set focus, anchor and selection alike in both.
        for (int clicks = random.bounded(0, 6); count > 0 && clicks > 0; --clicks) {
            const int i = random.bounded(count);
            // About one click in three is plain and drops the earlier selection; the others toggle
            // an entry.
            const auto mods = random.bounded(3) == 0 ? Qt::NoModifier : Qt::ControlModifier;
            for (TListBox* list : {Form1->List1, &walk})
                QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->ItemRect(i).center());
        }
        // The reference result. After a deletion the next entry slides into place i, so i advances
        // only past entries that stay: with 0 and 1 selected, both are deleted at index 0. `n`
        // ends the walk once nothing selected is left.
        int n = walk.SelCount();
        for (int i = 0; n > 0 && i < walk.Count();) {
            if (walk.Selected(i)) {
                walk.Delete(i);
                --n;
            } else {
                ++i;
            }
        }
        // Calls the handler directly, so the focus and anchor compared below come from the command
        // alone and not from a mouse click.
        Form1->BitBtn1Click(Form1->BitBtn1);
        QCOMPARE(Form1->List1->Items(), walk.Items());
        QCOMPARE(Form1->List1->ItemIndex(), walk.ItemIndex());
        QCOMPARE(Form1->List1->SelCount(), 0);
        // The anchor shows in where a Shift+click starts its range.
        if (walk.Count() > 0) {
            // The same Shift+click in both lists selects from the anchor to i, so differing
            // anchors would show as differing selections.
            const int i = random.bounded(walk.Count());
            for (TListBox* list : {Form1->List1, &walk})
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, list->ItemRect(i).center());
            for (int k = 0; k < walk.Count(); ++k)
                QCOMPARE(Form1->List1->Selected(k), walk.Selected(k));
        }
    }
}

// Random edits of the job list against a plain vector of strings doing the
// same: every entry must keep its exact bytes and place, whatever its length
// (empty, a few bytes, past a one-byte length, past a megabyte) and however
// often entries are replaced, removed and re-sorted.
void ListCommandsTest::entriesKeepTheirBytesAndPlaceThroughEveryChange()
{
    QRandomGenerator random(13);
    // Letters in both cases give entries that compare equal yet differ in bytes. The bytes above
    // 0x7f mostly form invalid UTF-8, so any conversion on the way would show.
    const char alphabet[] = {'a', 'A', 'b', 'B', '0', '#', '.', '\x7f', '\x80', '\xc3', '\xff'};
    const auto text = [&]() {
        static const int lengths[] = {0, 1, 7, 8, 9, 16, 127, 128, 300};
        // About one text in 80 is 1048579 bytes long, just past a megabyte; the rest pick from the
        // table. The bound 9 is the table's length and must change with it.
        const int length = random.bounded(80) == 0 ? (1 << 20) + 3 : lengths[random.bounded(9)];
        std::string t(size_t(length), 'x');
        for (char& c : t)
            c = alphabet[random.bounded(int(sizeof alphabet))];
        return t;
    };
    // Ignores case, so "a" and "A" are equal here, and the rules for equal entries below decide
    // which comes first.
    const auto less = [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; };
    TListBox* list = Form1->List1;
    std::vector<std::string> model;
    bool sorted = false;
    // upper_bound puts a new entry after its equals: adding "A" to a sorted "a", "B" gives "a",
    // "A", "B". Without sorting it goes to the end.
    const auto add = [&](const std::string& t) {
        model.insert(sorted ? std::upper_bound(model.begin(), model.end(), t, less) : model.end(), t);
    };
    for (int step = 0; step < 600; ++step) {
        // The size before this step's change. The cases below draw indices under n, and skip when
        // the list is empty, as bounded() needs a positive limit.
        const int n = int(model.size());
        switch (random.bounded(9)) {
        case 0:
        case 1: {
            // Often a name equal to another but for case, to test the order of equals.
            std::string t = n > 0 && random.bounded(2) ? model[size_t(random.bounded(n))] : text();
            for (char& c : t)
                if (random.bounded(2) && c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            list->Add(t);
            add(t);
            break;
        }
        case 2:
            if (n > 0) {
                const int i = random.bounded(n);
                const std::string t = text();
                // Replacing never moves an entry, even with sorting on, so the model overwrites in
                // place too.
                list->SetItem(i, t);
                model[size_t(i)] = t;
            }
            break;
        case 3:
            if (n > 0) {
                const int i = random.bounded(n);
                list->Delete(i);
                model.erase(model.begin() + i);
            }
            break;
        case 4: {
            std::vector<std::string> batch;
            // The batch can be empty, and it can repeat entries already in the list, which tests
            // the order of equals in the merge.
            for (int k = random.bounded(6); k > 0; --k)
                batch.push_back(random.bounded(2) && n > 0 ? model[size_t(random.bounded(n))] : text());
            list->AddItems(batch);
            if (!sorted) {
                model.insert(model.end(), batch.begin(), batch.end());
                break;
            }
            // Old entries before equal new ones; a replaced entry may have
            // left the list out of order, so a merge, not a binary search each.
            std::stable_sort(batch.begin(), batch.end(), less);
            std::vector<std::string> merged;
            // On a tie std::merge takes from the first range, which keeps old entries ahead of
            // equal new ones.
            std::merge(model.begin(), model.end(), batch.begin(), batch.end(), std::back_inserter(merged), less);
            model = merged;
            break;
        }
        case 5: {
            std::vector<std::string> batch;
            for (int k = random.bounded(8); k > 0; --k)
                batch.push_back(text());
            // Assign drops the old entries, so the model is replaced whole. With sorting on, equal
            // names keep the order they had in the batch.
            list->Assign(batch);
            if (sorted)
                std::stable_sort(batch.begin(), batch.end(), less);
            model = batch;
            break;
        }
        case 6:
            // Switching on sorts stably what is there; switching off leaves the order as it is, so
            // the model changes only in the first case.
            sorted = !sorted;
            list->SetSorted(sorted);
            if (sorted)
                std::stable_sort(model.begin(), model.end(), less);
            break;
        case 7:
            // Clears only about once in 90 steps, some seven times in the whole test, so that the
            // list has time to grow.
            if (random.bounded(10) == 0) {
                list->Clear();
                model.clear();
            }
            break;
        case 8:
            // Replacing every entry in turn, as a run does.
            for (int i = 0; i < n; ++i) {
                const std::string t = 'r' + std::to_string(step) + "_" + std::to_string(i);
                list->SetItem(i, t);
                model[size_t(i)] = t;
            }
            break;
        }
        // Compared after every step, so a failure points at the edit that caused it and not at a
        // later one.
        QCOMPARE(list->Items(), model);
    }
}

void ListCommandsTest::selectAll_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("selectsAll");
    QTest::newRow("Ctrl+A on the job list") << "List1" << 5 << true;
    QTest::newRow("Ctrl+A on the empty job list") << "List1" << 0 << true;
    QTest::newRow("Ctrl+A in the pattern edit") << "Edit1" << 5 << false;
    QTest::newRow("Ctrl+A on a check box") << "c1" << 5 << false;
    QTest::newRow("Ctrl+A on a button") << "Button2" << 5 << false;
}

void ListCommandsTest::selectAll()
{
    QFETCH(QString, focus);
    QFETCH(int, entries);
    QFETCH(bool, selectsAll);
    for (int i = 0; i < entries; ++i)
        Form1->List1->Add('f' + std::to_string(i));
    // Index 1 needs at least two entries; the rows here have five or none.
    if (entries > 0)
        CtrlClick(1);  // one entry already selected stays selected
    Activate();
    QWidget* w = Form1->findChild<QWidget*>(focus);
    w->setFocus();
    QCOMPARE(QApplication::focusWidget(), w);

    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Where Ctrl+A is not meant for the list, only the entry clicked above remains selected:
    // min(5, 1) is 1. On the empty list both sides are 0.
    QCOMPARE(Form1->List1->SelCount(), selectsAll ? entries : std::min(entries, 1));
    QCOMPARE(Form1->List1->Count(), entries);

    // The popup menu's item works whatever has the focus.
    Form1->N1->trigger();
    QCOMPARE(Form1->List1->SelCount(), entries);
}

void ListCommandsTest::menuOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");  // 0: none
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("request");  // then a keyboard context menu request at the pointer, as X sends for Menu
    // The key opens the menu and the request follows at once; the position check below fails if
    // that request moves the menu to the pointer.
    QTest::newRow("Menu, and X's request at the pointer") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
    QTest::newRow("X's request alone") << 0 << int(Qt::NoModifier) << true;
}

void ListCommandsTest::menuOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, request);
    Fill({"a", "b", "c"});
    Activate();
    Form1->List1->setFocus();
    // With no entry focused yet, Down puts the focus on the first one, whose rectangle the menu
    // position is compared with.
    QTest::keyClick(Form1->List1, Qt::Key_Down);
    if (key)
        QTest::keyClick(Form1->List1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Chosen away from the first entry, so that opening at the pointer cannot be mistaken for
    // opening at the entry.
    const QPoint pointer = Form1->List1->mapToGlobal(QPoint(150, 120));
    if (request) {
        QContextMenuEvent fromX(QContextMenuEvent::Keyboard, QPoint(150, 120), pointer);
        QApplication::sendEvent(Form1->List1, &fromX);
    }
    // Waits in the event loop, since the menu need not be visible as soon as the event has been
    // sent.
    QTRY_VERIFY(Form1->PopupMenu1->isVisible());
    // It unrolls at the focused entry, its first item lit, so Enter chooses "Выбрать все".
    const QRect row = Form1->List1->ItemRect(0);
    QCOMPARE(Form1->PopupMenu1->pos(), Form1->List1->viewport()->mapToGlobal(row.bottomLeft()));
    QCOMPARE(Form1->PopupMenu1->activeAction(), static_cast<QAction*>(Form1->N1));
    QTest::keyClick(Form1->PopupMenu1, Qt::Key_Return);
    QTRY_VERIFY(!Form1->PopupMenu1->isVisible());
    // Enter ran the lit item, and all three entries are now selected.
    QCOMPARE(Form1->List1->SelCount(), 3);

    // A right-click still opens it where the pointer is.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 30), Form1->List1->viewport()->mapToGlobal(QPoint(20, 30)));
    QApplication::sendEvent(Form1->List1->viewport(), &click);
    QTRY_VERIFY(Form1->PopupMenu1->isVisible());
    QCOMPARE(Form1->PopupMenu1->pos(), Form1->List1->viewport()->mapToGlobal(QPoint(20, 30)));
    Form1->PopupMenu1->close();
}

void ListCommandsTest::sortingOnSortsAndOffKeepsTheOrder()
{
    Fill({"f2.jpg", "f10.jpg", "F1.jpg"});
    QTest::mouseClick(Form1->c5, Qt::LeftButton);
    QVERIFY(Form1->c5->Checked());
    QVERIFY(Form1->List1->Sorted());
    // Case is ignored and digits compare as characters, not as numbers: "f10" comes before "f2"
    // because '1' is below '2'.
    QCOMPARE(Entries(), (QStringList{"F1.jpg", "f10.jpg", "f2.jpg"}));

    QTest::mouseClick(Form1->c5, Qt::LeftButton);
    QVERIFY(!Form1->List1->Sorted());
    QCOMPARE(Entries(), (QStringList{"F1.jpg", "f10.jpg", "f2.jpg"}));
    // With sorting off a new entry goes to the end, although the others still stand in sorted
    // order.
    Form1->List1->Add("a.jpg");
    QCOMPARE(Entries(), (QStringList{"F1.jpg", "f10.jpg", "f2.jpg", "a.jpg"}));

    // Setting the box in code counts as a change too.
    Form1->c5->SetChecked(true);
    QCOMPARE(Entries(), (QStringList{"a.jpg", "F1.jpg", "f10.jpg", "f2.jpg"}));
}

void ListCommandsTest::switchingSortingLosesTheSelectionButKeepsThePlace()
{
    // Added from n40 down to n1, so that sorting really has to move entries.
    for (int i = 40; i > 0; --i)
        Form1->List1->Add('n' + std::to_string(i));
    Form1->List1->SetTopIndex(12);
    CtrlClick(14);
    CtrlClick(16);
    QCOMPARE(Form1->List1->SelCount(), 2);
    QCOMPARE(Form1->List1->ItemIndex(), 16);
    QCOMPARE(Form1->List1->TopIndex(), 12);

    for (bool on : {true, false}) {
        QTest::mouseClick(Form1->c5, Qt::LeftButton);
        QCOMPARE(Form1->List1->Sorted(), on);
        QCOMPARE(Form1->List1->SelCount(), 0);
        // The focus and scroll place are kept by index, not by entry: row 12 at the top shows n28
        // before sorting and n20 after it.
        QCOMPARE(Form1->List1->ItemIndex(), 16);
        QCOMPARE(Form1->List1->TopIndex(), 12);
        QCOMPARE(Form1->List1->Count(), 40);
    }
    // Sorting is off again by now, yet the sorted order stays, with n10 straight after n1.
    QCOMPARE(Form1->List1->Item(0), std::string("n1"));
    QCOMPARE(Form1->List1->Item(1), std::string("n10"));
}

void ListCommandsTest::sortedListPlacesAddedButNotReplacedEntries()
{
    Form1->c5->SetChecked(true);
    Fill({"c", "a", "b"});
    QCOMPARE(Entries(), (QStringList{"a", "b", "c"}));
    // Only added entries are placed; a replaced one keeps its index, so "z" stays first in a
    // sorted list.
    Form1->List1->SetItem(0, "z");
    QCOMPARE(Entries(), (QStringList{"z", "b", "c"}));
    // A repeat of the same setting does not rebuild.
    Form1->List1->SetSorted(true);
    // Had the repeated setting sorted again, "z" would have moved to the end.
    QCOMPARE(Entries(), (QStringList{"z", "b", "c"}));
    // Only switching off and on sorts again.
    Form1->c5->SetChecked(false);
    Form1->c5->SetChecked(true);
    QCOMPARE(Entries(), (QStringList{"b", "c", "z"}));
}

void ListCommandsTest::copyOptionEnablesRewriteWithoutTouchingItsCheck_data()
{
    QTest::addColumn<bool>("rewriteChecked");
    QTest::newRow("Переписать unchecked") << false;
    QTest::newRow("Переписать checked") << true;
}

void ListCommandsTest::copyOptionEnablesRewriteWithoutTouchingItsCheck()
{
    QFETCH(bool, rewriteChecked);
    // Rewriting is offered only while c3 is on, and c3 starts off.
    QVERIFY(!Form1->c4->isEnabled());
    // Setting the check in code works on a disabled box too, which lets both rows start from a
    // known state.
    Form1->c4->SetChecked(rewriteChecked);

    QTest::mouseClick(Form1->c3, Qt::LeftButton);
    QVERIFY(Form1->c3->Checked());
    QVERIFY(Form1->c4->isEnabled());
    QCOMPARE(Form1->c4->Checked(), rewriteChecked);

    // The user can change c4 only while it is enabled.
    QTest::mouseClick(Form1->c4, Qt::LeftButton);
    QCOMPARE(Form1->c4->Checked(), !rewriteChecked);

    QTest::mouseClick(Form1->c3, Qt::LeftButton);
    QVERIFY(!Form1->c4->isEnabled());
    // Switching c3 off greys c4 but keeps the user's choice, so it is still there when c3 is
    // switched on again.
    QCOMPARE(Form1->c4->Checked(), !rewriteChecked);
    // A click on a disabled box does nothing, so the check keeps its value.
    QTest::mouseClick(Form1->c4, Qt::LeftButton);
    QCOMPARE(Form1->c4->Checked(), !rewriteChecked);
}

QTEST_MAIN(ListCommandsTest)
#include "tst_list_commands.moc"
