// "Переименовать": the run over the job list, driven through the windows, seen
// in the files, the entries, the boxes and the controls' states.
#include "support/files.h"
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "run/failure_reason.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "platform/note.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace {

// The last line of every "ErRoR" box: what its two buttons do.
const QString kButtons = QStringLiteral("\n\nOK — пропустить этот файл и продолжить, Отмена — остановить.");

using Names = std::vector<std::string>;

// The folder's files, without the fixture's settings folder.
Names Listing(const std::string& folder = ".")
{
    Names names = FolderNames(folder);
    std::erase(names, std::string("config"));
    return names;
}

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Files named by the entries, each holding its own name, all in the job list,
// which takes the picker's folder where they are made.
void MakeJobList(const Names& entries)
{
    for (const std::string& entry : entries)
        WriteFile(entry, entry);
    QVERIFY(TheJob().Add(Form2->Folder(), entries));
}

Names Entries()
{
    return Form1->List1->Items();
}

void Type(TEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : QString::fromUtf8(text))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Run()
{
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
}

// The controls a run locks, with the state each has when unlocked.
std::vector<QWidget*> LockedControls()
{
    return {Form1->Button1, Form1->Button2, Form1->BitBtn1, Form2->File1, Form2->dir1, Form2->BitBtn1,
            Form2->drive1,  Form1->c1,      Form1->c2,      Form1->c3,    Form1->c5,   Form1->c6};
}

// Those that stay usable throughout.
std::vector<QWidget*> FreeControls()
{
    return {Form1->Edit1, Form1->Edit2, Form1->List1, Form1->Button3, Form2->CheckBox1, Form1->Button4,
            Form1->mint};
}

bool AllEnabled(const std::vector<QWidget*>& controls, bool enabled)
{
    return std::all_of(controls.begin(), controls.end(), [&](QWidget* w) { return w->isEnabled() == enabled; });
}

// Runs a step at every serve of the queue, as a user's input would arrive.
class QueueProbe {
public:
    explicit QueueProbe(std::function<void()> step) : step_(std::move(step)) { Post(); }
    ~QueueProbe() { *alive_ = false; }

private:
    void Post()
    {
        QMetaObject::invokeMethod(
            qApp,
            [this, alive = alive_] {
                if (!*alive)
                    return;
                step_();
                Post();
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> step_;
};

// The picker's file list, in byte order, to set beside the folder's listing.
Names PickerFiles()
{
    return Sorted(Form2->File1->Items());
}

bool PickerShowsFolder(const std::string& name)
{
    const Names& shown = Form2->dir1->Items();
    return std::find(shown.begin(), shown.end(), name) != shown.end();
}

// How many entries differ from their texts before the run.
int ChangedEntries(const Names& before)
{
    int changed = 0;
    for (int i = 0; i < Form1->List1->Count(); ++i)
        changed += Form1->List1->Item(i) != before[size_t(i)];
    return changed;
}

}  // namespace

class RenameRunTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusedStart_data();
    void refusedStart();
    void order_data();
    void order();
    void movingFramesUpInPlace_data();
    void movingFramesUpInPlace();
    void ontoAnExistingFile_data();
    void ontoAnExistingFile();
    void copiedOntoItsOwnName();
    void cancelAtTheThirdOfFive();
    void okThenCompletion_data();
    void okThenCompletion();
    void failures_data();
    void failures();
    void copyThatFailsPartWay();
    void namesAndFolders_data();
    void namesAndFolders();
    void controlsAndGaugeDuringARun();
    void gaugeCountsProcessedEntries_data();
    void gaugeCountsProcessedEntries();
    void firstNumbers_data();
    void firstNumbers();
    void firstNumberThatDoesNotConvert();
    void editsChangedDuringARun_data();
    void editsChangedDuringARun();
    void exitDuringARun_data();
    void exitDuringARun();
    void runStaysInTheJobListsFolder();
    void focusComesBack_data();
    void focusComesBack();
    void gaugeRepaintsOnceAFrame();
    void theEndStaysInView();
    void thePickerKeepsItsFocusThroughARun();

private:
    std::unique_ptr<Fixture> fixture;
};

void RenameRunTest::init()
{
    // The picker starts in the root of drive c, a folder of the test's own, and
    // keeps the current directory there.
    fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary);
    char cwd[4096];
    QVERIFY(getcwd(cwd, sizeof cwd));
    QCOMPARE(std::string(cwd), fixture->DriveRoot('c'));
    Form1->Edit1->SetText("x#");
    Form1->Edit2->SetText("1");
}

void RenameRunTest::cleanup()
{
    fixture.reset();
}

void RenameRunTest::refusedStart_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("first");
    QTest::newRow("empty job list") << 0 << "x#" << "1";
    QTest::newRow("pattern without #") << 2 << "x" << "1";
    QTest::newRow("empty first number") << 2 << "x#" << "";
    QTest::newRow("signed first number") << 2 << "x#" << "+1";
    QTest::newRow("blank before the number") << 2 << "x#" << " 1";
    QTest::newRow("letter in the number") << 2 << "x#" << "1a";
    QTest::newRow("hexadecimal number") << 2 << "x#" << "$1";
}

void RenameRunTest::refusedStart()
{
    QFETCH(int, entries);
    QFETCH(QString, pattern);
    QFETCH(QString, first);
    const Names names = Names{"a", "b"};
    MakeJobList(Names(names.begin(), names.begin() + entries));
    Type(Form1->Edit1, pattern.toUtf8());
    Type(Form1->Edit2, first.toUtf8());
    Form1->Gauge1->SetProgress(40);
    Form1->Button1->setEnabled(false);

    Run();
    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Listing(), Names(names.begin(), names.begin() + entries));
    QCOMPARE(Entries(), Names(names.begin(), names.begin() + entries));
    QCOMPARE(Form1->Gauge1->Progress(), 40);
    QVERIFY(!Form1->Button1->isEnabled());
}

void RenameRunTest::order_data()
{
    QTest::addColumn<bool>("reverseNumbers");  // c1
    QTest::addColumn<bool>("fromLast");        // c6
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("numbers");  // of A, B, C
    QTest::newRow("neither") << false << false << "ABC" << "123";
    QTest::newRow("reverse numbers") << true << false << "ABC" << "321";
    QTest::newRow("from the last entry") << false << true << "CBA" << "123";
    QTest::newRow("both") << true << true << "CBA" << "321";
}

void RenameRunTest::order()
{
    QFETCH(bool, reverseNumbers);
    QFETCH(bool, fromLast);
    QFETCH(QString, order);
    QFETCH(QString, numbers);
    MakeJobList({"A", "B", "C"});
    Form1->c1->SetChecked(reverseNumbers);
    Form1->c6->SetChecked(fromLast);
    Type(Form1->Edit1, "f#");

    QString seen;
    Names previous = Entries();
    QueueProbe probe([&] {
        const Names now = Entries();
        for (size_t i = 0; i < now.size() && i < previous.size(); ++i)
            if (now[i] != previous[i])
                seen += QChar('A' + int(i));
        previous = now;
    });
    Run();

    QCOMPARE(seen, order);
    const Names expected = {'f' + numbers.toStdString().substr(0, 1), 'f' + numbers.toStdString().substr(1, 1),
                            'f' + numbers.toStdString().substr(2, 1)};
    QCOMPARE(Entries(), expected);
    QCOMPARE(ReadFile(expected[0]), std::string("A"));
    QCOMPARE(ReadFile(expected[1]), std::string("B"));
    QCOMPARE(ReadFile(expected[2]), std::string("C"));
    QCOMPARE(Listing(), Sorted(expected));
    QVERIFY(fixture->boxes.empty());
}

void RenameRunTest::movingFramesUpInPlace_data()
{
    QTest::addColumn<bool>("fromLast");
    QTest::newRow("from the last entry") << true;
    QTest::newRow("from the first entry") << false;
}

// Frames s1..s5 become s3..s7: each target is free when its turn comes only
// when the run starts from the top.
void RenameRunTest::movingFramesUpInPlace()
{
    QFETCH(bool, fromLast);
    MakeJobList({"s1", "s2", "s3", "s4", "s5"});
    Form1->c6->SetChecked(fromLast);
    Type(Form1->Edit1, "s#");
    Type(Form1->Edit2, "3");
    fixture->answer = IDOK;
    Run();

    if (fromLast) {
        QVERIFY(fixture->boxes.empty());
        QCOMPARE(Entries(), (Names{"s3", "s4", "s5", "s6", "s7"}));
        QCOMPARE(Listing(), (Names{"s3", "s4", "s5", "s6", "s7"}));
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(ReadFile('s' + std::to_string(k + 2)), 's' + std::to_string(k));
    } else {
        // s1, s2 and s3 meet names still taken; s4 and s5 move.
        QCOMPARE(fixture->boxes.size(), size_t(3));
        QCOMPARE(Entries(), (Names{"s1", "s2", "s3", "s6", "s7"}));
        QCOMPARE(ReadFile("s6"), std::string("s4"));
        QCOMPARE(ReadFile("s3"), std::string("s3"));
    }
}

void RenameRunTest::ontoAnExistingFile_data()
{
    QTest::addColumn<bool>("copy");     // c3
    QTest::addColumn<bool>("replace");  // c4 "Переписать"
    QTest::addColumn<bool>("fails");
    QTest::newRow("rename") << false << false << true;
    QTest::newRow("rename, Переписать ticked") << false << true << true;
    QTest::newRow("copy") << true << false << true;
    QTest::newRow("copy, Переписать ticked") << true << true << false;
}

// A rename never replaces a file, nor does a copy unless "Переписать" says so.
void RenameRunTest::ontoAnExistingFile()
{
    QFETCH(bool, copy);
    QFETCH(bool, replace);
    QFETCH(bool, fails);
    MakeJobList({"frame"});
    WriteFile("x1", "old x1");
    struct stat before;
    QCOMPARE(stat("x1", &before), 0);
    Form1->c3->SetChecked(copy);
    Form1->c4->SetChecked(replace);
    fixture->answer = IDOK;
    Run();

    if (fails) {
        QCOMPARE(fixture->boxes.size(), size_t(1));
        QCOMPARE(fixture->boxes[0].kind, BoxRequest::Question);
        QCOMPARE(fixture->boxes[0].caption, std::string("ErRoR"));
        QCOMPARE(QString::fromStdString(fixture->boxes[0].text),
                 copy ? QStringLiteral("Не могу скопировать файл frame! ::]\nФайл с таким именем уже есть: x1.%1").arg(kButtons)
                      : QStringLiteral("Не могу переименовать файл frame! ::]\nФайл с таким именем уже есть: x1.%1").arg(kButtons));
        QCOMPARE(Entries(), Names{"frame"});
        QCOMPARE(ReadFile("x1"), std::string("old x1"));
        struct stat after;
        QCOMPARE(stat("x1", &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_dev, before.st_dev);
    } else {
        QVERIFY(fixture->boxes.empty());
        QCOMPARE(Entries(), Names{"x1"});
        QCOMPARE(ReadFile("x1"), std::string("frame"));
    }
    QCOMPARE(ReadFile("frame"), std::string(copy || fails ? "frame" : "<missing>"));
    QCOMPARE(Listing(), (Names{"frame", "x1"}));
}

// A copy whose new name is its own, "Переписать" ticked: the box says it is
// the file itself, not that some file holds the name.
void RenameRunTest::copiedOntoItsOwnName()
{
    MakeJobList({"f1"});
    Type(Form1->Edit1, "f#");
    Type(Form1->Edit2, "1");
    Form1->c3->SetChecked(true);
    Form1->c4->SetChecked(true);
    Run();
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(fixture->boxes[0].text),
             QStringLiteral("Не могу скопировать файл f1! ::]\nНовое имя f1 — имя самого этого файла.%1").arg(kButtons));
    QCOMPARE(ReadFile("f1"), std::string("f1"));
}

// The third target is taken; Cancel ends the run there.
void RenameRunTest::cancelAtTheThirdOfFive()
{
    MakeJobList({"f1", "f2", "f3", "f4", "f5"});
    WriteFile("x3", "taken");
    Form2->CheckBox1->SetChecked(true);
    fixture->answer = IDCANCEL;
    Run();

    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(fixture->boxes[0].text),
             QStringLiteral("Не могу переименовать файл f3! ::]\nФайл с таким именем уже есть: x3.%1").arg(kButtons));
    QCOMPARE(Entries(), (Names{"x1", "x2", "f3", "f4", "f5"}));
    QCOMPARE(Listing(), (Names{"f3", "f4", "f5", "x1", "x2", "x3"}));
    QCOMPARE(ReadFile("x3"), std::string("taken"));
    QVERIFY(AllEnabled(LockedControls(), true));
    QCOMPARE(Form1->Gauge1->Progress(), 0);
    QCOMPARE(PickerFiles(), Listing());
}

void RenameRunTest::okThenCompletion_data()
{
    QTest::addColumn<bool>("clearList");  // the picker's "Чистить список" at the start
    QTest::addColumn<bool>("toggled");    // and clicked once while the run goes on
    QTest::newRow("list kept") << false << false;
    QTest::newRow("list emptied") << true << false;
    QTest::newRow("ticked during the run") << false << true;
    QTest::newRow("unticked during the run") << true << true;
}

// The box's state when the run completes is the one that counts. The picker
// re-reads its folder, so it shows the new names and a folder made meanwhile.
void RenameRunTest::okThenCompletion()
{
    QFETCH(bool, clearList);
    QFETCH(bool, toggled);
    MakeJobList({"f1", "f2", "f3", "f4", "f5"});
    WriteFile("x3", "taken");
    QCOMPARE(mkdir("made", 0755), 0);
    QVERIFY(!PickerShowsFolder("made"));
    Form2->CheckBox1->SetChecked(clearList);
    fixture->answer = IDOK;
    bool clicked = !toggled;
    QueueProbe probe([&] {
        if (!clicked && ChangedEntries({"f1", "f2", "f3", "f4", "f5"}) == 1) {
            Form2->CheckBox1->SetChecked(!Form2->CheckBox1->Checked());
            clicked = true;
        }
    });
    Run();

    QVERIFY(clicked);
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(Entries(), clearList != toggled ? Names{} : (Names{"x1", "x2", "f3", "x4", "x5"}));
    QCOMPARE(Listing(), (Names{"f3", "made", "x1", "x2", "x3", "x4", "x5"}));
    QCOMPARE(ReadFile("x5"), std::string("f5"));
    QVERIFY(AllEnabled(LockedControls(), true));
    QCOMPARE(Form1->Gauge1->Progress(), 0);
    QCOMPARE(PickerFiles(), (Names{"f3", "x1", "x2", "x3", "x4", "x5"}));
    QVERIFY(PickerShowsFolder("made"));
}

void RenameRunTest::failures_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("reason");
    const QString tooLong = QString(300, 'n') + "#";
    const QString notAFolder = QStringLiteral("Ошибка системы: %1.").arg(QString::fromLocal8Bit(strerror(ENOTDIR)));
    for (bool copy : {false, true}) {
        const char* op = copy ? "copy" : "rename";
        QTest::addRow("%s: missing file", op) << copy << "x#" << "Нет такого файла или папки.";
        QTest::addRow("%s: a file where a folder should be", op) << copy << "plain/x#" << notAFolder;
        QTest::addRow("%s: a name too long", op) << copy << tooLong << "Слишком длинное имя.";
        // Even root may not make files there, and it lies on another file system.
        QTest::addRow("%s: a folder that refuses new files", op) << copy << "/proc/x#" << "Нет такого файла или папки.";
    }
}

void RenameRunTest::failures()
{
    QFETCH(bool, copy);
    QFETCH(QString, pattern);
    QFETCH(QString, reason);
    MakeJobList({"frame"});
    WriteFile("plain", "a file");
    if (QByteArray(QTest::currentDataTag()).endsWith("missing file"))
        QCOMPARE(unlink("frame"), 0);
    const Names before = Listing();
    Form1->c3->SetChecked(copy);
    Form1->c4->SetChecked(false);
    Type(Form1->Edit1, pattern.toUtf8());
    fixture->answer = IDOK;
    Run();

    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(fixture->boxes[0].caption, std::string("ErRoR"));
    QCOMPARE(QString::fromStdString(fixture->boxes[0].text),
             QStringLiteral("Не могу %1 файл frame! ::]\n%2%3").arg(copy ? "скопировать" : "переименовать", reason, kButtons));
    QCOMPARE(Entries(), Names{"frame"});
    QCOMPARE(Listing(), before);
    QCOMPARE(ReadFile("plain"), std::string("a file"));
}

// A disk that fills up during a copy over an older file: the box, the older
// file whole, and no temporary file left.
void RenameRunTest::copyThatFailsPartWay()
{
    MakeJobList({"frame"});
    WriteFile("frame", std::string(1 << 20, 'f'));
    WriteFile("x1", "old x1");
    const Names before = Listing();
    Form1->c3->SetChecked(true);
    Form1->c4->SetChecked(true);
    fixture->answer = IDOK;

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64 << 10;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    Run();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    QCOMPARE(fixture->boxes.size(), size_t(1));
    // The reason is the write's, not that of the clean-up after it.
    QCOMPARE(QString::fromStdString(fixture->boxes[0].text),
             QStringLiteral("Не могу скопировать файл frame! ::]\nНе хватает места на диске.%1").arg(kButtons));
    QCOMPARE(ReadFile("x1"), std::string("old x1"));
    QCOMPARE(Listing(), before);
    QCOMPARE(Entries(), Names{"frame"});
}

void RenameRunTest::namesAndFolders_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("pattern");  // "<dir>" stands for the picker's folder
    QTest::addColumn<bool>("keepExtension");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("spaces") << QByteArray("my shot 1.png") << QByteArray("new shot ##") << true
                            << QByteArray("new shot 01.png");
    QTest::newRow("quotes") << QByteArray("it's \"1\".bmp") << QByteArray("'q\"#") << true << QByteArray("'q\"1.bmp");
    QTest::newRow("leading dash") << QByteArray("-rf") << QByteArray("-#") << false << QByteArray("-1");
    QTest::newRow("newline") << QByteArray("a\nb.tga") << QByteArray("c#") << true << QByteArray("c1.tga");
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe.\xe9pg") << QByteArray("кадр#") << true
                                   << QByteArray("кадр1.\xe9pg");
    QTest::newRow("no dot, extension kept") << QByteArray("frame") << QByteArray("f#") << true
                                            << QByteArray("f1.frame");
    QTest::newRow("relative folder") << QByteArray("frame") << QByteArray("sub/f##") << false
                                     << QByteArray("sub/f01");
    QTest::newRow("absolute folder") << QByteArray("frame") << QByteArray("<dir>/sub/f#") << false
                                     << QByteArray("<dir>/sub/f1");
}

void RenameRunTest::namesAndFolders()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, keepExtension);
    QFETCH(QByteArray, result);
    const QByteArray dir = QByteArray::fromStdString(fixture->DriveRoot('c'));
    pattern.replace("<dir>", dir);
    result.replace("<dir>", dir);
    QCOMPARE(mkdir("sub", 0755), 0);
    MakeJobList({entry.toStdString()});
    Type(Form1->Edit1, pattern);
    Form1->c2->SetChecked(keepExtension);
    Run();

    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Entries(), Names{result.toStdString()});
    QCOMPARE(ReadFile(result.toStdString()), entry.toStdString());
    QCOMPARE(ReadFile(entry.toStdString()), std::string("<missing>"));
}

void RenameRunTest::controlsAndGaugeDuringARun()
{
    MakeJobList({"f1", "f2", "f3", "f4"});
    // The states before the run do not matter: the run sets them all.
    Form1->Button1->setEnabled(false);
    Form1->c4->setEnabled(true);
    std::vector<int> gauge;
    bool lockedThroughout = true;
    bool c4FollowsC3 = true;
    QueueProbe probe([&] {
        if (gauge.size() < 5) {
            lockedThroughout = lockedThroughout && AllEnabled(LockedControls(), false) &&
                               AllEnabled(FreeControls(), true);
            c4FollowsC3 = c4FollowsC3 && !Form1->c4->isEnabled();
        }
        gauge.push_back(Form1->Gauge1->Progress());
    });
    Run();

    QVERIFY(lockedThroughout);
    QVERIFY(c4FollowsC3);
    // The serve of LockInputs, one per entry, the serve of UnlockInputs.
    QCOMPARE(gauge, (std::vector<int>{0, 0, 25, 50, 75, 0}));
    QVERIFY(AllEnabled(LockedControls(), true));
    QVERIFY(!Form1->c4->isEnabled());
    QCOMPARE(Form1->Gauge1->Progress(), 0);

    // A copying run locks "Переписать" too; afterwards it follows "Копировать" again.
    Form1->c3->SetChecked(true);
    Form1->c4->SetChecked(false);
    WriteFile("y2", "taken");
    Type(Form1->Edit1, "y#");
    bool c4Locked = true;
    QueueProbe click([&] {
        if (RunGoing()) {
            c4Locked = c4Locked && !Form1->c4->isEnabled();
            QTest::mouseClick(Form1->c4, Qt::LeftButton);
        }
    });
    Run();
    QVERIFY(c4Locked);
    QVERIFY(!Form1->c4->Checked());
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(ReadFile("y2"), std::string("taken"));
    QVERIFY(Form1->c4->isEnabled());
}

void RenameRunTest::gaugeCountsProcessedEntries_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("fromLast");  // c6
    QTest::addColumn<int>("taken");      // the entry whose new name is taken, or -1
    QTest::addColumn<std::vector<int>>("gauge");
    QTest::newRow("thirds, truncated") << 3 << false << -1 << std::vector<int>{0, 0, 33, 66, 0};
    QTest::newRow("thirds, from the last entry") << 3 << true << -1 << std::vector<int>{0, 0, 33, 66, 0};
    QTest::newRow("a failed entry counts") << 4 << false << 1 << std::vector<int>{0, 0, 25, 50, 75, 0};
    QTest::newRow("a failed entry counts, from the last entry")
        << 4 << true << 2 << std::vector<int>{0, 0, 25, 50, 75, 0};
}

// The gauge shows the share of entries processed so far, whichever end the
// run starts from, as seen at each serve of the queue.
void RenameRunTest::gaugeCountsProcessedEntries()
{
    QFETCH(int, entries);
    QFETCH(bool, fromLast);
    QFETCH(int, taken);
    QFETCH(std::vector<int>, gauge);
    Names names;
    for (int i = 1; i <= entries; ++i)
        names.push_back('f' + std::to_string(i));
    MakeJobList(names);
    if (taken >= 0)
        WriteFile('x' + std::to_string(taken + 1), "taken");
    Form1->c6->SetChecked(fromLast);
    fixture->answer = IDOK;
    std::vector<int> seen;
    QueueProbe probe([&] { seen.push_back(Form1->Gauge1->Progress()); });
    Run();

    QCOMPARE(seen, gauge);
    QCOMPARE(int(fixture->boxes.size()), taken >= 0 ? 1 : 0);
    QCOMPARE(ChangedEntries(names), taken >= 0 ? entries - 1 : entries);
}

void RenameRunTest::firstNumbers_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("reverseNumbers");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Names>("result");
    QTest::addColumn<QStringList>("boxes");  // the captions of the boxes shown, answered OK
    const QStringList none;
    QTest::newRow("leading zeros") << "007" << false << "x###" << Names{"x007", "x008", "x009"} << none;
    QTest::newRow("top of the range") << "2147483645" << false << "##########"
                                      << Names{"2147483645", "2147483646", "2147483647"} << none;
    QTest::newRow("the last number leaves the range")
        << "2147483646" << false << "##########" << Names{"2147483646", "2147483647", "c"} << QStringList{"ErRoR"};
    QTest::newRow("reversed, the first number leaves the range")
        << "2147483647" << true << "##########" << Names{"a", "b", "2147483647"} << QStringList{"ErRoR", "ErRoR"};
    // Asked once before the run; OK goes on as before.
    QTest::newRow("fewer places than digits")
        << "98" << false << "x#" << Names{"x8", "x9", "x0"} << QStringList{"Moraven"};
}

void RenameRunTest::firstNumbers()
{
    QFETCH(QString, first);
    QFETCH(bool, reverseNumbers);
    QFETCH(QString, pattern);
    QFETCH(Names, result);
    QFETCH(QStringList, boxes);
    MakeJobList({"a", "b", "c"});
    Form1->c1->SetChecked(reverseNumbers);
    Type(Form1->Edit1, pattern.toUtf8());
    Type(Form1->Edit2, first.toUtf8());
    fixture->answer = IDOK;
    Run();

    QStringList captions;
    for (const BoxRequest& box : fixture->boxes) {
        captions << QString::fromStdString(box.caption);
        if (box.caption == "ErRoR")
            QVERIFY2(box.text.ends_with(std::string("! ::]\n") + NumberOutOfRange() + kButtons.toStdString()),
                     box.text.c_str());
    }
    QCOMPARE(captions, boxes);
    QCOMPARE(Entries(), result);
    QCOMPARE(Listing(), Sorted(result));
    QVERIFY(AllEnabled(LockedControls(), true));
}

// A number above 2147483647 passes the digit check but not the conversion:
// the default error report, with the window free again.
void RenameRunTest::firstNumberThatDoesNotConvert()
{
    MakeJobList({"a", "b"});
    Form2->CheckBox1->SetChecked(true);
    Type(Form1->Edit2, "2147483648");
    std::vector<BoxRequest> boxes;
    bool freeWhenReported = false;
    Application->SetAnswerer([&](const BoxRequest& box) {
        boxes.push_back(box);
        freeWhenReported = AllEnabled(LockedControls(), true);
        return IDOK;
    });
    Run();

    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].kind, BoxRequest::ErrorReport);
    QCOMPARE(boxes[0].text, std::string("'2147483648' is not a valid integer value."));
    QVERIFY(freeWhenReported);
    QCOMPARE(Entries(), (Names{"a", "b"}));
    QCOMPARE(Listing(), (Names{"a", "b"}));
    QVERIFY(AllEnabled(LockedControls(), true));
    QCOMPARE(Form1->Gauge1->Progress(), 0);
}

void RenameRunTest::editsChangedDuringARun_data()
{
    QTest::addColumn<bool>("edit2");  // else Edit1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<Names>("result");
    QTest::addColumn<Names>("files");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("reports");
    QTest::newRow("new first number") << true << "5" << false << Names{"x1", "x2", "x7", "x8"}
                                      << Names{"x1", "x2", "x7", "x8"} << 0 << 0;
    // One rule for the first number, at the start and during a run: a sign is
    // refused at the start, and ends a run as an emptied number does.
    QTest::newRow("signed first number") << true << "+6" << false << Names{"x1", "x2", "f3", "f4"}
                                         << Names{"f3", "f4", "x1", "x2"} << 0 << 1;
    QTest::newRow("first number emptied") << true << "" << false << Names{"x1", "x2", "f3", "f4"}
                                          << Names{"f3", "f4", "x1", "x2"} << 0 << 1;
    QTest::newRow("new pattern") << false << "y##" << false << Names{"x1", "x2", "y03", "y04"}
                                 << Names{"x1", "x2", "y03", "y04"} << 0 << 0;
    QTest::newRow("pattern without #") << false << "same" << false << Names{"x1", "x2", "same", "f4"}
                                       << Names{"f4", "same", "x1", "x2"} << 1 << 0;
    QTest::newRow("pattern without #, copies replace") << false << "same" << true
                                                       << Names{"x1", "x2", "same", "same"}
                                                       << Names{"f1", "f2", "f3", "f4", "same", "x1", "x2"} << 0 << 0;
}

// The edits stay usable: an entry takes its number and pattern from them as
// they are when its turn comes.
void RenameRunTest::editsChangedDuringARun()
{
    QFETCH(bool, edit2);
    QFETCH(QString, typed);
    QFETCH(bool, copy);
    QFETCH(Names, result);
    QFETCH(Names, files);
    QFETCH(int, boxes);
    QFETCH(int, reports);
    const Names before = {"f1", "f2", "f3", "f4"};
    MakeJobList(before);
    Form1->c3->SetChecked(copy);
    Form1->c4->SetChecked(true);
    fixture->answer = IDOK;
    bool typedOnce = false;
    QueueProbe probe([&] {
        if (!typedOnce && ChangedEntries(before) == 2) {
            Type(edit2 ? Form1->Edit2 : Form1->Edit1, typed.toUtf8());
            typedOnce = true;
        }
    });
    Run();

    QVERIFY(typedOnce);
    QCOMPARE(int(fixture->boxes.size()) - int(fixture->ErrorReports().size()), boxes);
    QCOMPARE(int(fixture->ErrorReports().size()), reports);
    QCOMPARE(Entries(), result);
    QCOMPARE(Listing(), Sorted(files));
    QVERIFY(AllEnabled(LockedControls(), true));
}

void RenameRunTest::exitDuringARun_data()
{
    QTest::addColumn<int>("renamedBefore");  // entries renamed when "Выход" is pressed
    QTest::addColumn<Names>("result");
    QTest::addColumn<int>("gauge");
    // The first serve of the queue is the one of the locking, before any entry.
    QTest::newRow("while the controls are locked") << 0 << Names{"x1", "f2", "f3", "f4", "f5"} << 20;
    QTest::newRow("at the third entry") << 2 << Names{"x1", "x2", "x3", "f4", "f5"} << 60;
}

// "Выход" during a run lets the entry at hand finish, then ends the run with
// the controls still locked, the picker not re-read and the program ending.
void RenameRunTest::exitDuringARun()
{
    QFETCH(int, renamedBefore);
    QFETCH(Names, result);
    QFETCH(int, gauge);
    MakeJobList({"f1", "f2", "f3", "f4", "f5"});
    Form2->CheckBox1->SetChecked(true);
    const Names pickerBefore = PickerFiles();
    bool pressed = false;
    QueueProbe probe([&] {
        if (!pressed && ChangedEntries({"f1", "f2", "f3", "f4", "f5"}) == renamedBefore) {
            QTest::mouseClick(Form1->Button3, Qt::LeftButton);
            pressed = true;
        }
    });
    Run();

    QVERIFY(pressed);
    QVERIFY(TheJob().StopRequested());
    QVERIFY(Application->Terminated());
    QCOMPARE(Entries(), result);
    QCOMPARE(Listing(), Sorted(result));
    QVERIFY(AllEnabled(LockedControls(), false));
    QCOMPARE(Form1->Gauge1->Progress(), gauge);
    QCOMPARE(PickerFiles(), pickerBefore);
}

// The job list keeps the folder its entries came from: a run after the picker
// has moved on works there, not on the namesakes in the folder shown.
void RenameRunTest::runStaysInTheJobListsFolder()
{
    const std::string first = fixture->DriveRoot('c');
    const std::string other = first + "/other";
    QCOMPARE(mkdir(other.c_str(), 0755), 0);
    for (const std::string name : {"f1", "f2"}) {
        WriteFile(first + "/" + name, "first " + name);
        WriteFile(other + "/" + name, "other " + name);
    }
    Form2->RereadFolder();
    Form2->File1->SelectAll();
    Form2->BitBtn1->click();
    QCOMPARE(Entries(), (Names{"f1", "f2"}));
    Form2->OpenFolder(other);
    Form2->CheckBox1->SetChecked(true);
    Run();

    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Listing(first), (Names{"other", "x1", "x2"}));
    QCOMPARE(ReadFile(first + "/x1"), std::string("first f1"));
    QCOMPARE(ReadFile(first + "/x2"), std::string("first f2"));
    QCOMPARE(Listing(other), (Names{"f1", "f2"}));
    QCOMPARE(ReadFile(other + "/f1"), std::string("other f1"));
    QCOMPARE(ReadFile(other + "/f2"), std::string("other f2"));
    QCOMPARE(Form2->Folder(), other);

    // Emptied by "Чистить список", the list takes the files of the folder shown now.
    QCOMPARE(Entries(), Names{});
    Form2->File1->SelectAll();
    Form2->BitBtn1->click();
    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Entries(), (Names{"f1", "f2"}));
    QVERIFY(TheJob().Folder() && TheJob().Folder()->Is(other));
}

void RenameRunTest::focusComesBack_data()
{
    QTest::addColumn<QString>("control");  // as a user sees it
    QTest::addColumn<int>("answer");        // to the box at the first entry
    QTest::newRow("Маска:, run completed") << "Маска:" << int(IDOK);
    QTest::newRow("Маска:, run cancelled in the box") << "Маска:" << int(IDCANCEL);
    QTest::newRow("Переименовать, run completed") << "Переименовать" << int(IDOK);
    QTest::newRow("Переименовать, run cancelled in the box") << "Переименовать" << int(IDCANCEL);
}

// The locking takes the focus from a control it disables; the run's end gives
// it back to the control that had it, whichever way the run ends.
void RenameRunTest::focusComesBack()
{
    QFETCH(QString, control);
    QFETCH(int, answer);
    MakeJobList({"f1", "f2"});
    WriteFile("x1", "taken");
    fixture->answer = answer;
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QWidget* focused = nullptr;
    for (QWidget* w : Form1->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (w->accessibleName() == control || (button && button->text() == control))
            focused = w;
    }
    QVERIFY(focused);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    // Enter in an edit presses the default button; a focused button takes Space.
    QTest::keyClick(focused, qobject_cast<QAbstractButton*>(focused) ? Qt::Key_Space : Qt::Key_Return);

    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(Entries()[1], std::string(answer == IDOK ? "x2" : "f2"));
    QCOMPARE(QApplication::focusWidget(), focused);
}

// Counts the paints of a widget and what the gauge showed in each.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    std::vector<int> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint)
            shown.push_back(Form1->Gauge1->Progress());
        return false;
    }

private:
    QWidget* widget_;
};

// A long run repaints as it goes, but no more often than a display shows, and
// the last state is painted once the run is over.
void RenameRunTest::gaugeRepaintsOnceAFrame()
{
    Names entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back('f' + std::to_string(i));
    MakeJobList(entries);
    Type(Form1->Edit1, "x####");
    QTest::qWait(50);
    PaintCounter paints(Form1->Gauge1);
    QElapsedTimer clock;
    clock.start();
    Run();
    const qint64 ms = clock.elapsed();

    QVERIFY(!paints.shown.empty());
    QVERIFY2(qint64(paints.shown.size()) <= ms / 16 + 2,
             qPrintable(QString("%1 paints in %2 ms").arg(paints.shown.size()).arg(ms)));
    QCOMPARE(Form1->List1->Item(2999), std::string("x3000"));
    QTRY_COMPARE(paints.shown.back(), 0);
}

// The end of a run is read under "Переименовать" until the user does
// something else: the focus given back after the run does not take it away.
void RenameRunTest::theEndStaysInView()
{
    MakeJobList({"a", "b"});
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Edit2->setFocus();
    // Enter presses "Переименовать" and leaves the focus where it was.
    QTest::keyClick(Form1->Edit2, Qt::Key_Return);
    QCOMPARE(Entries(), (Names{"x1", "x2"}));
    QTest::qWait(2000);

    QCOMPARE(NoteShown(), QStringLiteral("Готово, переименовано файлов: 2"));
    const QWidget* note = NoteOnShow();
    const QRect button(Form1->Button2->mapToGlobal(QPoint(0, 0)), Form1->Button2->size());
    QCOMPARE(note->mapToGlobal(QPoint(0, 0)).y(), button.bottom() + 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit2));
    // The user's next key is an act of theirs.
    QTest::keyClick(Form1->Edit2, Qt::Key_End);
    QTRY_VERIFY(!NoteOnShow());
}

// A run disables the picker's lists, which moves the picker's focus to the
// one control left; after the run F6 lands where the user left it.
void RenameRunTest::thePickerKeepsItsFocusThroughARun()
{
    MakeJobList({"a", "b"});
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->File1));
    QTest::keyClick(Form2->File1, Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    Form1->Button2->setFocus();
    QTest::keyClick(Form1->Button2, Qt::Key_Space);
    QCOMPARE(Entries(), (Names{"x1", "x2"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->File1));
}

QTEST_MAIN(RenameRunTest)
#include "tst_rename_run.moc"
