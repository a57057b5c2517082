// The picker on a folder of 100,000 frame files, through the real forms:
//  1. entering the folder in the directory list until the file list has them
//     and has painted, against reading the same names and sorting them
//     without regard to case in plain C++;
//  2. selecting all (Ctrl+A's handler) and adding them to a sorted job list
//     ("Добавить в список"'s handler), against a plain sort of the same names.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_picker [count]
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "ren/ren.h"
#include "ren/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The quickest plain comparison: ASCII letters folded inline, no locale.
static bool LessNoCase(const std::string& a, const std::string& b)
{
    const auto fold = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + 32 : u;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = 7;
    const BenchFolder temp;
    const std::string parent = temp.path().toStdString();
    const std::string frames = parent + "/frames";
    mkdir(frames.c_str(), 0755);
    // Mixed case, so that ignoring it matters to the order.
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s/%s%06d.jpg", frames.c_str(), i % 3 == 0 ? "Shot" : "shot", i);
        close(open(name, O_WRONLY | O_CREAT, 0644));
    }
    if (chdir(parent.c_str()) != 0)
        return 1;

    BenchProgram program(argc, argv);
    Form2->SetBounds(Form1->Left(), Form1->Top() + Form1->Height(), 423, 193);
    Form2->Show();
    Application->ProcessMessages();

    std::vector<double> floorEnter, programEnter, floorSort, programAdd;
    std::vector<std::string> sortedByFloor;
    for (int round = 0; round < rounds; ++round) {
        floorEnter.push_back(TimeMs([&] {
            std::vector<std::string> names = ReadNames(frames);
            std::sort(names.begin(), names.end(), LessNoCase);
            sortedByFloor = std::move(names);
        }));

        Form2->dir1->SetDirectory(parent);
        Application->ProcessMessages();
        programEnter.push_back(TimeMs([&] {
            Form2->dir1->SetDirectory(frames);
            Form2->File1->repaint();
        }));
        if (Form2->File1->Count() != count) {
            std::fprintf(stderr, "the file list shows %d files, not %d\n", Form2->File1->Count(), count);
            return 1;
        }

        std::vector<std::string> unsorted = ReadNames(frames);
        floorSort.push_back(TimeMs([&] { std::sort(unsorted.begin(), unsorted.end(), LessNoCase); }));

        Form1->List1->Clear();
        Form1->List1->SetSorted(true);
        Form2->File1->ClearSelection();
        programAdd.push_back(TimeMs([&] {
            Form2->N1Click(Form2->N1);
            Form2->BitBtn1Click(Form2->BitBtn1);
            Form1->List1->repaint();
        }));
        if (Form1->List1->Count() != count) {
            std::fprintf(stderr, "the job list holds %d entries, not %d\n", Form1->List1->Count(), count);
            return 1;
        }
    }

    const double fe = Median(floorEnter), pe = Median(programEnter);
    const double fs = Median(floorSort), pa = Median(programAdd);
    std::printf("%d files, median of %d rounds\n", count, rounds);
    std::printf("enter the folder:        %8.2f ms   read + sort in plain C++: %8.2f ms   ratio %.2f (target <= 2)\n",
                pe, fe, pe / fe);
    std::printf("select all + add sorted: %8.2f ms   plain sort:               %8.2f ms   ratio %.2f (target <= 3)\n",
                pa, fs, pa / fs);

    DestroyForms();
    return 0;
}
