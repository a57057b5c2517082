// A run's batch apart from the windows: the order it takes the entries in and
// the numbers they get, the folder it works in when that folder has moved or
// gone since the job was made, and which plan the undo finds afterwards.
#include "support/files.h"

#include "engine/record_file.h"
#include "run/progress_pace.h"
#include "run/run_batch.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::string>;

// A job over names of a folder, numbered from the pattern's first number 1.
struct TestJob {
    Names names;
    Job job;

    TestJob(const std::string& folder, Names entries, const std::string& pattern, bool reverse, bool copying,
            bool fromLast)
        : names(std::move(entries))
    {
        job.folder = JobFolder::Open(folder);
        job.entries = JobEntries(int32_t(names.size()), [this](int32_t i) { return std::string_view(names[size_t(i)]); });
        job.firstNumberText = "1";
        job.naming = NamingFrom(pattern, job.firstNumberText, reverse, false);
        job.shape = {copying, fromLast};
    }

    // Carries the whole batch out; the indices in the order it took them,
    // each with the count of entries processed once it is.
    std::vector<std::pair<int32_t, int64_t>> Run()
    {
        std::vector<std::pair<int32_t, int64_t>> order;
        for (RunBatch batch(job, job.folder->Path().value_or("")); !batch.AtEnd(); batch.Next()) {
            order.push_back({batch.Index(), batch.Processed()});
            batch.Carry(job.naming, job.mayReplace);
        }
        return order;
    }
};

void Lay(const std::string& folder, const Names& names)
{
    for (const std::string& name : names)
        WriteFile(folder + "/" + name, name);
}

}  // namespace

class RunBatchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void order_data();
    void order();
    void folderMovedSinceTheJobWasMade();
    void folderGone();
    void planOfTheRunThatChangedSomething();
    void progressIsToldAtASteadyPace();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::string frames;
};

void RunBatchTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    frames = dir->path().toStdString() + "/frames";
    QCOMPARE(mkdir(frames.c_str(), 0755), 0);
    qputenv("XDG_STATE_HOME", dir->path().toUtf8() + "/state");
}

void RunBatchTest::order_data()
{
    QTest::addColumn<bool>("reverse");   // "Обратный порядок"
    QTest::addColumn<bool>("fromLast");  // "Сдвиг вверх"
    QTest::addColumn<std::vector<int32_t>>("taken");
    QTest::addColumn<Names>("after");  // the folder: a, b, c hold their own names
    QTest::newRow("forward") << false << false << std::vector<int32_t>{0, 1, 2} << Names{"x1=a", "x2=b", "x3=c"};
    QTest::newRow("reverse numbering") << true << false << std::vector<int32_t>{0, 1, 2}
                                       << Names{"x1=c", "x2=b", "x3=a"};
    QTest::newRow("last to first") << false << true << std::vector<int32_t>{2, 1, 0} << Names{"x1=a", "x2=b", "x3=c"};
    QTest::newRow("both") << true << true << std::vector<int32_t>{2, 1, 0} << Names{"x1=c", "x2=b", "x3=a"};
}

// The number belongs to an entry's place; the order decides only which entry
// goes first, and the plan lists the entries in that order.
void RunBatchTest::order()
{
    QFETCH(bool, reverse);
    QFETCH(bool, fromLast);
    QFETCH(std::vector<int32_t>, taken);
    QFETCH(Names, after);
    Lay(frames, {"a", "b", "c"});
    TestJob test(frames, {"a", "b", "c"}, "x#", reverse, false, fromLast);
    const auto ran = test.Run();
    QCOMPARE(ran.size(), taken.size());
    for (size_t i = 0; i < taken.size(); ++i) {
        QCOMPARE(ran[i].first, taken[i]);
        QCOMPARE(ran[i].second, int64_t(i) + 1);
    }

    Names folder;
    for (const std::string& name : FolderNames(frames))
        folder.push_back(name + "=" + ReadFile(frames + "/" + name));
    QCOMPARE(folder, after);
    const std::optional<RunPlan> plan = ReadLastRunPlan();
    QVERIFY(plan);
    QCOMPARE(plan->entries.size(), size_t(3));
    for (size_t i = 0; i < taken.size(); ++i)
        QCOMPARE(plan->entries[i].index, taken[i]);
}

// A folder renamed between adding its files and the run is still the job's:
// the files are renamed there, and the plan names it where it is now.
void RunBatchTest::folderMovedSinceTheJobWasMade()
{
    Lay(frames, {"f1", "f2"});
    TestJob test(frames, {"f1", "f2"}, "s#", false, false, false);
    const std::string moved = dir->path().toStdString() + "/moved";
    QCOMPARE(std::rename(frames.c_str(), moved.c_str()), 0);
    QCOMPARE(mkdir(frames.c_str(), 0755), 0);
    Lay(frames, {"f1", "f2"});

    QCOMPARE(test.job.Refusal(), JobRefusal::None);
    QCOMPARE(test.job.folder->Path(), std::optional<std::string>(moved));
    test.Run();
    QCOMPARE(FolderNames(moved), (Names{"s1", "s2"}));
    QCOMPARE(FolderNames(frames), (Names{"f1", "f2"}));
    QCOMPARE(ReadLastRunPlan()->header.folder, moved);
}

void RunBatchTest::folderGone()
{
    Lay(frames, {"f1"});
    TestJob test(frames, {"f1"}, "s#", false, false, false);
    QCOMPARE(unlink((frames + "/f1").c_str()), 0);
    QCOMPARE(rmdir(frames.c_str()), 0);
    QCOMPARE(test.job.Refusal(), JobRefusal::FolderGone);
    QCOMPARE(test.job.folder->Path(), std::nullopt);
}

// A run that renamed or copied nothing leaves the plan of the run before it
// for the undo; one that changed a single file puts its own in its place.
void RunBatchTest::planOfTheRunThatChangedSomething()
{
    Lay(frames, {"a", "b"});
    TestJob copies(frames, {"a", "b"}, "c#", false, true, false);
    copies.Run();
    QCOMPARE(FolderNames(frames), (Names{"a", "b", "c1", "c2"}));

    // The same copies again: every name is taken, nothing changes.
    TestJob again(frames, {"a", "b"}, "c#", false, true, false);
    again.Run();
    std::optional<RunPlan> plan = ReadLastRunPlan();
    QVERIFY(plan);
    QVERIFY(plan->header.copying);
    QCOMPARE(plan->entries.size(), size_t(2));
    QVERIFY(plan->entries[0].made);
    QVERIFY(plan->entries[1].made);
    QCOMPARE(FolderNames(dir->path().toStdString() + "/state/moraven"), Names{"last-run"});

    // A rename of which one file goes through.
    WriteFile(frames + "/r2", "taken");
    TestJob renames(frames, {"a", "b"}, "r#", false, false, false);
    renames.Run();
    plan = ReadLastRunPlan();
    QVERIFY(plan);
    QVERIFY(!plan->header.copying);
    QCOMPARE(plan->entries[0].newName, std::string("r1"));
    QCOMPARE(FolderNames(dir->path().toStdString() + "/state/moraven"), Names{"last-run"});
}

// A run's first two seconds are quiet; then it tells how far it has got every
// five seconds, however often it is asked between.
void RunBatchTest::progressIsToldAtASteadyPace()
{
    using namespace std::chrono_literals;
    const ProgressPace::Clock::time_point start{};
    ProgressPace pace(start);
    std::vector<int> toldAtMs;
    for (int ms = 0; ms <= 13000; ms += 100)
        if (pace.Due(start + std::chrono::milliseconds(ms)))
            toldAtMs.push_back(ms);
    QCOMPARE(toldAtMs, (std::vector<int>{2000, 7000, 12000}));
}

QTEST_GUILESS_MAIN(RunBatchTest)
#include "tst_run_batch.moc"
