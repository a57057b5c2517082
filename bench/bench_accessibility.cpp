// What the job list's accessibility costs on 100,000 entries: the list
// commands and the run's writes, once with no assistive tool (the program as
// most people run it) and once with a tool listening that has read the rows in
// view, as a screen reader does; then the tool's own reads and selections
// through the interface. Without a tool each change pays one flag test, timed
// on its own at the end.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_accessibility
//
// With a real tool on the desktop's bus (a session bus, the bus launcher, and
// a client listening for object and focus events), under X with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, the tool's rounds go through Qt's bridge.
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "platform/accessibility.h"
#include "platform/listbox.h"
#include "ren/ren.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

static long events = 0;
// Set when the program starts with a tool already on the desktop's bus: the
// tool's rounds then go through Qt's bridge to the bus rather than to a counter.
static bool realBus = false;

static void Listen(bool on)
{
    // What the desktop's bridge does when a screen reader starts; without a
    // bus the events go to a counter.
    if (!realBus)
        QAccessible::installUpdateHandler(on ? [](QAccessibleEvent*) { ++events; } : QAccessible::UpdateHandler{});
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(on);
}

// A screen reader reads the rows in view and the focused one.
static void ReadRowsInView(TListBox* list)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    const int top = list->TopIndex();
    for (int i = top; i < std::min(list->Count(), top + 10); ++i) {
        QAccessibleInterface* item = iface->child(i);
        (void)item->text(QAccessible::Name);
        (void)item->state();
    }
}

static std::vector<std::string> Names(int n, const char* prefix)
{
    std::vector<std::string> names;
    names.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        names.push_back(prefix + std::to_string(100000 + (i * 7919) % n) + ".tga");
    return names;
}

struct Step {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> run;
};

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_STATE_HOME", (config.path() + "/state").toUtf8());
    BenchProgram program(argc, argv);
    Application->ProcessMessages();
    TListBox* list = Form1->List1;
    realBus = QAccessible::isActive();
    Listen(false);
    const int n = 100000;
    const std::vector<std::string> names = Names(n, "shot"), renamed = Names(n, "clip");
    std::printf("platform: %s, %d entries, tool %s\n", qPrintable(QGuiApplication::platformName()), n,
                realBus ? "on the accessibility bus (events not counted)" : "in the process, counting events");

    const auto fill = [&] {
        list->Clear();
        list->AddItems(names);
    };
    const auto fillEveryOther = [&] {
        fill();
        for (int i = 0; i < n; i += 2)
            list->SetSelected(i, true);
    };
    const Step steps[] = {
        {"add 100,000 from the picker", [&] { list->Clear(); }, [&] { list->AddItems(names); }},
        {"select all (\"Выбрать все\")", fill, [&] { Form1->N1Click(Form1->N1); }},
        {"run writes every entry", fill, [&] {
             for (int i = 0; i < n; ++i)
                 list->SetItem(i, renamed[size_t(i)]);
         }},
        {"select every other, one by one", fill, [&] {
             for (int i = 0; i < n; i += 2)
                 list->SetSelected(i, true);
         }},
        {"add 1,000 one at a time", fill, [&] {
             for (int i = 0; i < 1000; ++i)
                 list->Add(names[size_t(i)]);
         }},
        {"remove the selected", fillEveryOther, [&] { Form1->BitBtn1Click(Form1->BitBtn1); }},
    };
    std::printf("%-32s %12s %12s %8s %8s\n", "step", "no tool", "tool", "ratio", "events");
    // The best of five rounds each, taken in turn, so neither side gains from
    // running first on a busy machine.
    for (const Step& step : steps) {
        double alone = 1e300, withTool = 1e300;
        long told = 0;
        for (int round = 0; round < 5; ++round) {
            step.prepare();
            Application->ProcessMessages();
            alone = std::min(alone, TimeMs([&] {
                step.run();
                Application->ProcessMessages();
            }));

            Listen(true);
            step.prepare();
            Application->ProcessMessages();
            ReadRowsInView(list);
            events = 0;
            withTool = std::min(withTool, TimeMs([&] {
                step.run();
                Application->ProcessMessages();  // where selection changes are told
            }));
            told = events;
            Listen(false);
        }
        std::printf("%-32s %9.2f ms %9.2f ms %8.2f %8ld\n", step.what, alone, withTool, withTool / alone, told);
    }

    // The tool's own work: read the count and the rows in view, select 1,000
    // entries through the interface (each a Ctrl+click with its click event).
    list->Clear();
    list->AddItems(names);
    Listen(true);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    const double read = TimeMs([&] {
        for (int k = 0; k < 100; ++k) {
            (void)iface->childCount();
            ReadRowsInView(list);
        }
    });
    const double select = TimeMs([&] {
        for (int i = 0; i < 1000; ++i)
            iface->tableInterface()->selectRow(i * 97);
        Application->ProcessMessages();
    });
    const double selectAll = TimeMs([&] { iface->tableInterface()->selectColumn(0); });
    const double clearAll = TimeMs([&] { iface->tableInterface()->unselectColumn(0); });
    Listen(false);
    std::printf("tool reads count and 10 rows, x100   %9.3f ms\n", read);
    std::printf("tool selects 1,000 rows               %9.3f ms (%.2f us each)\n", select, select);
    std::printf("tool selects all / clears             %9.3f ms / %.3f ms\n", selectAll, clearAll);

    // The price of a change without a tool: one flag test.
    const int calls = 10'000'000;
    const double hooks = TimeMs([&] {
        for (int i = 0; i < calls; ++i)
            NotifySelectionChanged(list, i);
    });
    std::printf("hook without a tool                   %9.3f ns per change\n", hooks * 1e6 / calls);
    return 0;
}
