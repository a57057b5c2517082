// The settings file: read into both windows at start-up, written at the exits
// that save.
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "engine/drives.h"
#include "ren/ren.h"
#include "run/job_owner.h"
#include "ren/rename_run.h"
#include "ren/startup.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Drives c and d are temporary folders, e is not ready; the program starts in c's root.
    void init() { fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary); }
    // Qt Test calls init and cleanup around every test function and every data row, so no row sees
    // the files, forms or message boxes of the row before.
    void cleanup() { fixture.reset(); }

    void firstStartHasDefaultsAndWritesNothingUntilExit();
    // Qt Test finds a data function by its name: the test's own name plus "_data". The two must be
    // renamed together, or the test runs once without its rows and QFETCH finds nothing.
    void exitWritesAndTheNextStartReads_data();
    void exitWritesAndTheNextStartReads();
    void closingTheWindowSavesToo();
    void storedValues_data();
    void storedValues();
    void handEditedFileKeepsItsOtherLines();
    void settingsThatCantBeKept_data();
    void settingsThatCantBeKept();
    void refusedWriteEndsThePassAtThatKey();
    void whatAnOrdinaryUserMayWrite_data();
    void whatAnOrdinaryUserMayWrite();
    void valuesGoBackAsTheyCame_data();
    void valuesGoBackAsTheyCame();
    void startClearsWhatAKilledSaveLeft();
    void badInputStartsWithDefaults();
    void storedDrive_data();
    void storedDrive();
    void directoryThatCantBeEnteredCostsNothingElse_data();
    void directoryThatCantBeEnteredCostsNothingElse();
    void leavingThroughThePickerSaves_data();
    void leavingThroughThePickerSaves();

private:
    // The path lies inside the fixture's temporary folder, so it is valid only between init and
    // cleanup and differs from row to row.
    QString SettingsPath() const { return fixture->Dir() + "/config/moraven/renamer.ini"; }
    void PutSettings(const QByteArray& bytes);
    void Restart();
    QByteArray Settings() const;

    // Null outside a running test. Tests read its boxes, the messages shown so far, and set its
    // answer, the button that the next question gets.
    std::unique_ptr<Fixture> fixture;
};

void SettingsTest::PutSettings(const QByteArray& bytes)
{
    // The first start creates no settings folder, so a test that wants a file before any exit has
    // to make the folder itself. mkpath also succeeds when the folder is already there.
    QVERIFY(QDir().mkpath(QFileInfo(SettingsPath()).path()));
    QFile f(SettingsPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns the raw bytes, line ends included. The marker for a file that can't be opened keeps a
// missing file distinct from an empty one and shows up in the output of a failed comparison.
QByteArray SettingsTest::Settings() const
{
    QFile f(SettingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// The next start of the program: fresh windows created in the program's order,
// in the start directory, with no directory remembered per drive, reading the
// settings where the last run left them.
void SettingsTest::Restart()
{
    // The old forms go first, then the drive table and the working directory are put back, and
    // only then are the new forms created, because they take their starting drive and directory
    // from both.
    DestroyForms();
    SetDriveTable(Drives());
    // The last run may have left the process in another directory. Without this step a test could
    // find the stored directory current although the start never read it.
    QCOMPARE(chdir(fixture->DriveRoot('c').c_str()), 0);
    CreateForms();
}

// The order is that of the keys Clear, Reverse, Ext, Copy, Rewrite, Sort and Shift, which lets a
// test match box i with switch i. The list is built anew on each call because Restart replaces the
// forms.
static QList<TCheckBox*> Boxes()
{
    return {Form2->CheckBox1, Form1->c1, Form1->c2, Form1->c3, Form1->c4, Form1->c5, Form1->c6};
}

// All of a literal's bytes, NULs included, without counting them by hand.
template <size_t N>
static QByteArray Raw(const char (&literal)[N])
{
    // N counts the literal's closing NUL, so N - 1 is the text alone. The length has to be passed:
    // without it QByteArray would stop at the first NUL inside the literal.
    return QByteArray(literal, N - 1);
}

static QByteArray Lines(const QList<QByteArray>& lines)
{
    // Every line gets its "\n", the last one included, as in a file the program writes from
    // nothing.
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\n";
    return text;
}

void SettingsTest::firstStartHasDefaultsAndWritesNothingUntilExit()
{
    QCOMPARE(Form1->Edit1->text(), QString());
    QCOMPARE(Form1->Edit2->text(), QString());
    for (TCheckBox* box : Boxes())
        QVERIFY2(!box->Checked(), qPrintable(box->objectName()));
    // c4 can be used only while c3 is checked, and c3 starts unchecked.
    QVERIFY(!Form1->c4->isEnabled());
    QVERIFY(!Form1->List1->Sorted());
    QCOMPARE(Form2->drive1->Drive(), 'c');
    QCOMPARE(Form2->dir1->Directory(), fixture->DriveRoot('c'));
    // Not even the folder may appear before the exit: a start that finds no settings leaves the
    // disk as it was, and says nothing about it.
    QVERIFY(!QFileInfo::exists(fixture->Dir() + "/config"));
    QVERIFY(fixture->boxes.empty());

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());
    const QList<QByteArray> lines = Settings().split('\n');
    // Fifteen lines, each closed by "\n", split into fifteen pieces and an empty one after the
    // last "\n". A new key in the file raises this number by one.
    QCOMPARE(lines.size(), 16);  // the header, fourteen keys and the end of the last line
    QCOMPARE(lines.front(), QByteArray("[Main]"));
    QVERIFY(lines.back().isEmpty());
}

void SettingsTest::exitWritesAndTheNextStartReads_data()
{
    QTest::addColumn<QStringList>("checked");  // boxes and menu items the user checks
    // Eight digits in the order Clear, Reverse, Ext, Copy, Rewrite, Sort, Shift, Natural. In the
    // first row c2 sets the third digit, Ext, and c5 the sixth, Sort.
    QTest::addColumn<QByteArray>("switches");  // Clear to Natural as the file holds them
    QTest::newRow("patterns with extensions, sorted") << QStringList{"c2", "c5"} << QByteArray("0 0 1 0 0 1 0 0");
    QTest::newRow("everything on") << QStringList{"CheckBox1", "c1", "c2", "c3", "c4", "c5", "c6", "N4"}
                                   << QByteArray("1 1 1 1 1 1 1 1");
    // The first click on c3 enables c4, so that c4 can be clicked at all; the second switches
    // copying off again. c4 keeps its check while disabled, so Rewrite is stored as 1 beside
    // Copy=0.
    QTest::newRow("overwriting chosen, copying not") << QStringList{"c3", "c4", "c3"} << QByteArray("0 0 0 0 1 0 0 0");
    // Each trigger toggles the menu item, so two of them end at 0 again.
    QTest::newRow("numbers by value, chosen twice") << QStringList{"N4", "N4"} << QByteArray("0 0 0 0 0 0 0 0");
    QTest::newRow("numbers by value") << QStringList{"N4"} << QByteArray("0 0 0 0 0 0 0 1");
}

void SettingsTest::exitWritesAndTheNextStartReads()
{
    QFETCH(QStringList, checked);
    QFETCH(QByteArray, switches);
    const QByteArray frames = QByteArray::fromStdString(fixture->DriveRoot('c') + "/Clips/frames");
    QVERIFY(QDir().mkpath(QString::fromUtf8(frames)));

    // What the user did in this run.
    Form2->dir1->SetDirectory(frames.toStdString());
    QTest::keyClicks(Form1->Edit1, "shot####");
    QTest::keyClicks(Form1->Edit2, "1");
    for (const QString& name : checked) {
        // A name is looked up among Form2's menu items first, then among the check boxes of Form1
        // and last of Form2. It must match an object name in one of them, since the box found is
        // used without a further check.
        if (auto* item = Form2->findChild<TMenuItem*>(name)) {
            item->trigger();
            continue;
        }
        auto* box = Form1->findChild<TCheckBox*>(name);
        if (!box)
            box = Form2->findChild<TCheckBox*>(name);
        box->click();
    }
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());

    const QList<QByteArray> s = switches.split(' ');
    // The whole file is compared, so the order of the keys counts as well as their values. Drive
    // is stored as a character code: 99 is 'c', the drive that holds the frames folder.
    const QByteArray expected = Lines({"[Main]", "CurDir=" + frames, "Mask=shot####", "FirNum=1", "Drive=99",
                                       "Clear=" + s[0], "Reverse=" + s[1], "Ext=" + s[2], "Copy=" + s[3],
                                       "Rewrite=" + s[4], "Sort=" + s[5], "Shift=" + s[6], "Natural=" + s[7],
                                       "ClipKind=0", "ClipHold=1"});
    QCOMPARE(Settings(), expected);

    Restart();
    QCOMPARE(Form2->drive1->Drive(), 'c');
    QCOMPARE(QByteArray::fromStdString(Form2->dir1->Directory()), frames);
    // Restart went back to the drive's root, so only the stored CurDir can have brought the
    // process into this folder again.
    QCOMPARE(QByteArray::fromStdString(CurrentDirectory()), frames);
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("shot####"));
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("1"));
    const QList<TCheckBox*> boxes = Boxes();
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(boxes[i]->Checked() == (s[i] == "1"), qPrintable(boxes[i]->objectName()));
    // The state that depends on a box must be restored with it: c4 is enabled by c3, and the list
    // is sorted by c5. Setting the check marks alone would pass the loop above and fail here.
    QCOMPARE(Form1->c4->isEnabled(), Form1->c3->Checked());
    QCOMPARE(Form1->List1->Sorted(), Form1->c5->Checked());
    const TNameOrder order = s[7] == "1" ? TNameOrder::Natural : TNameOrder::NoCase;
    QCOMPARE(Form2->N4->isChecked(), s[7] == "1");
    // One menu item governs both lists, the files to pick from and the ones picked, so a start has
    // to hand the order to each of them.
    QCOMPARE(Form2->File1->NameOrder(), order);
    QCOMPARE(Form1->List1->NameOrder(), order);
    QVERIFY(fixture->boxes.empty());

    // A second exit writes the same file again.
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QCOMPARE(Settings(), expected);
}

void SettingsTest::closingTheWindowSavesToo()
{
    // The session ending saves through the window's close query, and leaves
    // the ending to the session.
    QTest::keyClicks(Form1->Edit1, "b##");
    // A true result lets the session end. The file must be written by the time the call returns,
    // while the program itself is not yet marked as ended.
    QVERIFY(Application->QueryEndSession());
    QVERIFY(Settings().contains("\nMask=b##\n"));
    QVERIFY(!Application->Terminated());

    // Closing the window saves the same way.
    Form1->Edit1->clear();
    // The edit still holds "b##" from the first half, which is why it is cleared before typing:
    // otherwise the new text would be added to the old.
    QTest::keyClicks(Form1->Edit1, "a##");
    QVERIFY(Form1->close());
    QVERIFY(!Form1->isVisible());
    QVERIFY(Settings().contains("\nMask=a##\n"));
}

void SettingsTest::storedValues_data()
{
    QTest::addColumn<QByteArray>("stored");   // lines of [Main]
    QTest::addColumn<QString>("control");     // Form1's control
    QTest::addColumn<QString>("shows");       // an edit's text, or a box's "checked"/"unchecked"
    QTest::addColumn<QByteArray>("written");  // the key's line after the next exit
    // A switch is read as a number and any number but 0 checks the box. Text that is no number,
    // such as "true", counts as 0; 2 and -1 check the box and go back as a plain 1.
    QTest::newRow("Reverse as true") << QByteArray("Reverse=true") << "c1" << "unchecked" << QByteArray("Reverse=0");
    QTest::newRow("Reverse as 2") << QByteArray("Reverse=2") << "c1" << "checked" << QByteArray("Reverse=1");
    QTest::newRow("Reverse as -1") << QByteArray("Reverse=-1") << "c1" << "checked" << QByteArray("Reverse=1");
    QTest::newRow("Ext as yes") << QByteArray("Ext=yes") << "c2" << "unchecked" << QByteArray("Ext=0");
    // Hexadecimal with the 0x prefix is read as a number too, so 0x1 checks the box where "yes"
    // does not.
    QTest::newRow("Ext as 0x1") << QByteArray("Ext=0x1") << "c2" << "checked" << QByteArray("Ext=1");
    QTest::newRow("Shift empty") << QByteArray("Shift=") << "c6" << "unchecked" << QByteArray("Shift=0");
    // The first number is kept as text and not checked on reading, so even "abc" comes back
    // unchanged at the exit.
    QTest::newRow("FirNum as abc") << QByteArray("FirNum=abc") << "Edit2" << "abc" << QByteArray("FirNum=abc");
    // Only the first 2047 characters reach the edit, and the next exit stores the shortened
    // pattern: of 3000 '#' the last 953 are lost.
    QTest::newRow("pattern of 3000 characters") << "Mask=" + QByteArray(3000, '#') << "Edit1"
                                                << QString(2047, '#') << "Mask=" + QByteArray(2047, '#');
    QTest::newRow("Cyrillic pattern") << QString::fromUtf8("Mask=кадр###").toUtf8() << "Edit1"
                                      << QString::fromUtf8("кадр###") << QString::fromUtf8("Mask=кадр###").toUtf8();
    QTest::newRow("Copy as 1") << QByteArray("Copy=1") << "c4" << "enabled unchecked" << QByteArray("Copy=1");
    // Rewrite is read on its own, whatever Copy says: the box is checked though disabled, and the
    // exit stores the 1 again. Only its being enabled follows Copy.
    QTest::newRow("Rewrite without Copy") << QByteArray("Copy=0\nRewrite=1") << "c4" << "disabled checked"
                                          << QByteArray("Rewrite=1");
    QTest::newRow("Rewrite with Copy") << QByteArray("Copy=1\nRewrite=1") << "c4" << "enabled checked"
                                       << QByteArray("Rewrite=1");
}

void SettingsTest::storedValues()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, control);
    QFETCH(QString, shows);
    QFETCH(QByteArray, written);
    PutSettings("[Main]\n" + stored + "\n");
    Restart();

    QWidget* w = Form1->findChild<QWidget*>(control);
    if (auto* edit = qobject_cast<TEdit*>(w)) {
        QCOMPARE(edit->text(), shows);
    } else {
        auto* box = qobject_cast<TCheckBox*>(w);
        QString state = box->Checked() ? "checked" : "unchecked";
        // For c4 the answer includes whether it is enabled, so its rows have to name both states,
        // as in "disabled checked".
        if (box == Form1->c4)
            state = (box->isEnabled() ? "enabled " : "disabled ") + state;
        QCOMPARE(state, shows);
    }
    QVERIFY(fixture->boxes.empty());

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // Looking for a whole line, not for a piece of text, keeps "Reverse=1" from matching a line
    // such as "Reverse=10".
    QVERIFY(Settings().split('\n').contains(written));
}

void SettingsTest::handEditedFileKeepsItsOtherLines()
{
    // Someone's own notes and keys, with Windows line ends and odd spelling.
    PutSettings("; kept by hand\r\n"
                "[Other]\r\n"
                "Mask=not ours\r\n"
                "\r\n"
                "[ main ]\r\n"
                "SORT = 1\r\n"
                "Theme=dark\r\n"
                "; the end of Main\r\n"
                "\r\n"
                "[Last]\r\n"
                "x=1");
    // The section and the key are found although their case and the blanks around them differ from
    // the program's own spelling. The Mask under [Other] must not reach the edit, which the check
    // for an empty text confirms.
    Restart();
    QVERIFY(Form1->c5->Checked());
    QVERIFY(Form1->List1->Sorted());
    QCOMPARE(Form1->Edit1->text(), QString());
    QTest::keyClicks(Form1->Edit1, "f###");

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    const QByteArray dir = QByteArray::fromStdString(Form2->dir1->Directory());
    // A key already there is replaced in place and keeps its spelling, but loses the blanks around
    // '='. Missing keys go in right after Theme=dark, the section's last key, and so before the
    // closing note. New lines take the file's "\r\n", and the last line stays without an end as it
    // was.
    QCOMPARE(Settings(), QByteArray("; kept by hand\r\n"
                                    "[Other]\r\n"
                                    "Mask=not ours\r\n"
                                    "\r\n"
                                    "[ main ]\r\n"
                                    "SORT=1\r\n"
                                    "Theme=dark\r\n"
                                    "CurDir=" + dir + "\r\n"
                                    "Mask=f###\r\n"
                                    "FirNum=\r\n"
                                    "Drive=99\r\n"
                                    "Clear=0\r\n"
                                    "Reverse=0\r\n"
                                    "Ext=0\r\n"
                                    "Copy=0\r\n"
                                    "Rewrite=0\r\n"
                                    "Shift=0\r\n"
                                    "Natural=0\r\n"
                                    "ClipKind=0\r\n"
                                    "ClipHold=1\r\n"
                                    "; the end of Main\r\n"
                                    "\r\n"
                                    "[Last]\r\n"
                                    "x=1"));
}

void SettingsTest::settingsThatCantBeKept_data()
{
    QTest::addColumn<bool>("folderInTheWay");  // else the settings folder is open to everyone
    QTest::addColumn<QString>("why");          // what the start and the exit say of it
    QTest::newRow("a folder stands where the file goes") << true << "стоит не файл";
    QTest::newRow("a settings folder everyone may write") << false << "могут писать другие пользователи";
}

// Settings the program can't keep: the start says so once, with the place
// and the reason; every way out asks before leaving without them (staying is
// the default); the end of the session is never refused.
void SettingsTest::settingsThatCantBeKept()
{
    // The two rows also differ in the place the message names: the path of the file when a folder
    // stands there, and the settings folder when its permissions are the reason.
    QFETCH(bool, folderInTheWay);
    QFETCH(QString, why);
    const QString folder = QFileInfo(SettingsPath()).path();
    if (folderInTheWay) {
        // Root may write anywhere; a folder standing where the file belongs refuses it.
        QVERIFY(QDir().mkpath(SettingsPath()));
    } else {
        PutSettings("[Main]\nMask=saved\n");
        // Mode 0777 lets every user write to the folder. The file in it is sound, yet it must be
        // neither read nor written, so "saved" may not show up in the edit.
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
    }
    Restart();
    // What the start says once its window is up.
    QCoreApplication::processEvents();
    // The count of boxes runs through the whole test: one from the start, a second from the
    // button, a third from closing the window. A step that asks twice or not at all shows up in
    // it.
    QCOMPARE(fixture->boxes.size(), size_t(1));
    const QString start = QString::fromStdString(fixture->boxes.back().text);
    const QString where = folderInTheWay ? SettingsPath() : folder;
    QVERIFY2(start.startsWith("Сохранённые настройки не прочитаны") && start.contains("«" + where + "»") &&
                 start.contains(why),
             qPrintable(start));
    QCOMPARE(Form1->Edit1->text(), QString());
    QTest::keyClicks(Form1->Edit1, "shot####");

    // Each way out asks; Отмена (the default) stays.
    fixture->answer = IDCANCEL;
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QCOMPARE(fixture->boxes.size(), size_t(2));
    const QString exit = QString::fromStdString(fixture->boxes.back().text);
    QVERIFY2(exit.startsWith("Unable to write to renamer.ini.") && exit.contains("«" + where + "»") &&
                 exit.contains(why) && exit.endsWith("Выйти, не сохранив настройки?"),
             qPrintable(exit));
    QVERIFY(!Application->Terminated());
    // Staying must leave the job alone as well: if the stop were requested before the question,
    // Отмена would keep the window but break off the work.
    QVERIFY(!TheJob().StopRequested());
    QVERIFY(!Form1->close());
    QVERIFY(Form1->isVisible());
    QCOMPARE(fixture->boxes.size(), size_t(3));
    // The session ends without a question and without a refusal.
    QVERIFY(Application->QueryEndSession());
    QCOMPARE(fixture->boxes.size(), size_t(3));
    QVERIFY(!Application->Terminated());
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("shot####"));

    // OK leaves without them.
    fixture->answer = IDOK;
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());
    // Leaving without saving is a full exit otherwise: the job is told to stop just as after a
    // successful save.
    QVERIFY(TheJob().StopRequested());
    if (!folderInTheWay)
        QCOMPARE(Settings(), QByteArray("[Main]\nMask=saved\n"));

    // Once the way is clear again, the start is silent and the exit saves.
    if (folderInTheWay)
        QVERIFY(QDir().rmdir(SettingsPath()));
    else
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    fixture->boxes.clear();
    Restart();
    // The start speaks only once events are processed. Without this call the later check for no
    // boxes could pass merely because the message was still waiting.
    QCoreApplication::processEvents();
    // The text is set, not typed: in the row with the open folder the file now yields "saved", and
    // typed characters would be added to it.
    Form1->Edit1->SetText("shot####");
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());
    QVERIFY(fixture->boxes.empty());
    QVERIFY(Settings().contains("\nMask=shot####\n"));
}

void SettingsTest::refusedWriteEndsThePassAtThatKey()
{
    // The start reads these values into the edits, so the typing below adds to them: the pattern
    // grows by 22 characters, and the number "5" becomes "56".
    PutSettings(Lines({"[Main]", "Mask=old", "FirNum=5"}));
    Restart();
    QTest::keyClicks(Form1->Edit1, "-and-a-much-longer-one");
    QTest::keyClicks(Form1->Edit2, "6");

    // Room for the directory's line, not for the longer pattern: the disk is full from "Mask" on.
    const QByteArray curDir = "CurDir=" + QByteArray::fromStdString(Form2->dir1->Directory());
    rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit is today's size plus the CurDir line, its "\n" and five bytes. The longer pattern
    // needs 22 more bytes and can't fit. Only the soft limit is lowered, so an ordinary process
    // may raise it again.
    small.rlim_cur = rlim_t(Settings().size() + curDir.size() + 1 + 5);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    fixture->answer = IDCANCEL;
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // The limit applies to every file the process writes, so it is lifted right after the click,
    // before a failing check could leave the function with it still in force.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    // One failed key leads to one question. The pass doesn't go on to ask again for each of the
    // keys behind it.
    QCOMPARE(fixture->boxes.size(), size_t(1));
    const QString asked = QString::fromStdString(fixture->boxes.back().text);
    QVERIFY2(asked.startsWith("Unable to write to renamer.ini.") && asked.contains("«" + SettingsPath() + "»"),
             qPrintable(asked));
    QVERIFY(!Application->Terminated());
    QVERIFY(!TheJob().StopRequested());
    // The key before it holds its new value, the rest their old ones.
    QCOMPARE(Settings(), Lines({"[Main]", "Mask=old", "FirNum=5", curDir}));
    // Hidden files are listed as well, so a temporary file left by the refused write would be
    // noticed.
    QCOMPARE(QDir(QFileInfo(SettingsPath()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"renamer.ini"});
}

void SettingsTest::whatAnOrdinaryUserMayWrite_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("saved");  // the program ends with the file saved, or asks and stays
    // The folder alone would allow a new file to be put in place of the old one. The file's own
    // mode has to be respected all the same, so this save is refused.
    QTest::newRow("read-only file in a writable folder") << 0444 << 0700 << false;
    // Mode 0500 lets the owner enter the folder but create nothing in it, so the save has to
    // manage without a temporary file beside the settings.
    QTest::newRow("writable file in a read-only folder") << 0644 << 0500 << true;
}

// "Выход" as an ordinary user, whom the system refuses what it refuses.
void SettingsTest::whatAnOrdinaryUserMayWrite()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, saved);
    const QByteArray old = Lines({"[Main]", "Mask=old"});
    PutSettings(old);
    Restart();
    QTest::keyClicks(Form1->Edit1, "##");
    const QString folder = QFileInfo(SettingsPath()).path();
    // Root passes permission checks, so these tests act as another user, who must own the files
    // for the owner's mode bits to apply. When the test runs as an ordinary user, that user
    // already owns them.
    if (geteuid() == 0)
        for (const QString& path : {fixture->Dir(), fixture->Dir() + "/config", folder, SettingsPath()})
            QCOMPARE(chown(QFile::encodeName(path).constData(), UnprivilegedUid, UnprivilegedGid), 0);
    // The modes come after the start, which thus reads the settings under normal permissions and
    // has nothing to report.
    QCOMPARE(chmod(QFile::encodeName(SettingsPath()).constData(), mode_t(fileMode)), 0);
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);

    // 1: ended, 2: one question, why it can't save, 4: another exit way still closes as it should.
    fixture->answer = IDCANCEL;
    // All findings have to fit into the returned number, so the checks inside yield bits instead
    // of failing on the spot. The boxes are counted before close() is called, because a refused
    // close asks a question of its own.
    const int outcome = RunUnprivileged([&] {
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        const bool ended = Application->Terminated();
        const bool reported = fixture->boxes.size() == 1 &&
                              fixture->boxes.back().text.starts_with("Unable to write to renamer.ini.") &&
                              fixture->boxes.back().text.find("Нет прав доступа.") != std::string::npos;
        const bool closes = Form1->close() == ended;
        return (ended ? 1 : 0) | (reported ? 2 : 0) | (closes ? 4 : 0);
    });
    // The folder becomes writable again before the result is judged, since nothing inside a folder
    // of mode 0500 could be deleted afterwards.
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    // A save gives 1 | 4 = 5, a refusal 2 | 4 = 6. The comparison is exact, so a save that also
    // reported a failure would give 7 and not pass.
    QCOMPARE(outcome, saved ? 1 | 4 : 2 | 4);
    if (saved)
        QVERIFY(Settings().contains("\nMask=old##\n"));
    else
        QCOMPARE(Settings(), old);
}

void SettingsTest::valuesGoBackAsTheyCame_data()
{
    QTest::addColumn<QByteArray>("stored");  // a line of [Main]
    QTest::addColumn<QString>("typed");      // typed at the end of the edit before the exit
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QByteArray>("written");
    const QString unknown = QString(QChar::ReplacementCharacter);
    // "кадр" in Windows-1251, as an older file may hold it.
    QTest::newRow("a pattern that is not UTF-8") << QByteArray("Mask=\xea\xe0\xe4\xf0###") << ""
                                                 << unknown.repeated(4) + "###" << QByteArray("Mask=\xea\xe0\xe4\xf0###");
    QTest::newRow("a first number that is not UTF-8") << QByteArray("FirNum=1\xff") << "" << "1" + unknown
                                                      << QByteArray("FirNum=1\xff");
    // After an edit the original bytes no longer match the text, so the text shown is stored as
    // UTF-8, replacement characters included.
    QTest::newRow("edited, it is what it shows") << QByteArray("Mask=\xea\xe0\xe4\xf0###") << "#"
                                                 << unknown.repeated(4) + "###"
                                                 << "Mask=" + (unknown.repeated(4) + "####").toUtf8();
    // The literal is split after \x00 because the escape would otherwise take the following "cd"
    // as further hexadecimal digits. What stood behind the NUL is not written back.
    QTest::newRow("a NUL ends the pattern") << Raw("Mask=ab\x00" "cd##") << "" << "ab" << QByteArray("Mask=ab");
}

void SettingsTest::valuesGoBackAsTheyCame()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shows);
    QFETCH(QByteArray, written);
    PutSettings("[Main]\n" + stored + "\n");
    Restart();
    TEdit* edit = stored.startsWith("Mask") ? Form1->Edit1 : Form1->Edit2;
    QCOMPARE(edit->text(), shows);
    // Rows that type nothing must not touch the edit at all, since they check what happens to a
    // value nobody changed.
    if (!typed.isEmpty()) {
        edit->setFocus();
        // Moves the cursor to the end without selecting; with a selection the typed text would
        // replace what the edit shows.
        edit->end(false);
        QTest::keyClicks(edit, typed);
    }
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());
    QVERIFY2(Settings().split('\n').contains(written), Settings().constData());
}

void SettingsTest::startClearsWhatAKilledSaveLeft()
{
    PutSettings(Lines({"[Main]", "Mask=m"}));
    const std::string folder = QFile::encodeName(QFileInfo(SettingsPath()).path()).toStdString();
    // A cut-off copy under the settings' name with an extra ending, as a save killed halfway
    // leaves it. The start has to delete it and must not read its pattern.
    WriteFile(folder + "/renamer.ini.x7Gq2Z", "[Main]\nMask=half a sa");
    // The name begins the same way but belongs to the user. It guards against a clean-up that
    // deletes whatever starts with "renamer.ini.".
    WriteFile(folder + "/renamer.ini.bak", "mine");
    Restart();
    QCOMPARE(FolderNames(folder), (std::vector<std::string>{"renamer.ini", "renamer.ini.bak"}));
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("m"));
}

void SettingsTest::badInputStartsWithDefaults()
{
    QByteArray file;
    // A key above the first section header belongs to no section, so this pattern may not be read,
    // nor replaced at the exit.
    file += "Mask=before any section\n";
    file += Raw("\x00\x01\xff\xfe garbage \x7f\n");
    file += "[Main]\n";
    // 1 << 20 is 1048576 characters on one line. The first 2047 are used, and the second Mask
    // below must not win over them: of repeated keys the first counts.
    file += "Mask=" + QByteArray(1 << 20, 'x') + "\n";
    file += "Mask=second\n";
    file += Raw("FirNum=\x00\x01" "12\n");
    file += "Copy=yes\n";
    file += "Sort=1\n";
    file += "Sort=0\n";
    // Too large for a 32-bit number. The box stays unchecked and the exit stores 0.
    file += "Reverse=99999999999\n";
    file += "Drive=\x01\x02\n";
    file += "Shift\n";
    // A second section of the same name is not read, so its Ext=1 leaves c2 unchecked, and the
    // exit passes it by unchanged.
    file += "[Main]\n";
    file += "Ext=1\n";
    PutSettings(file);
    Restart();

    QCOMPARE(Form1->Edit1->text(), QString(2047, 'x'));
    QCOMPARE(Form1->Edit2->text(), QString());  // the value ends at its NUL
    QVERIFY(!Form1->c3->Checked());
    QVERIFY(!Form1->c4->isEnabled());
    QVERIFY(Form1->c5->Checked());
    QVERIFY(!Form1->c1->Checked());
    QVERIFY(!Form1->c2->Checked());
    QVERIFY(!Form1->c6->Checked());
    QCOMPARE(Form2->drive1->Drive(), 'c');
    QVERIFY(fixture->boxes.empty());

    // The next exit replaces the program's keys where they stand and keeps the rest.
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    QVERIFY(Application->Terminated());
    const QByteArray after = Settings();
    QVERIFY(after.startsWith("Mask=before any section\n" + Raw("\x00\x01\xff\xfe garbage \x7f\n") +
                             "[Main]\nMask=" + QByteArray(2047, 'x') + "\nMask=second\n"));
    // Only the first Sort is the program's own, rewritten with the 1 that was read from it; the
    // second keeps its 0. CurDir, which the file lacked, comes after Drive, the last line with a
    // '='.
    QVERIFY(after.contains("\nCopy=0\nSort=1\nSort=0\nReverse=0\nDrive=99\nCurDir="));
    // Missing keys follow the section's last key; a line without '=' is none.
    QVERIFY(after.endsWith("\nShift=0\nNatural=0\nClipKind=0\nClipHold=1\nShift\n[Main]\nExt=1\n"));
}

void SettingsTest::storedDrive_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<char>("drive");  // the drive the picker shows afterwards
    // The number is a character code taken without regard to case: 68 is 'D' and selects d, as 100
    // does.
    QTest::newRow("68, upper-case D") << QByteArray("68") << 'd';
    // Only the low byte counts: 356 is 256 + 100, and 100 is 'd'.
    QTest::newRow("356, 100 in the low byte") << QByteArray("356") << 'd';
    QTest::newRow("100") << QByteArray("100") << 'd';
    QTest::newRow("0x64") << QByteArray("0x64") << 'd';
    QTest::newRow("99") << QByteArray("99") << 'c';
    // A drive that is not ready or doesn't exist is passed over in silence, and the picker stays
    // on c, where the program started.
    QTest::newRow("e, not ready") << QByteArray("101") << 'c';
    QTest::newRow("z, absent") << QByteArray("122") << 'c';
    QTest::newRow("0") << QByteArray("0") << 'c';
    QTest::newRow("not a number") << QByteArray("d") << 'c';
}

void SettingsTest::storedDrive()
{
    QFETCH(QByteArray, stored);
    QFETCH(char, drive);
    PutSettings("[Main]\nDrive=" + stored + "\nMask=m\n");
    Restart();
    QCOMPARE(Form2->drive1->Drive(), drive);
    QCOMPARE(Form2->dir1->Drive(), drive);
    QCOMPARE(Form2->dir1->Directory(), fixture->DriveRoot(drive));
    QCOMPARE(CurrentDirectory(), fixture->DriveRoot(drive));
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("m"));
    QVERIFY(fixture->boxes.empty());

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // The exit stores the drive shown, not the number read: 68 and 356 both become 100, and the
    // unusable 101 becomes 99.
    QVERIFY(Settings().split('\n').contains("Drive=" + QByteArray::number(int(drive))));
}

void SettingsTest::directoryThatCantBeEnteredCostsNothingElse_data()
{
    QTest::addColumn<QByteArray>("curDir");
    QTest::addColumn<char>("drive");
    QTest::newRow("removed since") << QByteArray("/gone/frames") << 'd';
    QTest::newRow("on the drive that is not ready") << QByteArray("<e>/frames") << 'd';
    // The file is on d while the stored drive is c. The picker must still be on c afterwards, so a
    // path that can't be entered may not switch the drive either.
    QTest::newRow("a file, not a folder") << QByteArray("<d>/file") << 'c';
}

void SettingsTest::directoryThatCantBeEnteredCostsNothingElse()
{
    QFETCH(QByteArray, curDir);
    QFETCH(char, drive);
    // The temporary folders are known only at run time, so the rows carry marks such as <e>,
    // replaced here by the drive's root.
    for (char letter : {'c', 'd', 'e'})
        curDir.replace(QByteArray("<") + letter + ">", QByteArray::fromStdString(fixture->DriveRoot(letter)));
    // This path has no mark and is put under the root of the row's drive, where nothing has
    // created it.
    if (curDir.startsWith("/gone"))
        curDir.prepend(QByteArray::fromStdString(fixture->DriveRoot(drive)));
    QFile file(QString::fromStdString(fixture->DriveRoot('d') + "/file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // CurDir stands before most of the other keys, so a start that gave up at the bad directory
    // would leave their controls at the defaults.
    PutSettings("[Main]\nDrive=" + QByteArray::number(int(drive)) + "\nCurDir=" + curDir +
                "\nMask=shot####\nFirNum=7\nClear=1\nCopy=1\nSort=1\nShift=1\n");
    Restart();

    // The picker stays where the drive put it, and nothing is said.
    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Form2->drive1->Drive(), drive);
    QCOMPARE(Form2->dir1->Directory(), fixture->DriveRoot(drive));
    QCOMPARE(CurrentDirectory(), fixture->DriveRoot(drive));
    // The keys after it are read all the same.
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("shot####"));
    QCOMPARE(Form1->Edit2->text(), QStringLiteral("7"));
    QVERIFY(Form2->CheckBox1->Checked());
    QVERIFY(Form1->c3->Checked());
    QVERIFY(Form1->c4->isEnabled());
    QVERIFY(Form1->List1->Sorted());
    QVERIFY(Form1->c6->Checked());
}

void SettingsTest::leavingThroughThePickerSaves_data()
{
    QTest::addColumn<bool>("esc");  // Esc on the picker, or the picker window closed
    QTest::addColumn<bool>("writeRefused");
    QTest::newRow("Esc on the picker") << true << false;
    QTest::newRow("the picker window closed") << false << false;
    QTest::newRow("Esc on the picker, settings refused") << true << true;
    QTest::newRow("the picker window closed, settings refused") << false << true;
}

void SettingsTest::leavingThroughThePickerSaves()
{
    // The picker's ways out save as "Выход" does, and like it keep the program
    // running, picker and all, when the settings can't be written and the
    // user chooses to stay.
    QFETCH(bool, esc);
    QFETCH(bool, writeRefused);
    PutSettings(Lines({"[Main]", "Mask=old", "Ext=1"}));
    Restart();
    QTest::keyClicks(Form1->Edit1, "new##");
    // Ext=1 has checked the box, so this click unchecks it and the exit has to store Ext=0.
    Form1->c2->click();
    // The start has looked at the settings, and found them fine, before they go.
    QCoreApplication::processEvents();
    if (writeRefused) {
        // A folder in the file's place makes the write fail even for root, whom file modes would
        // not stop.
        QVERIFY(QFile::remove(SettingsPath()));
        QVERIFY(QDir().mkpath(SettingsPath()));
    }

    // Puts the picker directly below the main window, with its left edge in line.
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    QApplication::setActiveWindow(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    fixture->answer = IDCANCEL;
    if (esc)
        QTest::keyClick(Form2->File1, Qt::Key_Escape);
    else
        QCOMPARE(Form2->close(), !writeRefused);
    QCOMPARE(Application->Terminated(), !writeRefused);
    QCOMPARE(TheJob().StopRequested(), !writeRefused);
    // The start found the settings in order and said nothing, so the one box of a refused exit is
    // the question itself.
    QCOMPARE(fixture->boxes.size(), size_t(writeRefused ? 1 : 0));
    if (writeRefused) {
        QVERIFY(fixture->boxes.back().text.starts_with("Unable to write to renamer.ini."));
        QVERIFY(Form2->isVisible());
        // A folder stands where the file was, so there are no contents left to compare.
        return;
    }
    QVERIFY(Settings().contains("\nMask=oldnew##\n"));
    QVERIFY(Settings().contains("\nExt=0\n"));
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a .cpp file,
// so the moc output has to be included here for Q_OBJECT to link.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
