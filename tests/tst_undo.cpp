// "Отменить переименование" and "Команда для ffmpeg" on the job list's menu:
// a run taken back file by file, whatever happened to its files since, a run
// killed part-way taken back as far as it got, and the command that makes a
// clip of the run's frames, run with the real ffmpeg.
#include "support/encoder.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/fuse_volume.h"
#include "support/unprivileged.h"

#include "Unit2/Unit2.h"
#include "engine/fileops.h"
#include "engine/record_file.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "run/run_batch.h"
#include "run/run_journal.h"
#include "run/undo.h"
#include "ren/command_line.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <csignal>
#include <map>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;
// A folder's regular files and their bytes.
using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const std::string& folder)
{
    Contents contents;
    for (const std::string& name : FolderNames(folder))
        contents[name] = ReadFile(folder + "/" + name);
    return contents;
}

// The names whose bytes differ, for a failure to show.
std::string Differences(const Contents& actual, const Contents& expected)
{
    std::string text;
    for (const auto& [name, data] : actual)
        if (!expected.count(name) || expected.at(name) != data)
            text += " +" + name + "(" + std::to_string(data.size()) + ")";
    for (const auto& [name, data] : expected)
        if (!actual.count(name) || actual.at(name) != data)
            text += " -" + name + "(" + std::to_string(data.size()) + ")";
    return text;
}

#define COMPARE_CONTENTS(actual, expected)                                        \
    do {                                                                          \
        const Contents a_ = (actual), e_ = (expected);                            \
        QVERIFY2(a_ == e_, ("the folder differs:" + Differences(a_, e_)).c_str()); \
    } while (false)

// Entries whose names a shell or a text decoder would trip over, each file
// holding bytes of its own.
const Names kEntries = {"a.png", "it's b.png", "\xff\xfe c.png"};

Contents Originals()
{
    Contents contents;
    for (const std::string& name : kEntries)
        contents[name] = "frame " + name;
    return contents;
}

void Lay(const std::string& folder, const Contents& contents)
{
    for (const auto& [name, data] : contents)
        WriteFile(folder + "/" + name, data);
}

// Frames of these names in the folder, each holding bytes of its own.
Contents LayFrames(const std::string& folder, const Names& entries)
{
    Contents frames;
    for (const std::string& name : entries)
        frames[name] = "frame " + name;
    Lay(folder, frames);
    return frames;
}

// Runs the step in a child process standing in the folder, as each start of
// the program would; its exit status.
int InChild(const std::string& folder, const std::function<int()>& step)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(chdir(folder.c_str()) == 0 ? step() : 10);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The row's FUSE volume, mounted, with the run's plan kept in a folder of the
// test's own; the test is skipped where no such volume can be mounted here.
#define MOUNT_THE_ROWS_VOLUME(fuse)                              \
    QFETCH(int, volume);                                         \
    FuseVolume fuse{FuseVolume::Kind(volume)};                   \
    if (fuse.unavailable())                                      \
        QSKIP(("no FUSE volume here: " + fuse.why()).c_str());  \
    QVERIFY2(fuse.mounted(), fuse.why().c_str());                \
    KeepPlanInOwnFolder()

void Undo()
{
    Form1->List1->setFocus();
    QTest::keyClick(Form1->List1, Qt::Key_Z, Qt::ControlModifier);
}

std::string LastBox(const Fixture& fixture)
{
    return fixture.boxes.empty() ? std::string() : fixture.boxes.back().text;
}

// The run as the window makes it, with Form1's own loop over the job list.
void RunThroughTheWindow(const Names& entries, const char* pattern, const char* first, bool copy, bool fromLast)
{
    Form1->List1->Clear();
    QVERIFY(TheJob().Add(Form2->Folder(), entries));
    Form1->Edit1->SetText(pattern);
    Form1->Edit2->SetText(first);
    Form1->c3->SetChecked(copy);
    // "Переписать": a copy may replace a file of its new name.
    Form1->c4->SetChecked(true);
    Form1->c6->SetChecked(fromLast);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
}

// The run's own batch apart from the windows, for a child process that is
// killed part-way: the job of these entries in the current directory.
void RunLoop(const Names& entries, const std::string& pattern, bool copy, int32_t first, bool fromLast)
{
    Job job;
    job.folder = JobFolder::Open(".");
    job.entries = JobEntries(int32_t(entries.size()), [&](int32_t i) { return std::string_view(entries[size_t(i)]); });
    job.naming = {pattern, first, false, false};
    job.shape = {copy, fromLast};
    for (RunBatch batch(job, *job.folder->Path()); !batch.AtEnd(); batch.Next())
        batch.Carry(job.naming, job.mayReplace);
}

// A plan's records as the file holds them: each after its length.
std::string Framed(const std::vector<std::string>& records)
{
    std::string file;
    for (const std::string& record : records) {
        const uint32_t n = uint32_t(record.size());
        const char length[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        file.append(length, 4).append(record);
    }
    return file;
}

// The run's plan and its outcome, as the undo in the window sees them.
UndoOutcome UndoFromPlan()
{
    const std::optional<RunPlan> plan = ReadLastRunPlan();
    if (!plan)
        return {};
    UndoOutcome outcome = UndoRun(*plan, LastRunPlanPath());
    RemoveRecordFile(LastRunPlanPath());
    return outcome;
}

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void betweenRunAndUndo_data();
    void betweenRunAndUndo();
    void framesMovedUpInPlaceComeDownAgain();
    void killedRun_data();
    void killedRun();
    void anUndoStoppedAtTheNameItReserved_data();
    void anUndoStoppedAtTheNameItReserved();
    void anUndoOnADriveMountedAgain_data();
    void anUndoOnADriveMountedAgain();
    void anEmptyFrameOutlivesTheNextRun_data();
    void anEmptyFrameOutlivesTheNextRun();
    void aRunWhosePlanCannotBeWritten_data();
    void aRunWhosePlanCannotBeWritten();
    void notesLostDuringARun();
    void aPlanCutShortTakesMoreNotes();
    void handMadePlans_data();
    void handMadePlans();
    void aKilledRunsLeftoversGoAtTheNextStart_data();
    void aKilledRunsLeftoversGoAtTheNextStart();
    void twoWindowsRunsOnOnePlan();
    void clipCommandRefusals();
    void clipCommandMakesAClip_data();
    void clipCommandMakesAClip();

private:
    // The run's plan in a folder of the test's own, the user's all the way.
    void KeepPlanInOwnFolder();

    std::unique_ptr<Fixture> fixture;
    std::string frames;
};

void UndoTest::KeepPlanInOwnFolder()
{
    const std::string state = fixture->DriveRoot('c') + "/state";
    QCOMPARE(mkdir(state.c_str(), 0700), 0);
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
}

void UndoTest::init()
{
    fixture = std::make_unique<Fixture>(Fixture::Drives::Temporary);
    frames = fixture->DriveRoot('c') + "/frames";
    QCOMPARE(mkdir(frames.c_str(), 0755), 0);
    Form2->OpenFolder(frames);
}

void UndoTest::cleanup()
{
    fixture.reset();
}

void UndoTest::betweenRunAndUndo_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QByteArray>("meanwhile");
    // The folder afterwards as name=data; "<originals>" stands for every entry's file.
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QByteArrayList>("boxSays");
    QTest::addColumn<QByteArrayList>("jobList");

    const QByteArray a = "a.png", b = "it's b.png", c = "\xff\xfe c.png";
    QTest::newRow("rename, nothing since") << false << QByteArray() << QByteArrayList{"<originals>"}
                                           << QByteArrayList{"Вернулись к прежним именам: 3.",
                                                              "В списке заданий теперь вернувшиеся файлы: 3 (было записей: 1)."}
                                           << QByteArrayList{a, b, c};
    QTest::newRow("rename, a file renamed again")
        << false << QByteArray("mv s2.png elsewhere")
        << QByteArrayList{"a.png=frame a.png", "elsewhere=frame it's b.png", c + "=frame " + c}
        << QByteArrayList{"Вернулись к прежним именам: 2.", "Оставлены как есть (с тех пор изменились): 1: s2.png."}
        << QByteArrayList{a, c};
    QTest::newRow("rename, its old name taken by a new file")
        << false << QByteArray("new it's b.png")
        << QByteArrayList{"a.png=frame a.png", "it's b.png=new", "s2.png=frame it's b.png", c + "=frame " + c}
        << QByteArrayList{"Вернулись к прежним именам: 2.", "1: s2.png."} << QByteArrayList{a, c};
    QTest::newRow("copy, nothing since") << true << QByteArray() << QByteArrayList{"<originals>"}
                                         << QByteArrayList{"Убрано копий: 3.",
                                                            "В списке заданий теперь файлы, чьи копии убраны: 3 (было записей: 1)."}
                                         << QByteArrayList{a, b, c};
    QTest::newRow("copy, a copy edited")
        << true << QByteArray("edit s3.png") << QByteArrayList{"<originals>", "s3.png=edited"}
        << QByteArrayList{"Убрано копий: 2.", "1: s3.png."} << QByteArrayList{a, b};
    QTest::newRow("copy, a copy that replaced a file")
        << true << QByteArray("existed s1.png") << QByteArrayList{"<originals>", "s1.png=frame a.png"}
        << QByteArrayList{"Убрано копий: 2.", "Файлы, которые заменили копии, вернуть нельзя: 1: s1.png."}
        << QByteArrayList{b, c};
}

// What happened to the files between the run and the undo decides, file by
// file, what goes back; nothing is ever replaced or removed that the run did
// not make, and the box accounts for every file.
void UndoTest::betweenRunAndUndo()
{
    QFETCH(bool, copy);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArrayList, after);
    QFETCH(QByteArrayList, boxSays);
    QFETCH(QByteArrayList, jobList);
    Lay(frames, Originals());
    if (meanwhile == "existed s1.png")
        WriteFile(frames + "/s1.png", "old s1");

    Form1->c2->SetChecked(true);
    RunThroughTheWindow(kEntries, "s#", "1", copy, false);
    QCOMPARE(Form1->List1->Items(), (Names{"s1.png", "s2.png", "s3.png"}));
    QVERIFY(fixture->boxes.empty());

    if (meanwhile == "mv s2.png elsewhere")
        QCOMPARE(rename((frames + "/s2.png").c_str(), (frames + "/elsewhere").c_str()), 0);
    else if (meanwhile == "new it's b.png")
        WriteFile(frames + "/it's b.png", "new");
    else if (meanwhile == "edit s3.png")
        WriteFile(frames + "/s3.png", "edited");

    // Entries of another job meanwhile give way to the files that went back.
    Form1->List1->Clear();
    Form1->List1->Add("unrelated");
    Undo();

    Contents expected;
    for (const QByteArray& line : after) {
        if (line == "<originals>") {
            const Contents originals = Originals();
            expected.insert(originals.begin(), originals.end());
        } else {
            const qsizetype eq = line.indexOf('=');
            expected[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
        }
    }
    COMPARE_CONTENTS(ContentsOf(frames), expected);

    QCOMPARE(fixture->boxes.size(), size_t(1));
    const QByteArray box = QByteArray::fromStdString(LastBox(*fixture));
    for (const QByteArray& part : boxSays)
        QVERIFY2(box.contains(part), box.constData());
    Names list;
    for (const QByteArray& entry : jobList)
        list.push_back(entry.toStdString());
    QCOMPARE(Form1->List1->Items(), list);

    // The plan went with the undo.
    Undo();
    QCOMPARE(fixture->boxes.size(), size_t(2));
    QVERIFY(LastBox(*fixture).starts_with("Отменять нечего"));
    QCOMPARE(ContentsOf(frames), expected);
}

// A run that moved a numbered sequence up in place, last frame first, comes
// back down only in the reverse order; and a folder gone meanwhile keeps the
// plan until it is back.
void UndoTest::framesMovedUpInPlaceComeDownAgain()
{
    const Contents originals{{"f1", "one"}, {"f2", "two"}, {"f3", "three"}};
    Lay(frames, originals);
    RunThroughTheWindow({"f1", "f2", "f3"}, "f#", "2", false, true);
    QCOMPARE(ContentsOf(frames), (Contents{{"f2", "one"}, {"f3", "two"}, {"f4", "three"}}));

    const std::string gone = fixture->DriveRoot('c') + "/gone";
    QCOMPARE(rename(frames.c_str(), gone.c_str()), 0);
    Undo();
    QVERIFY2(LastBox(*fixture).find("сейчас нет") != std::string::npos, LastBox(*fixture).c_str());
    QCOMPARE(ContentsOf(gone), (Contents{{"f2", "one"}, {"f3", "two"}, {"f4", "three"}}));
    QVERIFY(!StampOf(frames));

    QCOMPARE(rename(gone.c_str(), frames.c_str()), 0);
    Undo();
    QCOMPARE(LastBox(*fixture),
             std::string("Вернулись к прежним именам: 3.\nВ списке заданий теперь вернувшиеся файлы: 3 (было записей: 3)."));
    QCOMPARE(ContentsOf(frames), originals);
    QCOMPARE(Form1->List1->Items(), (Names{"f1", "f2", "f3"}));
}

void UndoTest::killedRun_data()
{
    QTest::addColumn<int>("volume");  // -1: the test's own folder, as an ordinary user
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("undo");   // undo it, or start the same job again
    QTest::addColumn<bool>("killUndo");  // the run goes whole, shifting frames up in place; its undo is killed
    for (bool copy : {false, true}) {
        const char* what = copy ? "copy" : "rename";
        QTest::addRow("ordinary user: %s, undone", what) << -1 << copy << true << false;
        for (FuseVolume::Kind kind : {FuseVolume::Kind::Fat, FuseVolume::Kind::ExFat})
            for (bool undo : {true, false})
                QTest::addRow("%s: %s, %s", FuseVolume::Name(kind), what, undo ? "undone" : "started again")
                    << int(kind) << copy << undo << false;
    }
    QTest::addRow("ordinary user: shifted up in place, undo killed") << -1 << false << true << true;
    QTest::addRow("%s: shifted up in place, undo killed", FuseVolume::Name(FuseVolume::Kind::ExFat))
        << int(FuseVolume::Kind::ExFat) << false << true << true;
}

// A run killed at a random point is undone up to where it got: every file is
// back under its old name with its own bytes, and nothing the run made is
// left. On volumes without unnamed files, its temporaries and placeholders
// are cleared, by the undo or by the next start of a run, which then goes
// through without stopping on them. An undo killed part-way is taken up by the
// next: frames shifted up in place all come back under their old names, with
// nothing left over.
void UndoTest::killedRun()
{
    QFETCH(int, volume);
    QFETCH(bool, copy);
    QFETCH(bool, undo);
    QFETCH(bool, killUndo);
    std::unique_ptr<FuseVolume> fuse;
    std::string folder = frames;
    const bool asUser = volume < 0;
    if (!asUser) {
        fuse = std::make_unique<FuseVolume>(FuseVolume::Kind(volume));
        if (fuse->unavailable())
            QSKIP(("no FUSE volume here: " + fuse->why()).c_str());
        QVERIFY2(fuse->mounted(), fuse->why().c_str());
        // In the volume's root: fusefat damages other files' data once a
        // subfolder grows past its first cluster (plain renames do it too).
        folder = fuse->path();
    }
    // The plan is kept only in a folder the user owns all the way from /tmp:
    // the test's own folders are root's.
    std::string state = fixture->DriveRoot('c') + "/state";
    std::unique_ptr<QTemporaryDir> userState;
    if (asUser) {
        userState = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/moraven-state-XXXXXX");
        state = userState->path().toStdString();
    } else {
        QCOMPARE(mkdir(state.c_str(), 0700), 0);
    }
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
    if (asUser) {
        for (const std::string& path : {fixture->DirBytes(), fixture->DriveRoot('c')})
            QCOMPARE(chmod(path.c_str(), 0755), 0);
        QCOMPARE(chown(state.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
        QCOMPARE(chown(folder.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
    }

    // A FAT16 root holds 512 entries, and fusefat takes seconds a file once
    // a folder holds a few hundred long names.
    const int files = asUser ? 300 : 40;
    Names entries;
    Contents originals;
    // Shifted up in place, f000 becomes f001, which is the next frame's name:
    // only the last frame first, and only the first frame first back.
    for (int i = 0; i < files; ++i) {
        const std::string name = killUndo ? QString("f%1").arg(i, 3, 10, QChar('0')).toStdString()
                                          : "frame " + std::to_string(i) + ".tga";
        entries.push_back(name);
        originals[name] = name + std::string(size_t(1000 + i), char('a' + i % 26));
    }
    // The job's own ends, taken part-way or whole.
    const std::string pattern = killUndo ? "f###" : "s###";
    const int32_t first = killUndo ? 1 : 0;
    auto newName = [&](int i) { return *NewName({pattern, first, false, false}, i, files - 1, entries[size_t(i)]); };

    // A child of its own either way, which works in the folder.
    auto asTheUser = [&](const std::function<int()>& fn) {
        if (asUser)
            return RunUnprivileged(fn);
        const pid_t child = fork();
        if (child == 0)
            _exit(fn());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    // A child runs the job; it is killed after `delay`, or runs to its end.
    auto runKilledAfter = [&](std::chrono::microseconds delay, bool kill) {
        return asTheUser([&] {
            if (chdir(folder.c_str()) != 0)
                return 10;
            const pid_t child = fork();
            if (child == 0) {
                RunLoop(entries, pattern, copy, first, killUndo);
                _exit(0);
            }
            if (kill) {
                usleep(useconds_t(delay.count()));
                ::kill(child, SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
            return WIFSIGNALED(status) ? 1 : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 20;
        });
    };

    // An undo in a child, killed after `delay` (kKilled), or run to its end
    // (how many files it left as they are).
    constexpr int kKilled = 100;
    auto undoKilledAfter = [&](std::chrono::microseconds delay, bool kill) {
        return asTheUser([&] {
            const pid_t child = fork();
            if (child == 0)
                _exit(int(std::min<size_t>(UndoFromPlan().left.size(), 99)));
            if (kill) {
                usleep(useconds_t(delay.count()));
                ::kill(child, SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
            return WIFSIGNALED(status) ? kKilled : WIFEXITED(status) ? WEXITSTATUS(status) : 20;
        });
    };

    // The folder holds the originals alone, the user's where the user works.
    auto layOriginals = [&] {
        RemoveContents(folder);
        RemoveRecordFile(state + "/moraven/last-run");
        Lay(folder, originals);
        bool laid = ContentsOf(folder) == originals;
        if (asUser)
            for (const auto& [name, data] : originals)
                laid = laid && chown((folder + "/" + name).c_str(), UnprivilegedUid, UnprivilegedGid) == 0;
        return laid;
    };
    // The first round lets the step run whole and times it; the others kill
    // it somewhere in the first three quarters of that time.
    std::mt19937 random(std::random_device{}());
    std::chrono::microseconds whole{0};
    auto killedInRound = [&](int round, const std::function<int(std::chrono::microseconds, bool)>& step) {
        const auto start = std::chrono::steady_clock::now();
        const auto delay = std::chrono::microseconds(
            round == 0 ? 0 : std::uniform_int_distribution<int64_t>(0, whole.count() * 3 / 4)(random));
        const int ended = step(delay, round > 0);
        if (round == 0)
            whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        return ended;
    };
    int killed = 0;
    if (killUndo) {
        for (int round = 0; round < 7; ++round) {
            QVERIFY(layOriginals());
            QCOMPARE(runKilledAfter(std::chrono::microseconds(0), false), 0);
            for (int i = 0; i < files; ++i)
                QCOMPARE(ReadFile(folder + "/" + newName(i)), originals[entries[size_t(i)]]);
            const int ended = killedInRound(round, undoKilledAfter);
            killed += ended == kKilled;
            if (ended != kKilled)
                QCOMPARE(ended, 0);
            else
                QCOMPARE(undoKilledAfter(std::chrono::microseconds(0), false), 0);
            COMPARE_CONTENTS(ContentsOf(folder), originals);
        }
        QVERIFY2(killed > 0, "every undo ended before it could be killed");
        return;
    }
    for (int round = 0; round < 7; ++round) {
        QVERIFY(layOriginals());
        const int ran = killedInRound(round, runKilledAfter);
        QVERIFY2(ran == 0 || ran == 1, qPrintable(QString("the run's child ended with %1").arg(ran)));
        killed += ran == 1;
        // Wherever the kill came, every file's bytes are under its old name or its new one.
        const Contents afterKill = ContentsOf(folder);
        for (int i = 0; i < files; ++i) {
            const std::string& data = originals[entries[size_t(i)]];
            const auto holds = [&](const std::string& name) {
                return afterKill.count(name) && afterKill.at(name) == data;
            };
            QVERIFY2(holds(entries[size_t(i)]) || holds(newName(i)),
                     ("lost: " + entries[size_t(i)] + " in round " + std::to_string(round)).c_str());
        }

        if (undo) {
            const int left = asTheUser([&] { return int(UndoFromPlan().left.size()); });
            COMPARE_CONTENTS(ContentsOf(folder), originals);
            QCOMPARE(left, 0);
        } else {
            QCOMPARE(runKilledAfter(std::chrono::microseconds(0), false), 0);
            Contents expected = copy ? originals : Contents{};
            for (int i = 0; i < files; ++i)
                expected[newName(i)] = originals[entries[size_t(i)]];
            COMPARE_CONTENTS(ContentsOf(folder), expected);
        }
    }
    QVERIFY2(killed > 0, "every run ended before it could be killed");
}

void UndoTest::anUndoStoppedAtTheNameItReserved_data()
{
    QTest::addColumn<int>("volume");
    for (FuseVolume::Kind kind : {FuseVolume::Kind::Fat, FuseVolume::Kind::ExFat})
        QTest::addRow("%s", FuseVolume::Name(kind)) << int(kind);
}

// Where a new name can only be taken by making it, an undo killed between
// taking a frame's old name and moving the frame onto it leaves an empty file
// there. The next undo clears it and brings every frame back; before, it took
// the empty file for the user's and left every frame where it was.
void UndoTest::anUndoStoppedAtTheNameItReserved()
{
    MOUNT_THE_ROWS_VOLUME(fuse);
    const std::string folder = fuse.path();
    const Names entries = {"f000", "f001", "f002"};
    const Contents originals = LayFrames(folder, entries);

    // Each step in a child of its own, as each would be a start of the program.
    const auto inChild = [&](const std::function<int()>& step) { return InChild(folder, step); };
    // Shifted up in place, last frame first: f000..f002 become f001..f003.
    QCOMPARE(inChild([&] {
                 RunLoop(entries, "f###", false, 1, true);
                 return 0;
             }),
             0);
    QCOMPARE(ContentsOf(folder).count("f000"), size_t(0));

    constexpr int kStopped = 42;
    QCOMPARE(inChild([&] {
                 SetMadeFileObserver([&](MadeFile kind, const std::string&, const struct stat* made) {
                     if (kind == MadeFile::Placeholder && made)
                         _exit(kStopped);
                 });
                 UndoFromPlan();
                 return 0;
             }),
             kStopped);
    QCOMPARE(ContentsOf(folder)["f000"], std::string());

    QCOMPARE(inChild([&] { return int(UndoFromPlan().left.size()); }), 0);
    COMPARE_CONTENTS(ContentsOf(folder), originals);
}

void UndoTest::anUndoOnADriveMountedAgain_data()
{
    // FAT through fusefat is left out: unlike FAT in the kernel, it stamps a
    // renamed file with the time of the rename.
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("copy");
    QTest::addRow("%s: shifted up in place", FuseVolume::Name(FuseVolume::Kind::ExFat)) << int(FuseVolume::Kind::ExFat)
                                                                                       << false;
    QTest::addRow("%s: copies", FuseVolume::Name(FuseVolume::Kind::ExFat)) << int(FuseVolume::Kind::ExFat) << true;
}

// A drive taken out after a run and put back in numbers its files anew: the
// undo still knows the frames it moved, even frames alike in size and time
// that were shifted up in place, and the copies it made, unchanged.
void UndoTest::anUndoOnADriveMountedAgain()
{
    MOUNT_THE_ROWS_VOLUME(fuse);
    const std::string folder = fuse.path();
    const Names entries = {"f000", "f001", "f002", "f003"};
    const Contents originals = LayFrames(folder, entries);
    // Captured a while ago, all in one second.
    const struct timespec captured[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const std::string& name : entries)
        QCOMPARE(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), captured, 0), 0);
    QFETCH(bool, copy);
    QCOMPARE(chdir(folder.c_str()), 0);
    RunLoop(entries, copy ? "c###" : "f###", copy, 1, !copy);
    QCOMPARE(chdir("/"), 0);
    QCOMPARE(ContentsOf(folder).count(copy ? "c004" : "f004"), size_t(1));

    QVERIFY2(fuse.Remount(), fuse.why().c_str());
    const UndoOutcome outcome = UndoFromPlan();
    QCOMPARE(outcome.left, Names{});
    QCOMPARE(outcome.wentBack.size(), entries.size());
    COMPARE_CONTENTS(ContentsOf(folder), originals);
}

void UndoTest::anEmptyFrameOutlivesTheNextRun_data()
{
    anUndoStoppedAtTheNameItReserved_data();
}

// On FAT and exFAT a frame is moved onto an empty file that reserved its new
// name; once it has moved, that name holds the frame. An empty frame moved so
// is not the run's leftover for the next run to clear.
void UndoTest::anEmptyFrameOutlivesTheNextRun()
{
    MOUNT_THE_ROWS_VOLUME(fuse);
    const std::string folder = fuse.path();
    Lay(folder, {{"a.png", ""}, {"b.png", "b"}});
    const auto runInFolder = [&](const Names& entries, const char* pattern) {
        return InChild(folder, [&] {
            RunLoop(entries, pattern, false, 1, false);
            return 0;
        });
    };
    QCOMPARE(runInFolder({"a.png", "b.png"}, "s#"), 0);
    COMPARE_CONTENTS(ContentsOf(folder), (Contents{{"s1", ""}, {"s2", "b"}}));
    QCOMPARE(runInFolder({"s1", "s2"}, "t#"), 0);
    COMPARE_CONTENTS(ContentsOf(folder), (Contents{{"t1", ""}, {"t2", "b"}}));
}

void UndoTest::aRunWhosePlanCannotBeWritten_data()
{
    QTest::addColumn<bool>("openToOthers");  // the plan's folder others may write; else a folder in the way
    QTest::addColumn<int>("answer");         // to the question before the run
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("firstRunUndone");  // Ctrl+Z afterwards takes back the run before
    QTest::newRow("Отмена: nothing touched, the run before still undone")
        << false << int(IDCANCEL) << false << true;
    QTest::newRow("OK: renamed, and nothing to undo, as the box said") << false << int(IDOK) << true << false;
    QTest::newRow("a folder others may write: Отмена") << true << int(IDCANCEL) << false << true;
}

// Where the plan can't be written (a folder stands where its new version
// goes, as a full disk or a read-only home would refuse it), the user hears
// before the first file is touched that the run can't be undone, and why.
void UndoTest::aRunWhosePlanCannotBeWritten()
{
    QFETCH(bool, openToOthers);
    QFETCH(int, answer);
    QFETCH(bool, renamed);
    QFETCH(bool, firstRunUndone);
    Lay(frames, Originals());
    RunThroughTheWindow({"a.png"}, "s#", "1", true, false);
    // The one question so far: "a.png" goes without its extension, which,
    // once let go, is not asked about again.
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QVERIFY2(LastBox(*fixture).starts_with("Расширение пропадёт у 1 записи"), LastBox(*fixture).c_str());
    fixture->boxes.clear();
    const std::string stateFolder = LastRunPlanPath().substr(0, LastRunPlanPath().rfind('/'));
    const std::string blocked = LastRunPlanPath() + ".new";
    if (openToOthers)
        QCOMPARE(chmod(stateFolder.c_str(), 0777), 0);
    else
        QCOMPARE(mkdir(blocked.c_str(), 0700), 0);

    fixture->answer = answer;
    RunThroughTheWindow({"it's b.png"}, "t#", "1", false, false);
    QCOMPARE(fixture->boxes.size(), size_t(1));
    const std::string asked = LastBox(*fixture);
    QVERIFY2(asked.starts_with("Этот запуск нельзя будет отменить") && asked.find(LastRunPlanPath()) != std::string::npos &&
                 asked.ends_with("Всё равно переименовать?"),
             asked.c_str());
    QCOMPARE(ContentsOf(frames).count("t1"), size_t(renamed));
    QCOMPARE(ContentsOf(frames).count("it's b.png"), size_t(!renamed));
    QVERIFY(Form1->Button2->isEnabled());
    if (openToOthers) {
        QVERIFY2(asked.find("Нет прав доступа.") != std::string::npos, asked.c_str());
        // A plan others could have changed is not obeyed, and the user hears why.
        Undo();
        QVERIFY2(LastBox(*fixture).starts_with("Отменить нельзя: план последнего запуска") &&
                     LastBox(*fixture).find(LastRunPlanPath()) != std::string::npos,
                 LastBox(*fixture).c_str());
        QCOMPARE(ContentsOf(frames).count("s1"), size_t(1));
        fixture->boxes.pop_back();
    }

    if (openToOthers)
        QCOMPARE(chmod(stateFolder.c_str(), 0700), 0);
    else
        QCOMPARE(rmdir(blocked.c_str()), 0);
    fixture->answer = IDOK;
    Undo();
    QCOMPARE(fixture->boxes.size(), size_t(2));
    if (firstRunUndone) {
        QVERIFY2(LastBox(*fixture).starts_with("Убрано копий: 1."), LastBox(*fixture).c_str());
        COMPARE_CONTENTS(ContentsOf(frames), Originals());
    } else {
        QVERIFY2(LastBox(*fixture).starts_with("Отменять нечего"), LastBox(*fixture).c_str());
    }
}

// The plan is written, then the disk fills (a file-size limit just above the
// plan's size): the copies still go, their notes do not. The end of the run
// says so, and undo takes back what the plan tells, no more: copies it can't
// tell from other files stay.
void UndoTest::notesLostDuringARun()
{
    Lay(frames, {{"a", "1"}, {"b", "2"}});
    RunThroughTheWindow({"a", "b"}, "c#", "1", true, false);
    // The plan's header, its owner and entries, without the notes of the copies.
    size_t planned = 0;
    int records = 0;
    QVERIFY(ReadRecordFile(LastRunPlanPath(), [&](std::string_view record) {
        if (++records <= 4)
            planned += 4 + record.size();
    }));
    Undo();
    QVERIFY2(LastBox(*fixture).starts_with("Убрано копий: 2.\n"), LastBox(*fixture).c_str());
    fixture->boxes.clear();

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = planned + 8;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunThroughTheWindow({"a", "b"}, "c#", "1", true, false);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

    QCOMPARE(fixture->boxes.size(), size_t(1));
    QVERIFY2(LastBox(*fixture).starts_with("Запись плана для отмены в «" + LastRunPlanPath() + "» оборвалась") &&
                 LastBox(*fixture).find("Не хватает места на диске.") != std::string::npos,
             LastBox(*fixture).c_str());
    COMPARE_CONTENTS(ContentsOf(frames), (Contents{{"a", "1"}, {"b", "2"}, {"c1", "1"}, {"c2", "2"}}));
    Undo();
    QVERIFY2(LastBox(*fixture).starts_with("Убрано копий: 0"), LastBox(*fixture).c_str());
    COMPARE_CONTENTS(ContentsOf(frames), (Contents{{"a", "1"}, {"b", "2"}, {"c1", "1"}, {"c2", "2"}}));
}

// A run killed in the middle of a note leaves half a record at the plan's
// end; what the undo notes after it must not be read as part of it.
void UndoTest::aPlanCutShortTakesMoreNotes()
{
    const std::string path = fixture->DriveRoot('c') + "/records";
    RecordFileWriter writer;
    QVERIFY(writer.Begin(path));
    writer.Add("header");
    QVERIFY(writer.Commit());
    QVERIFY(writer.Append("a note"));
    // Half of a note's length, then half of a note.
    for (const std::string& cut : {std::string("\x09\x00", 2), std::string("\x09\x00\x00\x00" "cut", 7)}) {
        std::string data = ReadFile(path);
        const size_t whole = data.size();
        WriteFile(path, data + cut);
        RecordFileWriter more;
        QVERIFY(more.Continue(path));
        QVERIFY(more.Append("after"));
        std::vector<std::string> records;
        QVERIFY(ReadRecordFile(path, [&](std::string_view record) { records.emplace_back(record); }));
        QCOMPARE(records, (std::vector<std::string>{"header", "a note", "after"}));
        data.resize(whole);
        WriteFile(path, data);
    }
}

void UndoTest::clipCommandRefusals()
{
    Form1->N4->trigger();
    QVERIFY(LastBox(*fixture).starts_with("Кадров нет"));

    Lay(frames, {{"a.png", "a"}, {"b.tga", "b"}});
    Form1->c2->SetChecked(true);
    RunThroughTheWindow({"a.png", "b.tga"}, "k##", "1", false, false);
    Form1->N4->trigger();
    QVERIFY2(LastBox(*fixture).find("разные расширения") != std::string::npos, LastBox(*fixture).c_str());

    Form1->c2->SetChecked(false);
    Undo();
    RunThroughTheWindow({"a.png", "b.tga"}, "k##", "1", false, false);
    Form1->Frmt->SetText("25 кадров");
    Form1->N4->trigger();
    QVERIFY2(LastBox(*fixture).find("Framerate") != std::string::npos, LastBox(*fixture).c_str());
}

// The command from the menu, run by a shell with Debian's ffmpeg, makes a
// clip of every frame at the rate typed in "Framerate".
void UndoTest::clipCommandMakesAClip_data()
{
    QTest::addColumn<bool>("keepExtensions");  // "Хранить расширения"
    QTest::newRow("frames keep their extension") << true;
    // As a first run leaves them: the box starts unticked.
    QTest::newRow("frames without an extension") << false;
}

void UndoTest::clipCommandMakesAClip()
{
    QFETCH(bool, keepExtensions);
    FFMPEG_OR_SKIP();
    // Tiny frames, each a shade of its own, picked in an order of their own.
    Names entries;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "cap " + std::to_string(100 + i) + ".ppm";
        std::string ppm = "P6\n16 16\n255\n";
        ppm += std::string(16 * 16 * 3, char(i * 20));
        WriteFile(frames + "/" + name, ppm);
        entries.push_back(name);
    }
    Form1->c2->SetChecked(keepExtensions);
    RunThroughTheWindow(entries, "it's 50% ####", "7", false, false);
    Form1->Frmt->SetText("12");
    Form1->N4->trigger();
    const std::string command = QGuiApplication::clipboard()->text().toStdString();
    QVERIFY2(LastBox(*fixture).find(command) != std::string::npos, LastBox(*fixture).c_str());
    QVERIFY2(command.find("-start_number 7") != std::string::npos, command.c_str());

    QProcess shell;
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.start("/bin/sh", {"-c", QString::fromStdString(command)});
    QVERIFY(shell.waitForFinished(120000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().right(2000).constData());

    const std::string clip = frames + "/it's 50%.mp4";
    QVERIFY(StampOf(clip));
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=nb_read_frames,r_frame_rate", "-of", "default=noprint_wrappers=1",
                          QString::fromStdString(clip)});
    QVERIFY(probe.waitForFinished(60000));
    const QByteArray facts = probe.readAllStandardOutput();
    QVERIFY2(facts.contains("r_frame_rate=12/1"), facts.constData());
    QVERIFY2(facts.contains("nb_read_frames=12"), facts.constData());
}

void UndoTest::handMadePlans_data()
{
    QTest::addColumn<QByteArray>("plan");    // what was done to a plan of ten frames renamed f<i> to s<i>
    // Frames back under their old names, from f0 on; an entry 0 made to lead
    // out of the folder stays as the run left it.
    QTest::addColumn<int>("wentBack");
    QTest::addColumn<QByteArrayList>("boxSays");
    QTest::addColumn<bool>("keptDamaged");   // the plan kept aside as damaged

    const QByteArray outsideOne = "Не тронуты имена, которые ведут из папки запуска: 1: ";
    const QByteArray damaged = "План последнего запуска повреждён: в нём можно прочесть записей о файлах: ";
    QTest::newRow("as the run left it") << QByteArray("whole") << 10
                                        << QByteArrayList{"Вернулись к прежним именам: 10."} << false;
    QTest::newRow("an old name up and out") << QByteArray("old ../V/escaped.png") << 10
                                            << QByteArrayList{"Вернулись к прежним именам: 9.", outsideOne + "../V/escaped.png."}
                                            << false;
    QTest::newRow("a new name up and out") << QByteArray("new ../V/victim.txt") << 10
                                           << QByteArrayList{outsideOne + "../V/victim.txt."} << false;
    QTest::newRow("an absolute new name") << QByteArray("new <V>/victim.txt") << 10 << QByteArrayList{outsideOne}
                                          << false;
    QTest::newRow("a new name through a link inside the folder")
        << QByteArray("new link/victim.txt") << 10 << QByteArrayList{outsideOne + "link/victim.txt."} << false;
    QTest::newRow("a copy of an outside file, its stamp and all")
        << QByteArray("copy ../V/victim.txt") << 10 << QByteArrayList{"Убрано копий: 9.", outsideOne + "../V/victim.txt."}
        << false;
    QTest::newRow("a name being made, outside")
        << QByteArray("scratch ../V/victim.txt") << 10 << QByteArrayList{damaged + "10 из 10.", "last-run.damaged"} << true;
    QTest::newRow("an absolute name being made")
        << QByteArray("scratch <V>/victim.txt") << 10 << QByteArrayList{damaged + "10 из 10."} << true;
    QTest::newRow("a name being made, an older empty file of the folder")
        << QByteArray("scratch old.png") << 10 << QByteArrayList{"Вернулись к прежним именам: 10."} << false;
    QTest::newRow("a length garbled at entry 4")
        << QByteArray("garble 4") << 4
        << QByteArrayList{damaged + "4 из 10.", "Вернулись к прежним именам: 4.",
                          "Остальные файлы запуска (6) по этому плану вернуть нельзя; план сохранён как"}
        << true;
    QTest::newRow("a length made small at entry 4")
        << QByteArray("shorten 4") << 4 << QByteArrayList{damaged + "4 из 10.", "Остальные файлы запуска (6)"} << true;
    QTest::newRow("cut in the middle of entry 6")
        << QByteArray("cut 6") << 6 << QByteArrayList{damaged + "6 из 10.", "Остальные файлы запуска (4)"} << true;
    QTest::newRow("a huge length at entry 4")
        << QByteArray("huge 4") << 4 << QByteArrayList{damaged + "4 из 10."} << true;
    QTest::newRow("100 GiB, sparse") << QByteArray("sparse") << 10 << QByteArrayList{damaged + "10 из 10."} << true;
    QTest::newRow("a link in the plan's place")
        << QByteArray("symlink") << 0 << QByteArrayList{"стоит ссылка"} << false;
    QTest::newRow("another display's run") << QByteArray("owner :99") << 0
                                           << QByteArrayList{"на другом экране («:99»)"} << false;
    QTest::newRow("not a plan at all") << QByteArray("garble header") << 0
                                       << QByteArrayList{"повреждён с самого начала"} << false;
}

// A plan is bytes on disk that anyone with the user's rights may have
// edited, or that a crash or a full disk cut short: whatever it says, undo
// changes nothing outside the run's folder, takes back what the readable part
// tells, and the box says what it did and what it could not.
void UndoTest::handMadePlans()
{
    QFETCH(QByteArray, plan);
    QFETCH(int, wentBack);
    QFETCH(QByteArrayList, boxSays);
    QFETCH(bool, keptDamaged);
    KeepPlanInOwnFolder();
    const std::string outside = fixture->DriveRoot('c') + "/V";
    QCOMPARE(mkdir(outside.c_str(), 0755), 0);
    Lay(outside, {{"victim.txt", "someone else's"}, {"escaped.png", "escaped"}});
    QCOMPARE(symlink(outside.c_str(), (frames + "/link").c_str()), 0);
    const std::string words = plan.toStdString();
    const std::string what = words.substr(0, words.find(' '));
    std::string name = words.find(' ') == std::string::npos ? "" : words.substr(words.find(' ') + 1);
    if (name.starts_with("<V>"))
        name = outside + name.substr(3);

    // Ten frames the run renamed f<i> to s<i>.
    const bool copying = what == "copy";
    Contents renamed;
    for (int i = 0; i < 10; ++i)
        renamed[(copying ? "f" : "s") + std::to_string(i)] = "frame " + std::to_string(i);
    if (copying)
        for (int i = 0; i < 10; ++i)
            renamed["s" + std::to_string(i)] = "frame " + std::to_string(i);
    Lay(frames, renamed);
    if (what == "scratch" && name == "old.png") {
        WriteFile(frames + "/old.png", "");
        const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(utimensat(AT_FDCWD, (frames + "/old.png").c_str(), longAgo, 0), 0);
    }
    const Contents outsideBefore = ContentsOf(outside);
    const Contents framesBefore = ContentsOf(frames);

    std::vector<std::string> records(1);
    PlanHeaderRecord(records.back(), PlanHeader{frames, copying, {"s#", 0, false, false}, 9});
    records.emplace_back();
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    OwnerRecord(records.back(), what == "owner" ? name : RunOwner(), int64_t(now.tv_sec) * 1000000000 + now.tv_nsec);
    for (int i = 0; i < 10; ++i) {
        std::string oldName = "f" + std::to_string(i), newName = "s" + std::to_string(i);
        if (i == 0 && what == "old")
            oldName = name;
        if (i == 0 && what == "new")
            newName = name;
        std::optional<FileStamp> source = copying ? std::nullopt : StampOf(frames + "/" + newName);
        if (i == 0 && what == "new")
            source = StampOf(PathInFolder(frames, name));
        records.emplace_back();
        PlannedEntryRecord(records.back(), i, oldName, newName, source);
    }
    if (copying)
        for (uint32_t i = 0; i < 10; ++i) {
            const std::string newName = i == 0 ? name : "s" + std::to_string(i);
            records.emplace_back();
            CopyMadeRecord(records.back(), i, newName, *StampOf(PathInFolder(frames, newName)), false, true);
        }
    if (what == "scratch") {
        records.emplace_back();
        ScratchRecord(records.back(), ScratchName{ScratchName::Making, name, {}});
    }
    std::string file = Framed(records);
    // Where entry 4's record starts: after the header, the owner and four entries.
    size_t at = 0;
    for (size_t r = 0; r < (what == "cut" ? 8 : 6); ++r)
        at += 4 + records[r].size();
    const auto setLength = [&](uint32_t n) {
        for (int b = 0; b < 4; ++b)
            file[at + size_t(b)] = char(n >> (8 * b));
    };
    if (what == "garble" && name == "header")
        file[4 + 3] ^= 0x20;
    else if (what == "garble")
        setLength(uint32_t(records[6].size() + 0x10000));
    else if (what == "shorten")
        setLength(uint32_t(records[6].size() - 9));
    else if (what == "huge")
        setLength(0xfffffff0u);
    else if (what == "cut")
        file.resize(at + 4 + records[8].size() / 2);

    const std::string planPath = LastRunPlanPath();
    QCOMPARE(mkdir(FolderOf(planPath).c_str(), 0700), 0);
    if (what == "symlink") {
        WriteFile(planPath + ".real", file);
        QCOMPARE(symlink((planPath + ".real").c_str(), planPath.c_str()), 0);
    } else {
        WriteFile(planPath, file);
        QCOMPARE(chmod(planPath.c_str(), 0600), 0);
    }
    if (what == "sparse")
        QCOMPARE(truncate(planPath.c_str(), off_t(100) << 30), 0);

    Form1->List1->Clear();
    Form1->List1->Add("unrelated");
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Undo();

    COMPARE_CONTENTS(ContentsOf(outside), outsideBefore);
    Contents expected = framesBefore;
    const bool entry0Stays = what == "old" || what == "new" || copying;
    for (int i = entry0Stays ? 1 : 0; i < wentBack; ++i) {
        const std::string from = "s" + std::to_string(i), to = "f" + std::to_string(i);
        if (!copying)
            expected[to] = expected[from];
        expected.erase(from);
    }
    COMPARE_CONTENTS(ContentsOf(frames), expected);
    QCOMPARE(fixture->boxes.size(), size_t(1));
    const QByteArray box = QByteArray::fromStdString(LastBox(*fixture));
    for (const QByteArray& part : boxSays)
        QVERIFY2(box.contains(part), box.constData());
    QCOMPARE(StampOf(planPath + ".damaged").has_value(), keptDamaged);
}

void UndoTest::aKilledRunsLeftoversGoAtTheNextStart_data()
{
    QTest::addColumn<int>("volume");  // -1: the test's own folder
    QTest::newRow("local") << -1;
    QTest::addRow("%s", FuseVolume::Name(FuseVolume::Kind::Fat)) << int(FuseVolume::Kind::Fat);
    QTest::addRow("%s", FuseVolume::Name(FuseVolume::Kind::ExFat)) << int(FuseVolume::Kind::ExFat);
}

// A run killed between reserving a frame's new name and moving the frame
// onto it leaves an empty file under that name, and a killed copy its
// temporary: the next start clears both, says so once, and touches no other
// file, an empty one of the folder included.
void UndoTest::aKilledRunsLeftoversGoAtTheNextStart()
{
    QFETCH(int, volume);
    std::unique_ptr<FuseVolume> fuse;
    std::string folder = frames;
    if (volume >= 0) {
        fuse = std::make_unique<FuseVolume>(FuseVolume::Kind(volume));
        if (fuse->unavailable())
            QSKIP(("no FUSE volume here: " + fuse->why()).c_str());
        QVERIFY2(fuse->mounted(), fuse->why().c_str());
        folder = fuse->path();
    }
    KeepPlanInOwnFolder();
    Lay(folder, {{"f0", "zero"}, {"f1", "one"}, {"empty.png", ""}});
    const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, (folder + "/empty.png").c_str(), longAgo, 0), 0);
    const Contents others = ContentsOf(folder);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The run reserved s0 and was making a temporary for s1 when it was killed.
    WriteFile(folder + "/s0", "");
    WriteFile(folder + "/.moraven-Ab3xYz", "part of one");
    std::vector<std::string> records(1);
    PlanHeaderRecord(records.back(), PlanHeader{folder, false, {"s#", 0, false, false}, 1});
    records.emplace_back();
    OwnerRecord(records.back(), RunOwner(), int64_t(now.tv_sec) * 1000000000 + now.tv_nsec);
    for (int i = 0; i < 2; ++i) {
        records.emplace_back();
        PlannedEntryRecord(records.back(), i, "f" + std::to_string(i), "s" + std::to_string(i),
                           StampOf(folder + "/f" + std::to_string(i)));
    }
    for (const char* name : {"s0", ".moraven-Ab3xYz"}) {
        records.emplace_back();
        ScratchRecord(records.back(), ScratchName{ScratchName::Making, name, {}});
        records.emplace_back();
        ScratchRecord(records.back(), ScratchName{ScratchName::Made, name, *StampOf(folder + "/" + name)});
    }
    records.emplace_back();
    ScratchRecord(records.back(), ScratchName{ScratchName::Making, "empty.png", {}});
    QCOMPARE(mkdir(FolderOf(LastRunPlanPath()).c_str(), 0700), 0);
    WriteFile(LastRunPlanPath(), Framed(records));
    QCOMPARE(chmod(LastRunPlanPath().c_str(), 0600), 0);

    ClearKilledRunWhenRunning();
    QTRY_COMPARE(fixture->boxes.size(), size_t(1));
    const std::string box = LastBox(*fixture);
    QVERIFY2(box.starts_with("Прошлый запуск в папке «" + folder + "» был прерван.") &&
                 box.find(": 2: s0, .moraven-Ab3xYz.") != std::string::npos,
             box.c_str());
    COMPARE_CONTENTS(ContentsOf(folder), others);

    // Said once: the next start finds nothing to clear.
    ClearKilledRunWhenRunning();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fixture->boxes.size(), size_t(1));
    COMPARE_CONTENTS(ContentsOf(folder), others);
}

// One instance runs on each display, so two windows may run at once: the
// second run does not take the plan of one going (nor clear what it makes),
// undo meanwhile says whose run is going, and the plan stays the first run's.
void UndoTest::twoWindowsRunsOnOnePlan()
{
    KeepPlanInOwnFolder();
    const Names entries = {"a", "b"};
    const Contents originals = LayFrames(frames, entries);
    const std::string other = fixture->DriveRoot('c') + "/other";
    QCOMPARE(mkdir(other.c_str(), 0755), 0);
    LayFrames(other, {"x"});
    const auto entryAt = [&](int32_t i) { return std::string_view(entries[size_t(i)]); };
    auto first = std::make_unique<RunJournal>(PlanHeader{frames, false, {"s#", 1, false, false}, 1}, RunOrder(1, false),
                                              entryAt);
    QVERIFY(first->Planned());
    QVERIFY(first->Carry(0, "a", "s1", true));

    // The other window, another process, in another folder.
    const int second = InChild(other, [] {
        const Names mine = {"x"};
        RunJournal journal(PlanHeader{"", false, {"t#", 1, false, false}, 0}, RunOrder(0, false),
                           [&](int32_t i) { return std::string_view(mine[size_t(i)]); });
        return journal.Planned() ? 1 : journal.PlanError() == EBUSY ? 0 : 2;
    });
    QCOMPARE(second, 0);
    // The same through a window: it asks before a run it could not undo.
    Form2->OpenFolder(other);
    fixture->answer = IDCANCEL;
    RunThroughTheWindow({"x"}, "t#", "1", false, false);
    QVERIFY2(LastBox(*fixture).find("Его держит запуск, который идёт в окне Moraven на другом экране.") !=
                 std::string::npos,
             LastBox(*fixture).c_str());
    COMPARE_CONTENTS(ContentsOf(other), (Contents{{"x", "frame x"}}));
    Form2->OpenFolder(frames);
    fixture->answer = IDOK;

    Form1->List1->Clear();
    Form1->List1->Add("unrelated");
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Undo();
    QVERIFY2(LastBox(*fixture).find("идёт запуск в папке «" + frames + "»") != std::string::npos,
             LastBox(*fixture).c_str());

    QVERIFY(first->Carry(1, "b", "s2", true));
    first.reset();
    Undo();
    QVERIFY2(LastBox(*fixture).starts_with("Вернулись к прежним именам: 2."), LastBox(*fixture).c_str());
    COMPARE_CONTENTS(ContentsOf(frames), originals);
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
