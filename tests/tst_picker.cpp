// The picker window: its controls, the drive combo, the directory and file
// lists on temporary drives, adding files to the job list, and its keys.
#include "support/controls_table.h"
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "engine/drives.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "ren/rename_run.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTest>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Names = std::vector<std::string>;

// Every test drives the real picker, Form2, with simulated clicks and keys, then reads back its
// lists, the job list on Form1, the process's current directory and the message boxes the fixture
// recorded. The helpers below address list rows by their text and controls by their object names,
// so a test depends on neither row numbers nor pixel positions. Expected paths are built from
// Root(), as the temporary drives have different roots from run to run.
class PickerTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and again before each data row, so no row sees files, selections or
    // job entries left by another.
    void init();
    // Called after a failed row too, so the fixture is gone before init builds the next one.
    void cleanup() { fixture.reset(); }

    void controls_data();
    void controls();
    void look_data();
    void look();
    void overlapsAreDrawnAsDesigned();
    void startsShrunkWithItsButtonsAndMenus();
    void tabFollowsTheTabOrder();
    void listsShowTheStartDirectory();
    void openedDriveListIsLimeOnBlack();
    void addingTheSelection_data();
    void addingTheSelection();
    void enterAddsTheSelection_data();
    void enterAddsTheSelection();
    void doubleClickOnAFileAddsIt();
    void doubleClickInTheDirectoryListEnters_data();
    void doubleClickInTheDirectoryListEnters();
    void addingFromAnotherFolder();
    void driveThatIsNotReady_data();
    void driveThatIsNotReady();
    void anotherReadyDriveShowsItsCurrentDirectory();
    void menuKeys_data();
    void menuKeys();
    void equalDirectoryKeepsTheFileList();
    void folderOrder_data();
    void folderOrder();
    void comboFollowsTheDirectoryOntoAnotherDrive();
    void waysOut_data();
    void waysOut();
    void directoryRemovedUnderThePicker_data();
    void directoryRemovedUnderThePicker();
    void nameThatIsNotUtf8ReachesTheJobListAsItsBytes();
    void mountsBecomeDrives();

private:
    // Held by pointer so that a test can drop it and build another in mid-run, as
    // startsShrunkWithItsButtonsAndMenus does.
    std::unique_ptr<Fixture> fixture;
};

// Returns void because QVERIFY2 leaves the function it stands in with a plain return. A failure is
// recorded against the running test, but the caller carries on after the call.
static void MakeFile(const std::string& path)
{
    // O_EXCL turns a name that already exists into a failure. The path goes to open() as raw
    // bytes, which folderOrder and the test of a name that is not UTF-8 depend on.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY2(fd >= 0, path.c_str());
    close(fd);
}

static void MakeDir(const std::string& path)
{
    QVERIFY2(mkdir(path.c_str(), 0755) == 0, path.c_str());
}

// c:  .cfg/  sub/ (s1.jpg)  .hidden  a.txt  B.txt  f10.jpg  f2.jpg
// d:  dsub/  d1.jpg
// e:  not ready
void PickerTest::init()
{
    // The files are made through f because the fixture member is not assigned until make_unique
    // returns. They are created in an order unlike the listed one, so a correct listing has to
    // come from sorting.
    fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary, [](Fixture& f) {
        const std::string c = f.DriveRoot('c'), d = f.DriveRoot('d');
        for (const char* name : {"f2.jpg", "f10.jpg", "B.txt", "a.txt", ".hidden"})
            MakeFile(c + "/" + name);
        MakeDir(c + "/sub");
        MakeDir(c + "/.cfg");
        MakeFile(c + "/sub/s1.jpg");
        MakeDir(d + "/dsub");
        MakeFile(d + "/d1.jpg");
    });
    // The slide would open it; here it is just given its design size.
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    // Key presses, focus changes and shortcuts need an active window; without the wait,
    // QApplication::focusWidget() could still be null when a test asks for it.
    QApplication::setActiveWindow(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
}

// Asks the program's own drive lookup, so expected paths are spelled as the picker spells them. A
// letter without a drive gives an empty string.
static std::string Root(char letter)
{
    std::string path;
    TDriveInfo d;
    if (FindDrive(letter, d))
        path = d.root;
    return path;
}

// Returns a copy, which lets a test keep the rows from before an action and compare them
// afterwards.
static Names ItemsOf(const TCustomListBox* list)
{
    return list->Items();
}

// Collects in list order, not in the order of the clicks: f2, f10 and a.txt selected in that order
// come back as a.txt, f10, f2.
static Names SelectedOf(const TCustomListBox* list)
{
    Names names;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Selected(i))
            names.push_back(list->Item(i));
    return names;
}

// Compares exact bytes, so case counts, and finds the first of equal entries. Gives -1 when the
// text is not in the list.
static int IndexOf(const TCustomListBox* list, const std::string& text)
{
    const Names& items = list->Items();
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : int(it - items.begin());
}

// The rectangle is in viewport coordinates, so the clicks below go to list->viewport() and not to
// the list itself.
static QPoint RowCentre(TCustomListBox* list, int index)
{
    return list->ItemRect(index).center();
}

// Ctrl adds the row to what is already selected, so several calls build up a multiple selection; a
// plain click would leave just the row clicked.
static void CtrlClick(TCustomListBox* list, const std::string& text)
{
    const int index = IndexOf(list, text);
    QVERIFY2(index >= 0, text.c_str());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(list, index));
}

// The first click carries no modifier, so it replaces the selection with this row before the
// double-click arrives. Rows selected earlier are therefore not acted upon.
static void DoubleClick(TCustomListBox* list, const std::string& text)
{
    const int index = IndexOf(list, text);
    QVERIFY2(index >= 0, text.c_str());
    // As the window system delivers one: a press and release, then the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, index));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(list, index));
}

// Gives null when no child has this object name. The names in the data tables must match the
// controls letter for letter, as the tests use the result directly.
static QWidget* PickerControl(const QString& name)
{
    return Form2->findChild<QWidget*>(name);
}

// The columns have to exist before the first row is added. Positions are left, top, width and
// height within the window.
void PickerTest::controls_data()
{
    AddControlColumns();
    AddControlRow("Shape1", "TShape", {0, 0, 417, 193}, "");
    AddControlRow("dir1", "TDirectoryListBox", {232, 8, 177, 137}, "");
    AddControlRow("File1", "TFileListBox", {8, 8, 225, 137}, "");
    AddControlRow("BitBtn1", "TBitBtn", {8, 144, 225, 25}, "Добавить в список");
    AddControlRow("drive1", "TDriveComboBox", {232, 144, 177, 19}, "c: [SYSTEM]");
    // A top of 200 lies below the window's height of 193, so this button exists and can be
    // triggered but is not seen. It is also the window's cancel button.
    AddControlRow("Button1", "TButton", {0, 200, 75, 25}, "Якобы выход");
    AddControlRow("CheckBox1", "TCheckBox", {232, 164, 105, 17}, "Чистить список");
}

void PickerTest::controls()
{
    CheckControlRow(Form2);
}

void PickerTest::look_data()
{
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QRect>("textArea");    // within the control, clear of frames and pictures
    // Subtracted from the width and height of the control's picture: for dir1, 177 by 137 pixels,
    // (10, 10) means the pixel at (167, 127).
    QTest::addColumn<QPoint>("blankSpot");  // from the bottom-right corner
    const QColor lime(0, 255, 0), black(Qt::black);
    QTest::newRow("dir1") << lime << black << QRect(24, 3, 150, 130) << QPoint(10, 10);
    QTest::newRow("File1") << lime << black << QRect(3, 3, 219, 130) << QPoint(10, 10);
    QTest::newRow("drive1") << lime << black << QRect(24, 3, 120, 13) << QPoint(60, 9);
    QTest::newRow("CheckBox1") << lime << black << QRect(18, 0, 87, 17) << QPoint(2, 16);
    // Left of the picture, whose outline is black too.
    QTest::newRow("BitBtn1") << black << QColor() << QRect(4, 4, 140, 17) << QPoint(20, 12);
}

// What a user sees of each control on the window: its text colour on its
// background, and the window's 11-pixel font.
void PickerTest::look()
{
    QFETCH(QColor, textColour);
    QFETCH(QColor, background);
    QFETCH(QRect, textArea);
    QFETCH(QPoint, blankSpot);
    // The row's name doubles as the control's object name, so renaming a row changes which control
    // is examined.
    QWidget* w = PickerControl(QString::fromLatin1(QTest::currentDataTag()));
    // The window is grabbed, not the control alone, so that the picture includes whatever
    // neighbours draw over it. Its origin is the control's top-left corner, which the text area is
    // measured from.
    const QImage shot = Form2->grab(w->geometry()).toImage();
    // Allows each channel to be off by up to 79, as smoothed letter edges are. Against lime (0,
    // 255, 0), a pixel of (60, 200, 60) counts as text, while black is 255 off in green and does
    // not.
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 80 && std::abs(a.green() - b.green()) < 80 &&
               std::abs(a.blue() - b.blue()) < 80;
    };
    int text = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y)
        for (int x = textArea.left(); x <= textArea.right(); ++x)
            text += near(shot.pixelColor(x, y), textColour);
    QVERIFY2(text > 20, "no text in its colour");
    const QColor blank = shot.pixelColor(shot.width() - blankSpot.x(), shot.height() - blankSpot.y());
    // A row with a default-constructed QColor, as BitBtn1 has, names no exact background, because
    // the button face comes from the system's style; only its lightness is checked.
    if (background.isValid())
        QCOMPARE(blank, background);
    else  // the system's button face: light, not the window's black
        QVERIFY2(blank.lightness() > 150, qPrintable(blank.name()));
    // family() gives the name the font was asked for, so this holds on a machine where another
    // font is substituted for it.
    QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w->font().pixelSize(), 11);
}

// Where controls overlap, by a pixel at their edges, the one that shows is the
// one the window was designed with.
void PickerTest::overlapsAreDrawnAsDesigned()
{
    // The overlaps follow from the positions in controls_data. File1 starts at 8 and is 225 wide,
    // so its last column is 232, where dir1 begins; both end at row 144, where BitBtn1 and drive1
    // begin. Moving a control by one pixel can add or remove an entry here.
    const QStringList expected = {
        "BitBtn1 over dir1, File1",
        "CheckBox1 over BitBtn1",
        "drive1 over BitBtn1, dir1, File1",
        "File1 over dir1",
    };
    QCOMPARE(Overlaps(Form2, Form2->Shape1), expected);
}

void PickerTest::startsShrunkWithItsButtonsAndMenus()
{
    // Enter goes to the default button and Esc to the cancel button, which enterAddsTheSelection
    // and waysOut rely on. The casts are there because QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(Form2->DefaultButton, static_cast<QAbstractButton*>(Form2->BitBtn1));
    QCOMPARE(Form2->CancelButton, static_cast<QAbstractButton*>(Form2->Button1));
    QVERIFY(!Form2->CheckBox1->Checked());
    QCOMPARE(Form2->N1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    // This shortcut and the next are both F5. Which list is reread depends on the one that has the
    // focus, as menuKeys checks.
    QCOMPARE(Form2->N2->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(Form2->N3->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(Form2->N1->text(), QStringLiteral("Выбрать все"));
    QCOMPARE(Form2->N2->text(), QStringLiteral("Обновить"));
    QCOMPARE(Form2->PopupMenu1->Owner(), static_cast<QWidget*>(Form2->File1));
    QCOMPARE(Form2->PopupMenu2->Owner(), static_cast<QWidget*>(Form2->dir1));

    // Without the slide the window is created and stays 0 x 0.
    fixture.reset();
    // The old fixture is dropped in a step of its own; assignment alone would build the second
    // while the first still existed. Since init's SetBounds is not repeated, the window keeps the
    // size it was created with.
    fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary);
    QCOMPARE(Form2->Width(), 0);
    QCOMPARE(Form2->Height(), 0);
}

void PickerTest::tabFollowsTheTabOrder()
{
    Form2->dir1->setFocus();
    QStringList order;
    // The name is noted before Tab is pressed, so the list begins with dir1. Five presses go
    // through five stops, and the last one must bring the focus back to the start.
    for (int i = 0; i < 5; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The unseen "Якобы выход" is no stop: the focus would vanish there.
    QCOMPARE(order, QStringList({"dir1", "File1", "BitBtn1", "drive1", "CheckBox1"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->dir1));
}

void PickerTest::listsShowTheStartDirectory()
{
    // Hidden files are listed, subdirectories are not; f10 before f2.
    QCOMPARE(ItemsOf(Form2->File1), Names({".hidden", "a.txt", "B.txt", "f10.jpg", "f2.jpg"}));
    QCOMPARE(Form2->File1->Directory(), Root('c'));
    // The first row is the drive's root itself, followed by its subdirectories, hidden ones
    // included. Being in the root, the picker marks row 0.
    QCOMPARE(ItemsOf(Form2->dir1), Names({Root('c'), ".cfg", "sub"}));
    QCOMPARE(Form2->dir1->Directory(), Root('c'));
    QCOMPARE(Form2->dir1->ItemIndex(), 0);
    QCOMPARE(Form2->drive1->Drive(), 'c');
    // The count includes e:, which is listed although it is not ready.
    QCOMPARE(Form2->drive1->count(), 3);
    QCOMPARE(Form2->drive1->itemText(1), QStringLiteral("d:"));
    // The process's own current directory moves along with the lists, so the bare names in them
    // can be opened as they are.
    QCOMPARE(CurrentDirectory(), Root('c'));
}

void PickerTest::openedDriveListIsLimeOnBlack()
{
    QComboBox* combo = Form2->drive1;
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The popup may not be on screen as soon as showPopup() returns; this keeps handling events
    // until it is.
    QTRY_VERIFY(list->isVisible());
    const QImage shot = list->viewport()->grab().toImage();
    // The entry that is not highlighted, right of its picture.
    const QRect row = list->visualRect(list->model()->index(1, 0)).adjusted(combo->iconSize().width() + 8, 0, 0, 0);
    // A pixel counts as light only if all three channels exceed 150, as on a white or grey
    // background. Lime has too little red and blue for that, so the two counts do not mix.
    int lime = 0, light = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            lime += c.green() > 150 && c.red() < 100 && c.blue() < 100;
            light += c.red() > 150 && c.green() > 150 && c.blue() > 150;
        }
    // Closed before the checks, because a failing one returns at once and would leave the popup
    // open.
    combo->hidePopup();
    QVERIFY2(lime > 5, "no lime text");
    QCOMPARE(light, 0);
}

void PickerTest::addingTheSelection_data()
{
    // The job list starts with "F10.jpg" and "zz", and the same three files are then added twice.
    // Duplicates are expected, and case is ignored in the sorted order, where "F10.jpg" and
    // "f10.jpg" are equal.
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<Names>("expected");
    QTest::newRow("unsorted job list")
        << false << Names({"F10.jpg", "zz", "a.txt", "f10.jpg", "f2.jpg", "a.txt", "f10.jpg", "f2.jpg"});
    // Each added name goes after the entries equal to it, F10.jpg included.
    QTest::newRow("sorted job list")
        << true << Names({"a.txt", "a.txt", "F10.jpg", "f10.jpg", "f10.jpg", "f2.jpg", "f2.jpg", "zz"});
}

void PickerTest::addingTheSelection()
{
    QFETCH(bool, sorted);
    QFETCH(Names, expected);
    TListBox* jobs = Form1->List1;
    jobs->SetSorted(sorted);
    // The folder has to be the one the picker shows, or the adding below would be refused as
    // coming from elsewhere.
    QVERIFY(TheJob().Add(Form2->Folder(), {"F10.jpg", "zz"}));
    // In the sorted list "zz" moves from row 1 to row 7 as names are put in before it. The
    // selection has to move with the entry and not stay with the row number.
    jobs->SetSelected(IndexOf(jobs, "zz"), true);

    // Selected against the file list's order.
    CtrlClick(Form2->File1, "f2.jpg");
    CtrlClick(Form2->File1, "f10.jpg");
    CtrlClick(Form2->File1, "a.txt");
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    // Works a second time because adding leaves the selection in the file list as it was.
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);

    QCOMPARE(ItemsOf(jobs), expected);
    QCOMPARE(SelectedOf(jobs), Names({"zz"}));
    QCOMPARE(SelectedOf(Form2->File1), Names({"a.txt", "f10.jpg", "f2.jpg"}));
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::enterAddsTheSelection_data()
{
    // dir1 has no row: Enter opens a folder there, which doubleClickInTheDirectoryListEnters
    // covers.
    QTest::addColumn<QString>("focus");
    for (const char* name : {"File1", "drive1", "CheckBox1", "BitBtn1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void PickerTest::enterAddsTheSelection()
{
    QFETCH(QString, focus);
    CtrlClick(Form2->File1, "f2.jpg");
    CtrlClick(Form2->File1, "B.txt");
    QWidget* w = PickerControl(focus);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);

    QCOMPARE(ItemsOf(Form1->List1), Names({"B.txt", "f2.jpg"}));
    // Adding must not move the picker, whichever control had the focus when Enter was pressed.
    QCOMPARE(Form2->dir1->Directory(), Root('c'));
    QCOMPARE(CurrentDirectory(), Root('c'));
}

void PickerTest::doubleClickOnAFileAddsIt()
{
    CtrlClick(Form2->File1, "a.txt");
    // "a.txt" is selected beforehand but must not be added, as the first click of the pair leaves
    // "f10.jpg" alone selected.
    DoubleClick(Form2->File1, "f10.jpg");
    QCOMPARE(ItemsOf(Form1->List1), Names({"f10.jpg"}));

    // The second click of a double-click may land on the next row: that row is added.
    const int first = IndexOf(Form2->File1, "f10.jpg");
    QTest::mouseClick(Form2->File1->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(Form2->File1, first));
    // "f10.jpg" is next to last in the list, so a following row, "f2.jpg", exists. It is expected
    // although the first click went to the row above.
    QTest::mouseDClick(Form2->File1->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(Form2->File1, first + 1));
    QCOMPARE(ItemsOf(Form1->List1), Names({"f10.jpg", Form2->File1->Item(first + 1)}));
}

void PickerTest::doubleClickInTheDirectoryListEnters_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("double-click") << false;
    QTest::newRow("arrow and Enter") << true;
}

void PickerTest::doubleClickInTheDirectoryListEnters()
{
    QFETCH(bool, byKeys);
    CtrlClick(Form2->File1, "a.txt");
    if (byKeys) {
        Form2->dir1->setFocus();
        // The rows are the root, ".cfg" and "sub", so End lands on "sub".
        QTest::keyClick(Form2->dir1, Qt::Key_End);
        QTest::keyClick(Form2->dir1, Qt::Key_Return);
        // Enter in the folder list opens the folder and adds nothing.
        QCOMPARE(Form1->List1->Count(), 0);
    } else {
        DoubleClick(Form2->dir1, "sub");
    }
    const std::string sub = Root('c') + "/sub";
    QCOMPARE(Form2->dir1->Directory(), sub);
    // Inside a folder the list shows the way down from the root and no siblings, so ".cfg" is gone
    // and the open folder is row 1.
    QCOMPARE(ItemsOf(Form2->dir1), Names({Root('c'), "sub"}));
    QCOMPARE(Form2->dir1->ItemIndex(), 1);
    QCOMPARE(ItemsOf(Form2->File1), Names({"s1.jpg"}));
    QCOMPARE(SelectedOf(Form2->File1), Names{});
    QCOMPARE(CurrentDirectory(), sub);

    // Up again through the root's entry.
    if (byKeys) {
        QTest::keyClick(Form2->dir1, Qt::Key_Home);
        // Return and the keypad's Enter are different keys to Qt; the way down uses one and the
        // way up the other.
        QTest::keyClick(Form2->dir1, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        DoubleClick(Form2->dir1, Root('c'));
    }
    QCOMPARE(Form2->dir1->Directory(), Root('c'));
    QCOMPARE(Form2->File1->Count(), 5);
    QCOMPARE(CurrentDirectory(), Root('c'));
    QVERIFY(fixture->boxes.empty());
}

// The job list takes files of one folder: while it holds entries of another,
// adding is refused with the box a drop of such files gets. Emptied, it takes
// the folder shown.
void PickerTest::addingFromAnotherFolder()
{
    CtrlClick(Form2->File1, "f2.jpg");
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    DoubleClick(Form2->dir1, "sub");
    CtrlClick(Form2->File1, "s1.jpg");
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    // A double-click takes the same check as the button, so each attempt is refused with a box of
    // its own, two in all.
    DoubleClick(Form2->File1, "s1.jpg");

    QCOMPARE(ItemsOf(Form1->List1), Names({"f2.jpg"}));
    QCOMPARE(fixture->boxes.size(), size_t(2));
    for (const BoxRequest& box : fixture->boxes) {
        QCOMPARE(box.caption, std::string("Moraven"));
        QCOMPARE(QString::fromStdString(box.text),
                 QStringLiteral("Не добавлены в список:\n%1/sub/s1.jpg — в другой папке\n\nВ списке файлы одной папки, "
                                "сейчас это «%1». Чтобы собрать список из другой, сначала уберите из него все файлы "
                                "(«Выбрать все», затем «Убрать из списка»).")
                     .arg(QString::fromStdString(Root('c'))));
    }
    // Folder() can be unset, so it is tested before Is() is called on it. The refused attempts
    // must leave the job's folder as it was.
    QVERIFY(TheJob().Folder() && TheJob().Folder()->Is(Root('c')));

    // "Убрать из списка" with every entry selected.
    Form1->List1->SelectAll();
    // This is the main window's BitBtn1, not the picker's button of the same name.
    QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
    QCOMPARE(Form1->List1->Count(), 0);
    // "s1.jpg" is still selected from the refused attempts, so the same click now succeeds, and
    // the count of boxes below stays at two.
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    QCOMPARE(ItemsOf(Form1->List1), Names({"s1.jpg"}));
    QCOMPARE(fixture->boxes.size(), size_t(2));
    QVERIFY(TheJob().Folder() && TheJob().Folder()->Is(Root('c') + "/sub"));
}

void PickerTest::driveThatIsNotReady_data()
{
    QTest::addColumn<char>("letter");
    // With the keyboard, the letter is not used: End goes to the last entry of the combo, which is
    // e:.
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("chosen in the combo") << 'e' << true;
    QTest::newRow("set in code, as the settings do") << 'E' << false;
    QTest::newRow("a letter without a drive") << 'q' << false;
}

void PickerTest::driveThatIsNotReady()
{
    QFETCH(char, letter);
    QFETCH(bool, byKeyboard);
    // Starting in a subfolder shows that a refused change keeps the exact directory; in the root,
    // a fall back to the root would look the same.
    DoubleClick(Form2->dir1, "sub");
    CtrlClick(Form2->File1, "s1.jpg");
    const Names dirs = ItemsOf(Form2->dir1);
    const QString comboText = Form2->drive1->currentText();

    if (byKeyboard) {
        Form2->drive1->setFocus();
        QTest::keyClick(Form2->drive1, Qt::Key_End);
    } else {
        Form2->drive1->SetDrive(letter);
    }

    // The combo must return to its old entry as well, or it would name a drive whose files are not
    // the ones shown. No box appears.
    QCOMPARE(Form2->drive1->Drive(), 'c');
    QCOMPARE(Form2->drive1->currentText(), comboText);
    QCOMPARE(ItemsOf(Form2->dir1), dirs);
    QCOMPARE(Form2->dir1->Directory(), Root('c') + "/sub");
    QCOMPARE(ItemsOf(Form2->File1), Names({"s1.jpg"}));
    QCOMPARE(SelectedOf(Form2->File1), Names({"s1.jpg"}));
    QCOMPARE(CurrentDirectory(), Root('c') + "/sub");
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::anotherReadyDriveShowsItsCurrentDirectory()
{
    QComboBox* combo = Form2->drive1;
    combo->setFocus();
    // The combo changes drive on the arrow key itself, without Enter. Its order is c, d, e, so one
    // press reaches d.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(Form2->drive1->Drive(), 'd');
    QCOMPARE(Form2->dir1->Directory(), Root('d'));
    QCOMPARE(ItemsOf(Form2->dir1), Names({Root('d'), "dsub"}));
    QCOMPARE(ItemsOf(Form2->File1), Names({"d1.jpg"}));
    QCOMPARE(CurrentDirectory(), Root('d'));

    // Each drive keeps the directory last shown on it.
    DoubleClick(Form2->dir1, "dsub");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(Form2->dir1->Directory(), Root('c'));
    QCOMPARE(CurrentDirectory(), Root('c'));
    // d: opens in "dsub", where it was left, and c: opened in its root for the same reason.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(Form2->dir1->Directory(), Root('d') + "/dsub");
    QCOMPARE(CurrentDirectory(), Root('d') + "/dsub");
    QCOMPARE(Form2->File1->Count(), 0);

    // When that directory is gone, the drive opens at its root.
    QTest::keyClick(combo, Qt::Key_Up);
    // The picker has gone back to c: first, so the loss of "dsub" comes to light only on return.
    // The drive then falls back to its root without a message.
    QVERIFY(rmdir((Root('d') + "/dsub").c_str()) == 0);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(Form2->drive1->Drive(), 'd');
    QCOMPARE(Form2->dir1->Directory(), Root('d'));
    QCOMPARE(ItemsOf(Form2->File1), Names({"d1.jpg"}));
    QCOMPARE(CurrentDirectory(), Root('d'));
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::menuKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // The modifiers are kept as int, with 0 for none, and turned back into Qt's flag type when the
    // key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fileListReread");
    QTest::addColumn<bool>("dirListReread");
    QTest::addColumn<bool>("allSelected");
    QTest::newRow("F5 in the file list") << "File1" << int(Qt::Key_F5) << 0 << true << false << false;
    QTest::newRow("F5 in the directory list") << "dir1" << int(Qt::Key_F5) << 0 << false << true << false;
    // The F5 rows for the other controls expect nothing to be reread, so the shortcut must not act
    // for the window as a whole.
    QTest::newRow("F5 on the drive combo") << "drive1" << int(Qt::Key_F5) << 0 << false << false << false;
    QTest::newRow("F5 on the check box") << "CheckBox1" << int(Qt::Key_F5) << 0 << false << false << false;
    QTest::newRow("F5 on the button") << "BitBtn1" << int(Qt::Key_F5) << 0 << false << false << false;
    QTest::newRow("Ctrl+A in the file list") << "File1" << int(Qt::Key_A) << int(Qt::ControlModifier) << false << false << true;
    QTest::newRow("Ctrl+A in the directory list") << "dir1" << int(Qt::Key_A) << int(Qt::ControlModifier) << false << false << false;
}

void PickerTest::menuKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fileListReread);
    QFETCH(bool, dirListReread);
    QFETCH(bool, allSelected);
    CtrlClick(Form2->File1, "a.txt");
    // Changes the lists do not know of yet, and a current directory elsewhere.
    const std::string c = Root('c');
    MakeFile(c + "/new.jpg");
    MakeDir(c + "/newdir");
    // Moving the process elsewhere makes a side effect visible: rereading the file list sets the
    // current directory back to the folder shown, while rereading the directory list does not.
    QVERIFY(chdir("/") == 0);

    QWidget* w = PickerControl(focus);
    w->setFocus();
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const Names oldFiles = {".hidden", "a.txt", "B.txt", "f10.jpg", "f2.jpg"};
    const Names newFiles = {".hidden", "a.txt", "B.txt", "f10.jpg", "f2.jpg", "new.jpg"};
    QCOMPARE(ItemsOf(Form2->File1), fileListReread ? newFiles : oldFiles);
    // Select-all covers the rows the list holds, so "new.jpg" is missing from it. Rereading the
    // file list clears the selection; any other key in the table leaves "a.txt" selected.
    if (allSelected)
        QCOMPARE(SelectedOf(Form2->File1), oldFiles);
    else
        QCOMPARE(SelectedOf(Form2->File1), fileListReread ? Names{} : Names({"a.txt"}));
    QCOMPARE(ItemsOf(Form2->dir1), dirListReread ? Names({c, ".cfg", "newdir", "sub"}) : Names({c, ".cfg", "sub"}));
    QCOMPARE(CurrentDirectory(), fileListReread ? c : std::string("/"));
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::equalDirectoryKeepsTheFileList()
{
    CtrlClick(Form2->File1, "a.txt");
    MakeFile(Root('c') + "/new.jpg");
    // A trailing slash and "sub/.." name the folder already shown. Were it read again, "new.jpg"
    // would make six rows and the selection would be lost.
    Form2->File1->SetDirectory(Root('c') + "/");
    Form2->File1->SetDirectory(Root('c') + "/sub/..");
    QCOMPARE(Form2->File1->Count(), 5);
    QCOMPARE(SelectedOf(Form2->File1), Names({"a.txt"}));

    // A different case is a different directory here.
    MakeDir(Root('c') + "/SUB");
    // Set on the directory list and checked on the file list, which has to follow it.
    Form2->dir1->SetDirectory(Root('c') + "/SUB");
    QCOMPARE(Form2->File1->Directory(), Root('c') + "/SUB");
    QCOMPARE(Form2->File1->Count(), 0);
}

// The file list and a sorted job list order names alike, one byte at a time
// with only the ASCII letters folded, however much of a name two share.
void PickerTest::folderOrder_data()
{
    QTest::addColumn<Names>("expected");
    // The ninth byte decides: '.' comes before '0', and '0' before the letters, which compare as
    // a, b, c whatever their case.
    QTest::newRow("alike for more than eight bytes")
        << Names({"shot0001.png", "shot00010.png", "SHOT0001A.png", "shot0001b.png", "Shot0001c"});
    // Shows that letters are folded to lower case. '_' is 0x5F, below 'a' at 0x61 but above 'A' at
    // 0x41, so folding to upper case would put "_" last.
    QTest::newRow("shorter than eight bytes") << Names({"_", "A", "a0", "ab", "B", "b0"});
    QTest::newRow("bytes above ASCII after every letter")
        << Names({"Zed", "zeta", "Z\x7f", "\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9", "\xff"});
    QTest::newRow("alike for two hundred bytes")
        << Names({std::string(200, 'X') + "0", std::string(200, 'x') + "1", std::string(200, 'X') + "2"});
}

void PickerTest::folderOrder()
{
    QFETCH(Names, expected);
    const std::string folder = Root('c') + "/order";
    MakeDir(folder);
    // Created in reverse, so that neither the order of creation nor that of the directory can pass
    // for sorting.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        MakeFile(folder + "/" + *it);

    Form2->dir1->SetDirectory(folder);
    QCOMPARE(ItemsOf(Form2->File1), expected);
    // Goes through the handler directly, without a key or menu, to check that a reread sorts as
    // the first reading did.
    Form2->N2Click(Form2->N2);
    QCOMPARE(ItemsOf(Form2->File1), expected);

    // Here the order comes from inserting one name at a time into a sorted list, again in reverse,
    // and must equal the file list's.
    Form1->List1->SetSorted(true);
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        Form1->List1->Add(*it);
    QCOMPARE(ItemsOf(Form1->List1), expected);
    // Emptied so that the second filling, through the picker's own handlers, is checked by itself.
    Form1->List1->Clear();
    Form2->N1Click(Form2->N1);
    Form2->BitBtn1Click(Form2->BitBtn1);
    QCOMPARE(ItemsOf(Form1->List1), expected);
}

void PickerTest::comboFollowsTheDirectoryOntoAnotherDrive()
{
    // As a saved directory on another drive, or a double-click into a volume
    // mounted inside the one shown, would move it.
    Form2->dir1->SetDirectory(Root('d') + "/dsub");
    // The change starts in the directory list this time, and the combo has to follow it; elsewhere
    // the combo leads.
    QCOMPARE(Form2->drive1->Drive(), 'd');
    QCOMPARE(Form2->drive1->currentText(), QStringLiteral("d:"));
    QCOMPARE(Form2->File1->Directory(), Root('d') + "/dsub");
    QCOMPARE(CurrentDirectory(), Root('d') + "/dsub");

    Form2->drive1->setFocus();
    QTest::keyClick(Form2->drive1, Qt::Key_Up);
    QCOMPARE(Form2->dir1->Directory(), Root('c'));
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::waysOut_data()
{
    QTest::addColumn<QString>("focus");
    // A row can hold several keys, sent one after the other.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Esc in the file list") << "File1" << QList<int>{Qt::Key_Escape} << true;
    QTest::newRow("Esc in the directory list") << "dir1" << QList<int>{Qt::Key_Escape} << true;
    QTest::newRow("Esc on the check box") << "CheckBox1" << QList<int>{Qt::Key_Escape} << true;
    // Tab passes the unseen button by, so neither key can end the program unseen.
    QTest::newRow("Tab past the unseen button, Enter") << "drive1" << QList<int>{Qt::Key_Tab, Qt::Key_Return} << false;
    // Tab leads from the drive combo to the check box, so Enter and Space arrive there and the
    // program goes on.
    QTest::newRow("Tab past the unseen button, Space") << "drive1" << QList<int>{Qt::Key_Tab, Qt::Key_Space} << false;
}

void PickerTest::waysOut()
{
    // Esc on the picker leaves as "Выход" does: the settings saved, a running
    // batch told to stop, the program ended.
    QFETCH(QString, focus);
    QFETCH(QList<int>, keys);
    QFETCH(bool, ends);
    CtrlClick(Form2->File1, "a.txt");
    PickerControl(focus)->setFocus();
    // The focus is looked up again for every key, because Tab moves it and the next key belongs to
    // the control it moved to.
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(Application->Terminated(), ends);
    QCOMPARE(TheJob().StopRequested(), ends);
    // The settings file must exist after Esc and be absent after the harmless keys, so saving is
    // tied to leaving.
    QCOMPARE(QFile::exists(fixture->Dir() + "/config/moraven/renamer.ini"), ends);
    QVERIFY(fixture->boxes.empty());
}

void PickerTest::directoryRemovedUnderThePicker_data()
{
    // "entry" is not a control: the picker then stays in the root and opens a row whose folder is
    // gone. In the other two rows it stands inside the removed folder.
    QTest::addColumn<QString>("how");
    QTest::newRow("F5 in the file list") << "File1";
    QTest::newRow("F5 in the directory list") << "dir1";
    QTest::newRow("double-click on its entry") << "entry";
}

void PickerTest::directoryRemovedUnderThePicker()
{
    QFETCH(QString, how);
    const std::string sub = Root('c') + "/sub";
    if (how != "entry")
        DoubleClick(Form2->dir1, "sub");
    // Something is selected in every row, "s1.jpg" or ".hidden", so that a lost selection would
    // show.
    CtrlClick(Form2->File1, ItemsOf(Form2->File1).front());
    const Names dirs = ItemsOf(Form2->dir1), files = ItemsOf(Form2->File1), selected = SelectedOf(Form2->File1);
    // The file goes first because rmdir() removes only empty directories.
    QVERIFY(unlink((sub + "/s1.jpg").c_str()) == 0 && rmdir(sub.c_str()) == 0);

    if (how == "entry") {
        DoubleClick(Form2->dir1, "sub");
    } else {
        QWidget* w = PickerControl(how);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F5);
    }

    const std::vector<std::string> reports = fixture->ErrorReports();
    // Exactly one report, so the failure is neither swallowed nor repeated by the second list. The
    // size is checked before the first report is read.
    QCOMPARE(reports.size(), size_t(1));
    QVERIFY2(QString::fromStdString(reports[0]).contains("No such file or directory"), reports[0].c_str());
    // A failed reading must leave both lists and the selection as they were, not half emptied.
    QCOMPARE(ItemsOf(Form2->dir1), dirs);
    QCOMPARE(ItemsOf(Form2->File1), files);
    QCOMPARE(SelectedOf(Form2->File1), selected);
}

void PickerTest::nameThatIsNotUtf8ReachesTheJobListAsItsBytes()
{
    // The bytes FF and FE cannot occur in UTF-8, so a trip through QString would lose them. The
    // literal is split to keep "01" out of the hex escape.
    const std::string name = "frame\xff\xfe" "01.jpg";
    MakeFile(Root('c') + "/" + name);
    Form2->File1->setFocus();
    // The file was made after the list had been read, so it shows up only after F5.
    QTest::keyClick(Form2->File1, Qt::Key_F5);
    QVERIFY(IndexOf(Form2->File1, name) >= 0);
    QTest::keyClick(Form2->File1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form2->File1, Qt::Key_Return);
    QCOMPARE(Form1->List1->Count(), 6);
    QCOMPARE(Form1->List1->Item(IndexOf(Form1->List1, name)), name);
    // The bare name is enough, as the current directory is the folder shown. It succeeds only if
    // the bytes are still those of the file on disk.
    QVERIFY(access(Form1->List1->Item(IndexOf(Form1->List1, name)).c_str(), F_OK) == 0);
}

void PickerTest::mountsBecomeDrives()
{
    // Fixed text in the form of /proc/self/mountinfo, so the result does not depend on the
    // machine. The optional "shared:" field is missing from some lines, so the file system type
    // has to be found behind the lone "-". "\040" is the kernel's octal escape for a blank in a
    // path.
    const std::string mountinfo =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw shared:12 - proc proc rw\n"
        "24 22 0:5 / /dev rw shared:2 - devtmpfs udev rw\n"
        "30 22 8:1 / /boot/efi rw shared:3 - vfat /dev/sda1 rw\n"
        "31 22 8:3 / /home rw shared:4 - ext4 /dev/sda3 rw\n"
        "40 22 0:40 / /run/user/1000 rw shared:5 - tmpfs tmpfs rw\n"
        "41 22 8:17 / /run/media/ann/My\\040Stick rw shared:6 - vfat /dev/sdb1 rw\n"
        "42 22 0:50 / /mnt/share rw shared:7 - cifs //server/frames rw\n"
        "43 22 11:0 / /media/cdrom rw - iso9660 /dev/sr0 ro\n"
        "44 22 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
        "45 22 0:55 / /mnt/ram rw - tmpfs tmpfs rw\n"
        "46 22 0:60 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
    const std::vector<TDriveInfo> drives = DrivesFromMountInfo(mountinfo);
    QStringList got;
    for (const TDriveInfo& d : drives)
        got << QString("%1 %2 %3").arg(QChar(d.letter)).arg(QString::fromStdString(d.root)).arg(int(d.type));
    // Of twelve mounts, six become drives: the root is c, and the rest get letters in order of
    // their paths, not of their lines. The type alone does not decide: tmpfs counts on /mnt/ram
    // but not under /run/user, and vfat counts under /run/media but not on /boot/efi.
    const QStringList expected = {
        QString("c / %1").arg(int(TDriveType::Fixed)),
        QString("d /home %1").arg(int(TDriveType::Fixed)),
        QString("e /media/cdrom %1").arg(int(TDriveType::CDRom)),
        QString("f /mnt/ram %1").arg(int(TDriveType::Ram)),
        QString("g /mnt/share %1").arg(int(TDriveType::Network)),
        QString("h /run/media/ann/My Stick %1").arg(int(TDriveType::Removable)),
    };
    QCOMPARE(got, expected);
    // Entry 4 is g:, whose label is the mount's source. The comparison above has already made sure
    // that there are six entries.
    QCOMPARE(drives[4].label, std::string("//server/frames"));
}

// The tests show real widgets, so this main creates a QApplication; the guiless variant would not
// do.
QTEST_MAIN(PickerTest)
#include "tst_picker.moc"
