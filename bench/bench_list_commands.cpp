// Times the job list commands on 100,000 entries through the real form:
// removing selected entries, selecting all, and switching sorting on and off,
// each next to the bare floor of the same work on a plain vector.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_list_commands
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "platform/listbox.h"
#include "ren/ren.h"
#include "ren/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The names come out distinct because 7919 and 100,000 share no factor: i = 13 gives 102,947 %
// 100,000 and so shot102947.tga. The largest product, about 792 million, still fits an int; an n
// above about 271,000 would overflow it.
static std::vector<std::string> Names(int n)
{
    std::vector<std::string> names;
    names.reserve(size_t(n));
    // Shuffled a little, so sorting has work to do.
    for (int i = 0; i < n; ++i)
        names.push_back("shot" + std::to_string(100000 + (i * 7919) % n) + ".tga");
    return names;
}

static void Fill(const std::vector<std::string>& names)
{
    Form1->List1->Clear();
    for (const std::string& name : names)
        Form1->List1->Add(name);
}

int main(int argc, char** argv)
{
    const BenchFolder settings;
    BenchProgram program(argc, argv);
    Application->ProcessMessages();

    const int n = 100000;
    const std::vector<std::string> names = Names(n);
    std::printf("platform: %s, %d entries\n", qPrintable(QGuiApplication::platformName()), n);

    struct Pick {
        const char* what;
        std::function<bool(int)> selected;
    };
    const Pick picks[] = {
        {"every entry", [](int) { return true; }},
        {"every other entry", [](int i) { return i % 2 == 0; }},
        {"the first 100", [](int i) { return i < 100; }},
        {"the last 100", [n](int i) { return i >= n - 100; }},
    };
    for (const Pick& pick : picks) {
        // Each pick starts from the full list, since the removal timed before it took entries out.
        // Filling and selecting stay outside the clock.
        Fill(names);
        for (int i = 0; i < n; ++i)
            if (pick.selected(i))
                Form1->List1->SetSelected(i, true);
        const double own = TimeMs([] { Form1->BitBtn1Click(Form1->BitBtn1); });
        // Copied before the clock starts, so the floor pays only for the erasing.
        std::vector<std::string> plain = names;
        // Stands for the entry's original index, as erase_if tests each element once and passes
        // only the string. It has to restart at 0 for each pick.
        int i = 0;
        const double floor = TimeMs([&] {
            std::erase_if(plain, [&](const std::string&) { return pick.selected(i++); });
        });
        std::printf("remove %-18s %9.2f ms   floor %7.2f ms   ratio %8.1f\n", pick.what, own, floor, own / floor);
    }

    // The last pick takes out 100 entries, so the list is filled again.
    Fill(names);
    const double selectAll = TimeMs([] { Form1->N1Click(Form1->N1); });
    std::vector<char> flags(size_t(n), 0);
    const double selectFloor = TimeMs([&] { std::fill(flags.begin(), flags.end(), 1); });
    // Filling 100,000 bytes can take next to no time; the divisor is held at 0.001 ms or more so
    // that the ratio stays finite.
    std::printf("select all               %9.2f ms   floor %7.2f ms   ratio %8.1f\n", selectAll, selectFloor,
                selectAll / std::max(selectFloor, 1e-3));

    // Works on the entries filled for the select-all timing, not on a fresh list.
    const double sortOn = TimeMs([] { Form1->c5->SetChecked(true); });
    std::vector<std::string> plain = names;
    const double sortFloor = TimeMs([&] {
        std::stable_sort(plain.begin(), plain.end(),
                         LessTextNoCase());
    });
    const double sortOff = TimeMs([] { Form1->c5->SetChecked(false); });
    std::printf("sorting on               %9.2f ms   floor %7.2f ms   ratio %8.1f\n", sortOn, sortFloor,
                sortOn / sortFloor);
    std::printf("sorting off              %9.2f ms\n", sortOff);

    // Called before main's locals go, so the forms are destroyed while the application objects in
    // program still exist.
    DestroyForms();
    return 0;
}
