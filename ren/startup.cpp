#include "ren/startup.h"

#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "platform/look.h"
#include "platform/glyphs.h"
#include "run/job_owner.h"
#include "ren/language.h"
#include "ren/rename_run.h"
#include "ren/ren.h"

#include "ren/open_files.h"
#include "renaming/wording.h"
#include "run/clip_build.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QThread>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// A running Moraven answers at once unless a box of its own is waiting; a
// start that gets no answer in this time runs on its own.
constexpr int kHandOverPatienceMs = 10000;
// How often files handed over during a rename run look again whether it is done.
constexpr int kRunWatchMs = 200;
// How often a start looks again for the running one that is coming up.
constexpr int kLockRetryMs = 20;

std::vector<std::string> SocketPaths()
{
    // Each display has its own Moraven: a user may run one on each screen of a
    // remote session.
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = QGuiApplication::platformName();
    return InstanceSocketPaths("moraven", display.toStdString());
}

void TakeHandedFiles(std::vector<std::string> files)
{
    // A run locks the job list against additions, as it does against drops;
    // the files wait for its end.
    if (RunGoing()) {
        QTimer::singleShot(kRunWatchMs, [files = std::move(files)]() mutable { TakeHandedFiles(std::move(files)); });
        return;
    }
    Application->Dispatch([&] {
        if (!Form1)
            return;
        // "Open with" on a minimized Moraven: the files arrive where the user
        // can see them.
        if (Form1->isMinimized())
            Form1->setWindowState(Form1->windowState() & ~Qt::WindowMinimized);
        Form1->raise();
        Form1->activateWindow();
        if (!files.empty())
            AddFilesFromOutside(files);
    });
}

}  // namespace

void KeepLargeBlocksReturnable()
{
    // glibc maps a block of 128 KiB or more straight from the system and
    // unmaps it when freed, but after the first such free it raises that limit
    // (up to 32 MiB) and serves later large blocks from its heap, which it
    // seldom shrinks: a million-file folder listed at the end of a rename run
    // left 15 MiB of freed heap in the process for good. Setting the limit
    // keeps it where it starts.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void PreferXWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpToolkit()
{
    InstallLook();
    QApplication::setWindowIcon(QIcon(QPixmap(FlaskIcon)));
    InstallFontSubstitutes();
    // The boxes' buttons and the edits' menus speak as the program does.
    InstallLanguageInToolkit();
}

StartRole HandOverOrTakeLaterStarts(const std::vector<std::string>& files)
{
    const QDeadlineTimer deadline(kHandOverPatienceMs);
    // The first place where a socket can be made is where every start meets.
    for (const std::string& path : SocketPaths()) {
        for (;;) {
            if (HandToRunningInstance(path, files, int(std::max<qint64>(deadline.remainingTime(), 1))))
                return {true, nullptr};
            TInstanceListener::Refusal why = TInstanceListener::Refusal::None;
            if (std::unique_ptr<TInstanceListener> listener = TInstanceListener::Listen(path, &why)) {
                listener->Serve(TakeHandedFiles);
                return {false, std::move(listener)};
            }
            // Another start holds the lock: it is the running one, or will be in
            // a moment; its socket answers once it listens.
            if (why != TInstanceListener::Refusal::AnotherHolds)
                break;
            if (deadline.hasExpired()) {
                std::fprintf(stderr, "moraven: the running Moraven did not take the files; this one opens them\n");
                return {};
            }
            QThread::msleep(kLockRetryMs);
        }
    }
    std::fputs(Tr("Startup", "moraven: не удаётся держать одно окно на экране: нет своей закрытой папки для его "
                             "сокета (XDG_RUNTIME_DIR, /tmp/moraven-<uid>, папка состояния); каждый запуск откроет "
                             "своё окно.\n")
                   .c_str(),
               stderr);
    return {};
}

void CreateForms()
{
    // What a clip build left when the program was killed during it.
    ClearKilledBuild();
    PickerShown = false;
    TheJob().Reset();
    Application->ResetForms();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
}

void DestroyForms()
{
    delete Form1;
    delete Form2;
    Form1 = nullptr;
    Form2 = nullptr;
}
