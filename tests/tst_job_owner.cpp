// The job's owner apart from the windows: the rename run it carries out, told
// and asked through a listener that answers from a table, seen in the files,
// the entries and what the listener heard.
#include "support/files.h"

#include "engine/errors.h"
#include "run/job_owner.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::string>;

// Answers the run's questions from its fields and notes what it was told.
struct TableListener : JobListener {
    JobOwner* job = nullptr;
    bool goOnDespiteRisks = true;
    bool goOnWithoutUndo = false;
    std::vector<bool> skipAfterFailure;  // one answer per failure, in turn; Stop once they run out
    // Called at each serve with the serve's number, from 1: a user's input arriving mid-run.
    std::function<void(int)> atServe;

    std::vector<std::string> heard;
    int serves = 0;
    std::vector<int64_t> progress;
    std::vector<EntryFailure> failures;
    std::optional<RunEnd> end;
    bool busyWhenHeld = false;

    void Hold() override
    {
        busyWhenHeld = job->Busy();
        heard.push_back("hold");
    }
    void Free() override { heard.push_back("free"); }
    void Serve() override
    {
        ++serves;
        if (atServe)
            atServe(serves);
    }
    void Refused(JobRefusal why, const Job&) override { heard.push_back("refused " + std::to_string(int(why))); }
    bool GoOnDespiteRisks(const Job&) override
    {
        heard.push_back("risks");
        return goOnDespiteRisks;
    }
    bool GoOnWithoutUndo(const std::string&, int) override
    {
        heard.push_back("no undo");
        return goOnWithoutUndo;
    }
    bool SkipAfterFailure(const EntryFailure& failure) override
    {
        failures.push_back(failure);
        return failures.size() <= skipAfterFailure.size() && skipAfterFailure[failures.size() - 1];
    }
    void Progress(int64_t done, int64_t count, bool) override
    {
        QCOMPARE(count, int64_t(job->Entries().Count()));
        progress.push_back(done);
    }
    void NotesLost(const std::string&, int) override { heard.push_back("notes lost"); }
    void Ended(const RunEnd& how) override { end = how; }
    std::optional<UndoEnd> undone;
    void UndoEnded(const UndoEnd& how) override { undone = how; }
};

}  // namespace

class JobOwnerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void orders_data();
    void orders();
    void movingFramesUpInPlace_data();
    void movingFramesUpInPlace();
    void startRefused_data();
    void startRefused();
    void firstNumberPast32Bits();
    void editsDuringARun_data();
    void editsDuringARun();
    void failureAnsweredEachWay_data();
    void failureAnsweredEachWay();
    void stopRequestedMidRun();
    void risksAnsweredNo();
    void planThatCannotBeWritten_data();
    void planThatCannotBeWritten();
    void listTakesOneFolder();
    void undoTakesTheRunBack();
    void undoWithNothingToUndo();

private:
    // Files named by the entries, each holding its own name, in the job's list.
    void MakeJob(const Names& entries);
    std::string Path(const std::string& name) const { return frames + "/" + name; }
    Names Listing() const { return FolderNames(frames); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<JobOwner> job;
    TableListener listener;
    std::string frames;
};

void JobOwnerTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    frames = dir->path().toStdString() + "/frames";
    QCOMPARE(mkdir(frames.c_str(), 0755), 0);
    qputenv("XDG_STATE_HOME", dir->path().toUtf8() + "/state");
    job = std::make_unique<JobOwner>();
    job->Options().pattern = "f#";
    job->Options().firstNumberText = "1";
    listener = TableListener();
    listener.job = job.get();
}

void JobOwnerTest::MakeJob(const Names& entries)
{
    for (const std::string& entry : entries)
        WriteFile(Path(entry), entry);
    QVERIFY(job->Add(frames, entries));
}

void JobOwnerTest::orders_data()
{
    QTest::addColumn<bool>("reverse");   // "Обратный порядок"
    QTest::addColumn<bool>("fromLast");  // "Сдвиг вверх"
    QTest::addColumn<Names>("entries");  // after the run, of A, B, C
    QTest::addColumn<QString>("order");  // the entries in the order their files changed
    QTest::newRow("neither") << false << false << Names{"f1", "f2", "f3"} << "ABC";
    QTest::newRow("reverse numbers") << true << false << Names{"f3", "f2", "f1"} << "ABC";
    QTest::newRow("from the last entry") << false << true << Names{"f1", "f2", "f3"} << "CBA";
    QTest::newRow("both") << true << true << Names{"f3", "f2", "f1"} << "CBA";
}

void JobOwnerTest::orders()
{
    QFETCH(bool, reverse);
    QFETCH(bool, fromLast);
    QFETCH(Names, entries);
    QFETCH(QString, order);
    MakeJob({"A", "B", "C"});
    job->Options().reverse = reverse;
    job->Options().fromLast = fromLast;
    // Which entry has been renamed by each serve: the one before it.
    QString seen;
    listener.atServe = [&](int) {
        for (const char* name : {"A", "B", "C"})
            if (!QFile::exists(QString::fromStdString(Path(name))) && !seen.contains(QChar(name[0])))
                seen += QChar(name[0]);
    };
    job->Rename(listener);
    listener.atServe(0);

    QCOMPARE(seen, order);
    QCOMPARE(job->Entries().Items(), entries);
    QCOMPARE(ReadFile(Path(entries[0])), std::string("A"));
    QCOMPARE(ReadFile(Path(entries[2])), std::string("C"));
    QCOMPARE(listener.heard, (std::vector<std::string>{"risks", "hold", "free"}));
    QVERIFY(listener.busyWhenHeld);
    QVERIFY(!job->Busy());
    QCOMPARE(listener.progress, (std::vector<int64_t>{1, 2, 3}));
    QVERIFY(listener.end && listener.end->how == RunEnd::Completed && listener.end->done == 3);
}

void JobOwnerTest::movingFramesUpInPlace_data()
{
    QTest::addColumn<bool>("fromLast");
    QTest::addColumn<Names>("entries");
    QTest::addColumn<int>("failures");
    QTest::newRow("from the last entry") << true << Names{"s3", "s4", "s5", "s6", "s7"} << 0;
    // s1, s2 and s3 meet names still taken; s4 and s5 move.
    QTest::newRow("from the first entry") << false << Names{"s1", "s2", "s3", "s6", "s7"} << 3;
}

void JobOwnerTest::movingFramesUpInPlace()
{
    QFETCH(bool, fromLast);
    QFETCH(Names, entries);
    QFETCH(int, failures);
    MakeJob({"s1", "s2", "s3", "s4", "s5"});
    job->Options().pattern = "s#";
    job->Options().firstNumberText = "3";
    job->Options().fromLast = fromLast;
    listener.skipAfterFailure = {true, true, true};
    job->Rename(listener);

    QCOMPARE(job->Entries().Items(), entries);
    QCOMPARE(int(listener.failures.size()), failures);
    QCOMPARE(ReadFile(Path("s6")), std::string("s4"));
    QCOMPARE(listener.end->done, 5 - failures);
}

void JobOwnerTest::startRefused_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("why");
    QTest::newRow("empty job list") << 0 << "f#" << "1" << int(JobRefusal::EmptyList);
    QTest::newRow("pattern without #") << 2 << "f" << "1" << int(JobRefusal::NoPlaces);
    QTest::newRow("empty first number") << 2 << "f#" << "" << int(JobRefusal::FirstNotDigits);
    QTest::newRow("signed first number") << 2 << "f#" << "+1" << int(JobRefusal::FirstNotDigits);
    QTest::newRow("blank before the number") << 2 << "f#" << " 1" << int(JobRefusal::FirstNotDigits);
    QTest::newRow("hexadecimal number") << 2 << "f#" << "0x1" << int(JobRefusal::FirstNotDigits);
}

void JobOwnerTest::startRefused()
{
    QFETCH(int, entries);
    QFETCH(QString, pattern);
    QFETCH(QString, first);
    QFETCH(int, why);
    const Names names = Names{"a", "b"};
    MakeJob(Names(names.begin(), names.begin() + entries));
    job->Options().pattern = pattern.toStdString();
    job->Options().firstNumberText = first.toStdString();
    job->Rename(listener);

    QCOMPARE(listener.heard, std::vector<std::string>{"refused " + std::to_string(why)});
    QCOMPARE(Listing(), Names(names.begin(), names.begin() + entries));
    QVERIFY(!listener.end);
}

// Digits past 32 bits pass the digit check and stop the run before its first
// file with the conversion's own report; nothing is held.
void JobOwnerTest::firstNumberPast32Bits()
{
    MakeJob({"a", "b"});
    job->Options().firstNumberText = "2147483648";
    QVERIFY_THROWS_EXCEPTION(EConvertError, job->Rename(listener));
    QVERIFY(listener.heard.empty());
    QVERIFY(!job->Busy());
    QCOMPARE(Listing(), (Names{"a", "b"}));
}

void JobOwnerTest::editsDuringARun_data()
{
    QTest::addColumn<QString>("pattern");  // typed before the third entry; empty: left as it was
    QTest::addColumn<QString>("first");    // likewise
    QTest::addColumn<Names>("entries");
    QTest::addColumn<bool>("reported");    // the run ends with the conversion's report
    QTest::newRow("new first number") << "" << "5" << Names{"f1", "f2", "f7", "f8"} << false;
    QTest::newRow("leading zeros") << "f##" << "010" << Names{"f1", "f2", "f12", "f13"} << false;
    QTest::newRow("new pattern") << "y##" << "" << Names{"f1", "f2", "y03", "y04"} << false;
    QTest::newRow("first number emptied") << "" << "<empty>" << Names{"f1", "f2", "c", "d"} << true;
    QTest::newRow("signed first number") << "" << "+6" << Names{"f1", "f2", "c", "d"} << true;
}

// The pattern and the first number stay the user's during a run: an entry
// takes them as they are when its turn comes, by the same rule as the start.
void JobOwnerTest::editsDuringARun()
{
    QFETCH(QString, pattern);
    QFETCH(QString, first);
    QFETCH(Names, entries);
    QFETCH(bool, reported);
    MakeJob({"a", "b", "c", "d"});
    listener.atServe = [&](int serve) {
        if (serve != 3)
            return;
        if (!pattern.isEmpty())
            job->Options().pattern = pattern.toStdString();
        if (!first.isEmpty())
            job->Options().firstNumberText = first == "<empty>" ? std::string() : first.toStdString();
    };
    if (reported)
        QVERIFY_THROWS_EXCEPTION(EConvertError, job->Rename(listener));
    else
        job->Rename(listener);

    QCOMPARE(job->Entries().Items(), entries);
    QCOMPARE(Listing(), [&] {
        Names sorted = entries;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }());
    // Freed before the report either way.
    QCOMPARE(listener.heard.back(), std::string("free"));
    QVERIFY(!job->Busy());
    QCOMPARE(bool(listener.end), !reported);
}

void JobOwnerTest::failureAnsweredEachWay_data()
{
    QTest::addColumn<bool>("skip");
    QTest::addColumn<Names>("entries");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("done");
    QTest::newRow("skip and go on") << true << Names{"f1", "b", "f3", "f4"} << int(RunEnd::Completed) << 3;
    QTest::newRow("stop there") << false << Names{"f1", "b", "c", "d"} << int(RunEnd::Cancelled) << 1;
}

// The second entry's new name is taken by a file outside the list.
void JobOwnerTest::failureAnsweredEachWay()
{
    QFETCH(bool, skip);
    QFETCH(Names, entries);
    QFETCH(int, how);
    QFETCH(int, done);
    MakeJob({"a", "b", "c", "d"});
    WriteFile(Path("f2"), "someone else's");
    listener.skipAfterFailure = {skip};
    job->Rename(listener);

    QCOMPARE(listener.failures.size(), size_t(1));
    QCOMPARE(listener.failures[0].entry, std::string("b"));
    QVERIFY(listener.failures[0].reason.find("f2") != std::string::npos);
    QCOMPARE(ReadFile(Path("f2")), std::string("someone else's"));
    QCOMPARE(job->Entries().Items(), entries);
    QCOMPARE(int(listener.end->how), how);
    QCOMPARE(listener.end->done, done);
    QCOMPARE(listener.end->atEntry, skip ? std::string() : std::string("b"));
    QVERIFY(!job->Busy());
    QCOMPARE(listener.heard.back(), std::string("free"));
}

// The program is ending: the entry at hand is done, and the run leaves off
// with the inputs still held.
void JobOwnerTest::stopRequestedMidRun()
{
    MakeJob({"a", "b", "c", "d"});
    listener.atServe = [&](int serve) {
        if (serve == 2)
            job->RequestStop();
    };
    job->Rename(listener);

    QCOMPARE(job->Entries().Items(), (Names{"f1", "f2", "c", "d"}));
    QCOMPARE(listener.end->how, RunEnd::Stopped);
    QCOMPARE(listener.end->done, 2);
    QVERIFY(job->Busy());
    QCOMPARE(listener.heard, (std::vector<std::string>{"risks", "hold"}));
}

void JobOwnerTest::risksAnsweredNo()
{
    MakeJob({"a", "b"});
    listener.goOnDespiteRisks = false;
    job->Rename(listener);
    QCOMPARE(listener.heard, std::vector<std::string>{"risks"});
    QCOMPARE(Listing(), (Names{"a", "b"}));
    QVERIFY(!job->Busy());
}

void JobOwnerTest::planThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("the user goes on") << true;
    QTest::newRow("the user stops") << false;
}

// A file where the plan's folder should be: the run asks before the first file.
void JobOwnerTest::planThatCannotBeWritten()
{
    QFETCH(bool, goOn);
    WriteFile(dir->path().toStdString() + "/state", "a file, not a folder");
    MakeJob({"a", "b"});
    listener.goOnWithoutUndo = goOn;
    job->Rename(listener);

    QCOMPARE(listener.heard[2], std::string("no undo"));
    QCOMPARE(Listing(), goOn ? (Names{"f1", "f2"}) : (Names{"a", "b"}));
    QCOMPARE(bool(listener.end), goOn);
    QVERIFY(!job->Busy());
}

// The first files make their folder the list's; while it holds entries, names
// of any other folder are refused, and the same folder by another path is not.
void JobOwnerTest::listTakesOneFolder()
{
    const std::string other = dir->path().toStdString() + "/other";
    QCOMPARE(mkdir(other.c_str(), 0755), 0);
    QVERIFY(job->Takes(other));
    MakeJob({"a"});
    QVERIFY(!job->Takes(other));
    QVERIFY(!job->Add(other, {"x"}));
    QVERIFY(job->Add(frames + "/../frames/.", {"b"}));
    QCOMPARE(job->Entries().Items(), (Names{"a", "b"}));
    QVERIFY(job->Folder()->Is(frames));
    job->Entries().Clear();
    QVERIFY(!job->Folder());
    QVERIFY(job->Add(other, {"x"}));
    QVERIFY(job->Folder()->Is(other));
}

// Undo is an operation of the owner's: it holds the inputs, serves the
// listener as it goes, and the list becomes the files that went back.
void JobOwnerTest::undoTakesTheRunBack()
{
    MakeJob({"a", "b", "c"});
    job->Rename(listener);
    QCOMPARE(job->Entries().Items(), (Names{"f1", "f2", "f3"}));
    job->Entries().Clear();

    TableListener undo;
    undo.job = job.get();
    job->Undo(undo);
    QVERIFY(undo.undone && undo.undone->done);
    QVERIFY2(undo.undone->told.find("Вернулись к прежним именам: 3.") != std::string::npos, undo.undone->told.c_str());
    QCOMPARE(undo.undone->folder, frames);
    QCOMPARE(undo.heard, (std::vector<std::string>{"hold", "free"}));
    QVERIFY(undo.busyWhenHeld);
    QVERIFY(undo.serves >= 3);
    QVERIFY(!job->Busy());
    QCOMPARE(Listing(), (Names{"a", "b", "c"}));
    QCOMPARE(job->Entries().Items(), (Names{"a", "b", "c"}));
    QVERIFY(job->Folder()->Is(frames));
}

void JobOwnerTest::undoWithNothingToUndo()
{
    job->Undo(listener);
    QVERIFY(listener.undone && !listener.undone->done);
    QCOMPARE(listener.undone->told, std::string("Отменять нечего: последнее переименование уже отменено или его не было."));
    QVERIFY(listener.heard.empty());
    QVERIFY(!job->Busy());
}

QTEST_GUILESS_MAIN(JobOwnerTest)
#include "tst_job_owner.moc"
