// Times the picker slide and the job list fold through the real forms, with
// 0, 1,000 and 100,000 job-list entries, and the share of each animation
// that is the program's own work (regions and step values) rather than Qt's
// resizing and painting.
//
//   xvfb-run -a build/bench/bench_animations      (a real window)
//   QT_QPA_PLATFORM=offscreen build/bench/bench_animations
#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/fold_animation.h"
#include "ren/ren.h"
#include "ren/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <string>

// The program's own share of a fold: every region and step value it makes,
// without handing them to the windows.
static double OwnWorkOfAFoldMs()
{
    volatile int sink = 0;
    return TimeMs([&] {
        for (int v = 134; v >= 50; --v)
            sink = sink + ListWidthForHeight(v);
        for (int i = 0; i <= 60; ++i)
            sink = sink + CreateRoundRectRgn(0, 0, 418, 226 + i, 71, 71).rectCount();
        for (int x = 176; x >= 8; --x)
            sink = sink + RemoveButtonTopForLabelLeft(x);
        for (int x = 280; x >= 104; --x)
            sink = sink + CalculatorEditLeftForEditLeft(x);
    });
}

static double OwnWorkOfASlideMs()
{
    volatile int sink = 0;
    return TimeMs([&] {
        for (int step = 1; step <= 186; ++step)
            sink = sink + CreateRoundRectRgn(0, 0, 418, step, 45, 45).rectCount();
    });
}

int main(int argc, char** argv)
{
    const BenchFolder settings;
    BenchProgram program(argc, argv);
    Application->ProcessMessages();

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    for (int entries : {0, 1000, 100000}) {
        Form1->List1->Clear();
        for (int i = 0; i < entries; ++i)
            Form1->List1->Add("shot" + std::to_string(100000 + i) + ".tga");
        Application->ProcessMessages();
        const double fold = TimeMs([] { Form1->List1DblClick(Form1->List1); });
        const double unfold = TimeMs([] { Form1->List1DblClick(Form1->List1); });
        const double open = TimeMs([] { Form1->Button1Click(Form1->Button1); });
        const double shut = TimeMs([] { Form1->Button1Click(Form1->Button1); });
        std::printf("%6d entries: fold %7.1f ms (%.3f ms/step), unfold %7.1f ms, open %7.1f ms (%.3f ms/step), "
                    "shut %7.1f ms\n",
                    entries, fold, fold / 864, unfold, open, open / 186, shut);
        if (entries == 0) {
            const double ownFold = OwnWorkOfAFoldMs();
            const double ownSlide = OwnWorkOfASlideMs();
            std::printf("own work: fold %.3f ms (%.2f%% of the fold), slide %.3f ms (%.2f%% of the opening)\n",
                        ownFold, 100 * ownFold / fold, ownSlide, 100 * ownSlide / open);
        }
    }
    DestroyForms();
    return 0;
}
