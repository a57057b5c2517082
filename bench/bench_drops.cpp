// Times a drop of frame files from a file manager onto the job list through
// the real form: the URI list read, every file looked at, the entries added.
// The floor is the least any drop must do: one stat per file.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_drops
#include "support/bench_program.h"

#include "ren/ren.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const BenchFolder settings;
    BenchProgram program(argc, argv);
    Application->ProcessMessages();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    for (const int n : {10000, 100000}) {
        QTemporaryDir frames;
        const std::string folder = frames.path().toStdString();
        std::vector<std::string> paths;
        QByteArray uriList;
        for (int i = 0; i < n; ++i) {
            paths.push_back(folder + "/frame" + std::to_string(100000 + i) + ".png");
            close(open(paths.back().c_str(), O_WRONLY | O_CREAT, 0644));
            uriList += "file://" + QByteArray::fromStdString(paths.back()).toPercentEncoding("/") + "\r\n";
        }

        const double floorMs = TimeMs([&] {
            struct stat st;
            for (const std::string& path : paths)
                if (stat(path.c_str(), &st) != 0)
                    std::abort();
        });

        Form1->List1->Clear();
        QMimeData data;
        data.setData("text/uri-list", uriList);
        const QPointF at = Form1->List1->rect().center();
        const double dropMs = TimeMs([&] {
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Form1->List1, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Form1->List1, &drop);
        });
        if (Form1->List1->Count() != n)
            std::printf("  the drop added %d of %d files!\n", Form1->List1->Count(), n);
        std::printf("%6d files: drop %8.1f ms, floor (stat each) %8.1f ms, ratio %.1f\n", n, dropMs, floorMs,
                    dropMs / floorMs);
        Form1->List1->Clear();
    }
    return 0;
}
