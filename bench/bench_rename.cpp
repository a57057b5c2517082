// Times a rename run through the real forms against the bare file system calls
// over the same number of files, measured in the same run:
//   - 100,000 empty frame files renamed to a pattern, against a renameat2 loop;
//   - 2,000 files of 1 MiB copied (fail if exists), against an open, copy_file_range, close loop;
//   - the run's plan (kept for the undo) on its own, with and without the identity
//     of each file, as a share of the rename run.
// Prints the ratios and the peak memory.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_rename
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_rename      (a real window)
//
// Optional arguments: the number of frames and the number of 1 MiB files.
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "run/run_journal.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Numbered(const char* prefix, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%06d", prefix, i);
    return name;
}

void Die(const char* what, const std::string& name)
{
    std::perror((std::string(what) + " " + name).c_str());
    std::exit(1);
}

void MakeFiles(const char* prefix, int count, const std::vector<char>& data)
{
    for (int i = 0; i < count; ++i) {
        const std::string name = Numbered(prefix, i);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, data.data(), data.size()) != ssize_t(data.size()))
            Die("create", name);
        close(fd);
    }
}

void RemoveFiles(const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        unlink(Numbered(prefix, i).c_str());
}

// Processor time of the last Measured call: on a shared machine the wall clock
// also counts the time other processes had the processor.
double lastCpuSeconds = 0;

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class Fn>
double Measured(Fn&& fn)
{
    const double cpu = CpuSeconds();
    const double wall = TimeSeconds(fn);
    lastCpuSeconds = CpuSeconds() - cpu;
    return wall;
}

// The floor for a rename: one system call per file.
double BareRenames(const char* from, const char* to, int count)
{
    std::vector<std::string> a, b;
    for (int i = 0; i < count; ++i) {
        a.push_back(Numbered(from, i));
        b.push_back(Numbered(to, i));
    }
    return Measured([&] {
        for (int i = 0; i < count; ++i)
            if (renameat2(AT_FDCWD, a[size_t(i)].c_str(), AT_FDCWD, b[size_t(i)].c_str(), RENAME_NOREPLACE) != 0)
                Die("rename", a[size_t(i)]);
    });
}

// The floor for a copy that refuses an existing file.
double BareCopies(const char* from, const char* to, int count)
{
    return TimeSeconds([&] {
        for (int i = 0; i < count; ++i) {
            const std::string a = Numbered(from, i);
            const std::string b = Numbered(to, i);
            const int in = open(a.c_str(), O_RDONLY | O_CLOEXEC);
            const int out = open(b.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (in < 0 || out < 0)
                Die("open", a);
            ssize_t n;
            while ((n = copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0)) > 0) {
            }
            if (n < 0)
                Die("copy", a);
            close(in);
            close(out);
        }
    });
}

// A run through the forms, as the user starts it.
double FormsRun(const char* from, const char* pattern, int count, bool copy)
{
    std::vector<std::string> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        entries.push_back(Numbered(from, i));
    // The files are in the picker's folder, as if added from it.
    Form1->List1->Clear();
    TheJob().Add(Form2->Folder(), std::move(entries));
    Form1->Edit1->SetText(pattern);
    Form1->Edit2->SetText("0");
    Form1->c3->SetChecked(copy);
    Form1->c4->SetChecked(false);
    Application->ProcessMessages();
    const double seconds = Measured([] { Form1->Button2->click(); });
    if (count == 0)
        return seconds;
    const std::string last = pattern[0] + Numbered("", count - 1);
    if (Form1->List1->Count() != count || Form1->List1->Item(count - 1) != last)
        std::fprintf(stderr, "the run did not complete: last entry %s\n", Form1->List1->Item(count - 1).c_str());
    return seconds;
}

// Writes the folder's dirty data back, so that no phase pays for an earlier one's.
void Settle()
{
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0)
        Die("syncfs", ".");
    close(fd);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long PeakMemoryKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int bigFiles = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const BenchFolder work;
    BenchProgram program(argc, argv);
    int boxes = 0;
    program.app.SetAnswerer([&](const BoxRequest&) {
        ++boxes;
        return IDCANCEL;
    });
    Application->ProcessMessages();
    // The picker shows the folder, which makes it the current directory; each
    // run ends by re-reading the picker's lists, as it does for the user.
    Form2->dir1->SetDirectory(QFile::encodeName(work.path()).toStdString());
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || QFile::encodeName(work.path()) != cwd)
        Die("enter", work.path().toStdString());
    std::printf("platform: %s, folder %s\n", qPrintable(QGuiApplication::platformName()), qPrintable(work.path()));

    const int serves = 100000;
    const double serving = TimeSeconds([] {
        for (int i = 0; i < serves; ++i)
            Application->ProcessMessages();
    });
    std::printf("one serve of the queue, in a tight loop: %.2f us\n", serving * 1e6 / serves);

    // Renames: two rounds in the same folder, each side first once.
    MakeFiles("f", frames, {});
    Settle();
    double cpuBare = 0, cpuRun = 0;
    const double bare1 = BareRenames("f", "b", frames);
    cpuBare += lastCpuSeconds;
    const double run1 = FormsRun("b", "r######", frames, false);
    cpuRun += lastCpuSeconds;
    const double run2 = FormsRun("r", "s######", frames, false);
    cpuRun += lastCpuSeconds;
    const double bare2 = BareRenames("s", "t", frames);
    cpuBare += lastCpuSeconds;
    const double bare = bare1 + bare2;
    const double run = run1 + run2;
    std::printf("rename %d files: bare loop %.2f us/file, run %.2f us/file, ratio %.3f\n", frames,
                bare * 1e6 / (2 * frames), run * 1e6 / (2 * frames), run / bare);
    std::printf("  in turn: bare %.2f, run %.2f, run %.2f, bare %.2f us/file\n", bare1 * 1e6 / frames,
                run1 * 1e6 / frames, run2 * 1e6 / frames, bare2 * 1e6 / frames);
    std::printf("  processor time: bare loop %.2f us/file, run %.2f us/file, ratio %.3f\n", cpuBare * 1e6 / (2 * frames),
                cpuRun * 1e6 / (2 * frames), cpuRun / cpuBare);
    std::printf("  peak memory so far %ld KiB\n", PeakMemoryKiB());
    const double unlock = TimeSeconds([] { UnlockInputs(); });
    std::printf("  of which the end of a run (controls back, the picker's lists re-read over %d files): %.1f ms\n",
                frames, unlock * 1e3);

    // The plan a run writes before its first rename, over the same files: its
    // names alone (as a copying run keeps them), then with each file's identity.
    std::vector<std::string> names;
    names.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i)
        names.push_back(Numbered("t", i));
    auto planOf = [&](bool copying) {
        const PlanHeader header{{}, copying, {"u######", 0, false, false}, frames - 1};
        return TimeSeconds([&] {
            RunJournal journal(header, RunOrder(frames - 1, false),
                               [&](int32_t i) { return std::string_view(names[size_t(i)]); });
        });
    };
    const double namesOnly = planOf(true);
    const double withIdentity = planOf(false);
    const double perRun = run / 2;
    std::printf("plan of a run over %d files: names %.1f ms, with identities %.1f ms (%.2f us/file); "
                "%.1f%% of the rename run\n",
                frames, namesOnly * 1e3, withIdentity * 1e3, withIdentity * 1e6 / frames,
                withIdentity / perRun * 100);
    RemoveFiles("t", frames);

    if (bigFiles <= 0)
        return 0;

    // Copies of 1 MiB files, with the written data synced away between the phases.
    std::vector<char> mebibyte(size_t(1) << 20);
    for (size_t i = 0; i < mebibyte.size(); ++i)
        mebibyte[i] = char(i * 31 + i / 4096);
    MakeFiles("m", bigFiles, mebibyte);
    // Writeback makes single copy phases vary widely on a shared machine: an
    // untimed first copy, then four rounds taking turns, compared by their medians.
    Settle();
    BareCopies("m", "c", bigFiles);
    RemoveFiles("c", bigFiles);
    std::vector<double> bareCopies, runCopies;
    for (int round = 0; round < 4; ++round) {
        for (int phase = 0; phase < 2; ++phase) {
            Settle();
            if ((phase + round) % 2 == 0) {
                bareCopies.push_back(BareCopies("m", "c", bigFiles));
                RemoveFiles("c", bigFiles);
            } else {
                runCopies.push_back(FormsRun("m", "d######", bigFiles, true));
                RemoveFiles("d", bigFiles);
            }
        }
    }
    RemoveFiles("m", bigFiles);
    const double bareCopy = Median(bareCopies);
    const double runCopy = Median(runCopies);
    std::printf("copy %d files of 1 MiB: bare loop %.1f us/file, run %.1f us/file (medians of 4), ratio %.3f\n",
                bigFiles, bareCopy * 1e6 / bigFiles, runCopy * 1e6 / bigFiles, runCopy / bareCopy);
    std::printf("  each bare loop:");
    for (double t : bareCopies)
        std::printf(" %.1f", t * 1e6 / bigFiles);
    std::printf(" us/file; each run:");
    for (double t : runCopies)
        std::printf(" %.1f", t * 1e6 / bigFiles);
    std::printf(" us/file\n");
    std::printf("error boxes: %d; peak memory %ld KiB\n", boxes, PeakMemoryKiB());
    return 0;
}
