// The picker and the job list at a million files, each figure beside the floor
// it is held against, measured in the same rounds:
//  - listing a folder (F5 in the file list, choosing the folder in the
//    directory list, the end of a rename run re-reading both lists), against
//    readdir and a sort on case-folded 8-byte keys;
//  - adding every file to the job list with "Сортировать" off, against a copy
//    of the names' bytes into fresh memory, and with it on, against a plain
//    sort of the names;
//  - in "memory" mode, the peak memory above idle while both lists fill with
//    every name and a rename run goes through them, stage by stage, against
//    the bytes of those names.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_million [count [rounds]]
//   QT_QPA_PLATFORM=offscreen build/bench/bench_million [count] memory
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "ren/ren.h"
#include "ren/rename_run.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Nine bytes a name, every third in capitals, so that folding case matters to the order.
void MakeFrames(const std::string& folder, int count)
{
    mkdir(folder.c_str(), 0755);
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s/%c%08d", folder.c_str(), i % 3 == 0 ? 'F' : 'f', i);
        const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(name);
            std::exit(1);
        }
        close(fd);
    }
}

unsigned char Fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The listing floor: every name read into one buffer, an 8-byte folded key
// beside each, one sort of the keys with the names read only on equal keys.
struct FloorListing {
    std::string bytes;  // names, each ended by a zero byte
#pragma pack(push, 4)
    struct Keyed {
        uint64_t key;
        uint32_t at;
    };
#pragma pack(pop)
    std::vector<Keyed> keyed;
};

// Sized for the count beforehand, so that the floor pays for no growing.
FloorListing FloorRead(const std::string& folder, int count)
{
    FloorListing listing;
    listing.keyed.reserve(size_t(count));
    listing.bytes.reserve(size_t(count) * 10);
    DIR* d = opendir(folder.c_str());
    while (const dirent* e = readdir(d)) {
        if (e->d_type == DT_DIR)
            continue;
        const size_t length = std::strlen(e->d_name);
        uint64_t key = 0;
        for (size_t i = 0; i < 8; ++i)
            key = key << 8 | (i < length ? Fold(static_cast<unsigned char>(e->d_name[i])) : 0);
        listing.keyed.push_back({key, uint32_t(listing.bytes.size())});
        listing.bytes.append(e->d_name, length + 1);
    }
    closedir(d);
    const char* base = listing.bytes.data();
    std::sort(listing.keyed.begin(), listing.keyed.end(), [base](const FloorListing::Keyed& a, const FloorListing::Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const auto* x = reinterpret_cast<const unsigned char*>(base + a.at);
        const auto* y = reinterpret_cast<const unsigned char*>(base + b.at);
        while (*x && Fold(*x) == Fold(*y))
            ++x, ++y;
        if (Fold(*x) != Fold(*y))
            return Fold(*x) < Fold(*y);
        return a.at < b.at;
    });
    return listing;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return Fold(static_cast<unsigned char>(x)) < Fold(static_cast<unsigned char>(y));
    });
}

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// Wall-clock and processor time of one call: on a shared machine the wall
// clock also counts the time other processes had the processor.
struct Sample {
    double wall, cpu;
};

double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class Fn>
Sample Time(Fn&& fn)
{
    const double cpu = CpuMs();
    const double wall = TimeMs(fn);
    return {wall, CpuMs() - cpu};
}

struct Figure {
    const char* what;
    std::vector<Sample> program, floor;
};

void PrintLine(const char* what, const char* clock, std::vector<double> p, std::vector<double> l)
{
    std::sort(p.begin(), p.end());
    std::sort(l.begin(), l.end());
    const double pm = p[p.size() / 2], lm = l[l.size() / 2];
    std::printf("%-34s %-4s %8.1f %8.1f %8.1f ms | floor %8.1f %8.1f %8.1f ms | ratio of medians %.2f\n", what, clock,
                p.front(), pm, p.back(), l.front(), lm, l.back(), pm / lm);
}

void Print(const Figure& f)
{
    std::vector<double> pw, pc, lw, lc;
    for (const Sample& s : f.program)
        pw.push_back(s.wall), pc.push_back(s.cpu);
    for (const Sample& s : f.floor)
        lw.push_back(s.wall), lc.push_back(s.cpu);
    PrintLine(f.what, "wall", pw, lw);
    PrintLine("", "cpu", pc, lc);
}

size_t NameBytes(const TCustomListBox* list)
{
    size_t bytes = 0;
    for (int i = 0; i < list->Count(); ++i)
        bytes += list->ItemView(i).size();
    return bytes;
}

// Resident memory and its high-water mark since the last call, in KiB; the
// mark starts again from here.
struct Resident {
    long now, peak;
};
Resident StageMemory()
{
    const Resident r{StatusKiB("VmRSS:"), StatusKiB("VmHWM:")};
    std::ofstream("/proc/self/clear_refs") << "5";
    return r;
}

int Memory(const std::string& frames, int count)
{
    Application->ProcessMessages();
    const long idle = StageMemory().now;
    long peak = idle;
    const auto stage = [&](const char* what) {
        const Resident r = StageMemory();
        peak = std::max(peak, r.peak);
        // Freed heap that the allocator keeps counts in the resident figure too.
        const struct mallinfo2 heap = mallinfo2();
        std::printf("  %-40s peak %6.1f MiB, after %6.1f MiB (heap: %.1f MiB in use, %.1f MiB freed but kept)\n", what,
                    (r.peak - idle) / 1024.0, (r.now - idle) / 1024.0, double(heap.uordblks) / (1 << 20),
                    double(heap.fordblks) / (1 << 20));
    };
    std::printf("%d files; above idle (%.1f MiB):\n", count, idle / 1024.0);

    Form2->dir1->SetDirectory(frames);
    stage("choosing the folder");
    Form2->N1Click(Form2->N1);
    Form2->BitBtn1Click(Form2->BitBtn1);
    stage("selecting and adding every file");
    Form1->Edit1->SetText("r########");
    Form1->Edit2->SetText("0");
    Application->ProcessMessages();
    const double run = TimeSeconds([] { Form1->Button2->click(); });
    stage("a rename run, lists re-read at its end");
    if (Form1->List1->Count() != count || Form2->File1->Count() != count ||
        Form2->File1->ItemView(count - 1) != Form1->List1->ItemView(count - 1)) {
        std::fprintf(stderr, "the run did not end with both lists holding the %d new names\n", count);
        return 1;
    }
    UnlockInputs();
    stage("the lists re-read once more");
    const long now = StatusKiB("VmRSS:");
    const double names = double(NameBytes(Form1->List1) + NameBytes(Form2->File1)) / 1024;
    std::printf("run %.1f s; names in both lists %.2f MiB; peak above idle %.2f MiB = %.2f x the names; now above idle %.2f x\n",
                run, names / 1024, (peak - idle) / 1024.0, (peak - idle) / names, (now - idle) / names);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const bool memory = argc > 2 && std::strcmp(argv[2], "memory") == 0;
    const int rounds = argc > 2 && !memory ? std::atoi(argv[2]) : 5;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir temp;
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toUtf8());
    qputenv("XDG_STATE_HOME", (temp.path() + "/config/state").toUtf8());
    const std::string parent = QFile::encodeName(temp.path()).toStdString();
    const std::string frames = parent + "/frames";
    MakeFrames(frames, count);
    if (chdir(parent.c_str()) != 0)
        return 1;

    BenchProgram program(argc, argv);
    program.app.SetAnswerer([](const BoxRequest&) { return IDCANCEL; });
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    Form1->Show();
    Application->ProcessMessages();

    int status = 0;
    if (memory) {
        status = Memory(frames, count);
    } else {
        Figure f5{"F5 in the file list", {}, {}}, choose{"choosing the folder", {}, {}},
            end{"end of a run (both lists re-read)", {}, {}}, addOff{"add all, sorting off", {}, {}},
            addOn{"add all, sorting on", {}, {}};
        std::vector<Sample> keyedFloor, copyFloor, sortFloor;
        Form2->dir1->SetDirectory(frames);
        for (int round = 0; round < rounds; ++round) {
            FloorListing floorListing;
            keyedFloor.push_back(Time([&] { floorListing = FloorRead(frames, count); }));
            if (round == 0) {
                // The program's order must be the floor's, or the comparison means nothing.
                for (int i = 0; i < count; ++i)
                    if (Form2->File1->ItemView(i) != floorListing.bytes.c_str() + floorListing.keyed[size_t(i)].at) {
                        std::fprintf(stderr, "the file list differs from the floor's order at %d\n", i);
                        return 1;
                    }
            }
            const std::string names = floorListing.bytes;
            floorListing = {};

            f5.program.push_back(Time([] {
                Form2->N2Click(Form2->N2);
                Form2->File1->repaint();
            }));
            Form2->dir1->SetDirectory(parent);
            Application->ProcessMessages();
            choose.program.push_back(Time([&] {
                Form2->dir1->SetDirectory(frames);
                Form2->File1->repaint();
                Form2->dir1->repaint();
            }));
            end.program.push_back(Time([] {
                UnlockInputs();
                Form2->File1->repaint();
                Form2->dir1->repaint();
            }));
            if (Form2->File1->Count() != count) {
                std::fprintf(stderr, "the file list shows %d files, not %d\n", Form2->File1->Count(), count);
                return 1;
            }

            copyFloor.push_back(Time([&] {
                std::unique_ptr<char[]> copy(new char[names.size()]);
                std::memcpy(copy.get(), names.data(), names.size());
                if (copy[names.size() / 2] == 'x')
                    std::printf(" ");
            }));
            Form1->List1->Clear();
            Form1->List1->SetSorted(false);
            Form2->File1->ClearSelection();
            addOff.program.push_back(Time([] {
                Form2->N1Click(Form2->N1);
                Form2->BitBtn1Click(Form2->BitBtn1);
                Form1->List1->repaint();
            }));

            std::vector<std::string> unsorted = ReadNames(frames);
            sortFloor.push_back(Time([&] { std::sort(unsorted.begin(), unsorted.end(), LessNoCase); }));
            unsorted = {};
            Form1->List1->Clear();
            Form1->List1->SetSorted(true);
            Form2->File1->ClearSelection();
            addOn.program.push_back(Time([] {
                Form2->N1Click(Form2->N1);
                Form2->BitBtn1Click(Form2->BitBtn1);
                Form1->List1->repaint();
            }));
            if (Form1->List1->Count() != count) {
                std::fprintf(stderr, "the job list holds %d entries, not %d\n", Form1->List1->Count(), count);
                return 1;
            }
            Form1->List1->Clear();
        }
        f5.floor = choose.floor = end.floor = keyedFloor;
        addOff.floor = copyFloor;
        addOn.floor = sortFloor;
        std::printf("%d files, %d rounds; min, median, max of each\n", count, rounds);
        for (const Figure* f : {&f5, &choose, &end, &addOff, &addOn})
            Print(*f);
    }

    // A million files take a while to remove; do it before the folder's own removal.
    for (const std::string& name : ReadNames(frames))
        unlink((frames + "/" + name).c_str());
    delete Form1;
    delete Form2;
    return status;
}
