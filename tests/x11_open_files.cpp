// Files handed to the real program from outside, driven as a desktop does:
// named on its command line, and dragged from another program's window onto
// its job list through the window system. What reached the job list is read
// back the way a user would: "Переименовать" numbers exactly those files.
#include "support/files.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QDebug>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class RealOpenFilesTest : public QObject {
    Q_OBJECT
private slots:
    void answersInATerminal_data();
    void answersInATerminal();
    void startsWithFilesFromTheCommandLine();
    void namesAfterDoubleDashAreOnlyNames_data();
    void namesAfterDoubleDashAreOnlyNames();
    void takesFilesDroppedOntoTheJobList();
    void opensAFolderDroppedOntoThePicker();
    void selectsAFileDroppedOntoThePicker();
    void aCopyStaysInTheListsFolderAndReplacesNothingUnasked();
    void aSecondStartHandsItsFilesToTheFirst();
    void aHandOverBringsAMinimizedWindowBack();
};

namespace {

constexpr int kPatience = 60000;
const std::string kNotUtf8 = "\xff\xfe" "01.png";

QString CurrentDirectory(const QProcess& program)
{
    return QFileInfo(QString("/proc/%1/cwd").arg(program.processId())).symLinkTarget();
}

// A folder of frames and settings that number them shot1, shot2, … keeping
// their extensions, with the picker saved in a folder of its own.
struct Frames {
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();

    Frames()
    {
        for (const char* folder : {"frames", "other", "saved", "config", "config/moraven"})
            mkdir((root + "/" + folder).c_str(), 0755);
        mkdir((root + "/runtime").c_str(), 0700);
        WriteFile(root + "/frames/a.png", "a");
        WriteFile(root + "/frames/b.png", "b");
        WriteFile(root + "/frames/" + kNotUtf8, "not UTF-8");
        WriteFile(root + "/other/x.png", "x");
        WriteFile(root + "/config/moraven/renamer.ini",
                  "[Main]\nCurDir=" + root + "/saved\nMask=shot#\nFirNum=1\nExt=1\n");
    }

    void Start(QProcess& program, const QString& shellCommand)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("MORAVEN_EXE", qEnvironmentVariable("MORAVEN_EXE"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        // Through the shell, which hands a name that is not UTF-8 on as its bytes.
        program.start("/bin/sh", {"-c", shellCommand});
        QVERIFY(program.waitForStarted());
    }

    // A name that is not UTF-8 is one that QTemporaryDir cannot remove.
    ~Frames() { unlink((root + "/frames/" + kNotUtf8).c_str()); }

    std::string In(const std::string& name) const { return ReadFile(root + "/" + name); }
};

// The main window's place. A box the program shows at start carries the same
// title and may be mapped first; the main window is told by its size.
QPoint MainWindow(QString* windowId = nullptr)
{
    QPoint place(-1, -1);
    WaitFor([&] {
        for (const QString& id : VisibleWindows("Moraven")) {
            const QRect geometry = WindowGeometry(id);
            if (geometry.size() == QSize(kMainWidth, kMainHeight)) {
                place = geometry.topLeft();
                if (windowId)
                    *windowId = id;
                return true;
            }
        }
        return false;
    }, kPatience);
    if (place.x() < 0)
        qWarning() << "no main window; windows titled Moraven:" << VisibleWindows("Moraven");
    return place;
}

void RenameAndLeave(QProcess& program, const QPoint& window, const Frames& frames, const std::string& last)
{
    Click(window + kRename);
    QVERIFY2(WaitFor([&] { return frames.In("frames/" + last) != "<missing>"; }, kPatience),
             "the run never reached the last entry");
    Click(window + kExit);
    QVERIFY(program.waitForFinished(kPatience));
    QCOMPARE(program.exitCode(), 0);
}

// Another program's window that starts a drag of the URI list when pressed,
// as a file manager does.
class DragSource : public QWidget {
public:
    QByteArray uriList;
    std::function<void()> whileDragging;
    Qt::DropAction result = Qt::IgnoreAction;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData("text/uri-list", uriList);
        drag->setMimeData(data);
        QTimer::singleShot(200, this, whileDragging);
        result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
};

QByteArray FileUri(const std::string& path)
{
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

// Drags the URI list from another window to the point, as a user does with a
// file manager's selection; returns what the drop was taken as. The dropped
// data is fetched from the source after the drop, so the source stays until
// `landed` holds.
Qt::DropAction DragOnto(const QPoint& target, const QByteArray& uriList, const std::function<bool()>& landed)
{
    DragSource source;
    source.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    source.setGeometry(900, 700, 120, 120);
    source.uriList = uriList;
    const QPoint start(960, 760);
    source.whileDragging = [&] {
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = start + (target - start) * step / 5;
            Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(100);
        }
        QTest::qWait(300);
        Xdotool({"mouseup", "1"});
    };
    source.show();
    if (!QTest::qWaitForWindowExposed(&source))
        return Qt::IgnoreAction;
    Xdotool({"mousemove", QString::number(start.x()), QString::number(start.y())});
    Xdotool({"mousedown", "1"});
    WaitFor([&] { return source.result != Qt::IgnoreAction; });
    WaitFor(landed);
    return source.result;
}

// Drags the URI list onto the point, until the program stands in the
// folder the drop should take it to; what the drop was taken as.
Qt::DropAction DropInto(const QProcess& program, const QPoint& target, const QByteArray& uriList,
                        const std::string& folder)
{
    const QString path = QString::fromStdString(folder);
    return DragOnto(target, uriList, [&] { return CurrentDirectory(program) == path; });
}

// Opens the picker with "Выбрать файло" and drops the folder onto its file
// list, which hands the drop to its window; the picker then shows that folder.
void DropFolderOntoThePicker(QProcess& program, const QPoint& window, const std::string& path)
{
    const QPoint picker = OpenPickerBeneath(window);
    QVERIFY2(!picker.isNull(), "the picker did not slide out");
    QCOMPARE(DropInto(program, picker + kFileList.center(), FileUri(path) + "\r\n", path), Qt::CopyAction);
    QVERIFY(CurrentDirectory(program) == QString::fromStdString(path));
}

// Starts the program with the shell command (by default with no files); once
// its window has settled, its place (x below 0 when it never showed).
QPoint StartSettled(QProcess& program, Frames& frames, const char* command = "exec \"$MORAVEN_EXE\"")
{
    frames.Start(program, command);
    const QPoint window = MainWindow();
    if (window.x() >= 0)
        QTest::qWait(500);
    return window;
}

// Starts the program with the shell command and, once its window has
// settled, drops the folder onto the picker; the main window's place.
QPoint StartAndDropFolder(QProcess& program, Frames& frames, const char* command, const std::string& folder)
{
    const QPoint window = StartSettled(program, frames, command);
    if (window.x() < 0) {
        QTest::qFail("the main window never showed", __FILE__, __LINE__);
        return window;
    }
    DropFolderOntoThePicker(program, window, folder);
    return window;
}

}  // namespace

void RealOpenFilesTest::answersInATerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // patterns
    QTest::addColumn<QString>("err");

    QTest::newRow("--help without a display") << QStringList{"--help"} << false << 0
                                              << "^Использование: moraven .*--version" << "^$";
    QTest::newRow("--version without a display") << QStringList{"a.png", "--version"} << false << 0
                                                 << "^moraven \\d+\\.\\d+\\.\\d+\\n$" << "^$";
    QTest::newRow("an unknown option") << QStringList{"--frames", "a.png"} << true << 2 << "^$"
                                       << "неизвестный параметр «--frames».*moraven --help";
}

void RealOpenFilesTest::answersInATerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    if (!display)
        env.remove("DISPLAY");
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("MORAVEN_EXE"), arguments);
    QVERIFY(program.waitForFinished(kPatience));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    const QRegularExpression::PatternOption dotAll = QRegularExpression::DotMatchesEverythingOption;
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(QRegularExpression(out, dotAll).match(stdOut).hasMatch(), qPrintable(stdOut));
    // Qt may say something of its own on standard error; the program's own line must be there.
    if (err == "^$")
        QVERIFY2(!stdErr.contains("moraven"), qPrintable(stdErr));
    else
        QVERIFY2(QRegularExpression(err, dotAll).match(stdErr).hasMatch(), qPrintable(stdErr));
}

void RealOpenFilesTest::startsWithFilesFromTheCommandLine()
{
    WhiteBackdrop backdrop;
    Frames frames;
    QProcess program;
    // Relative to where it was started, although the settings put the picker
    // elsewhere; one name is not UTF-8, one is in another folder, one is gone.
    frames.Start(program, "exec \"$MORAVEN_EXE\" frames/b.png \"$(printf 'frames/\\377\\376'01.png)\" "
                          "other/x.png frames/gone.png frames/a.png");
    QString windowId;
    const QPoint window = MainWindow(&windowId);
    QVERIFY(window.x() >= 0);

    // One box names the two refused files; Enter over it closes it.
    const QString box = BoxBesideMainWindow(window);
    QVERIFY(!box.isEmpty());
    const QRect boxPlace = WindowGeometry(box);
    // The box belongs to the main window: it stays above it, opens centred over
    // it (a window manager's title bar may push it down a little) and has no
    // entry of its own in the task bar.
    QCOMPARE(WindowProperty(box, "WM_TRANSIENT_FOR"),
             "WM_TRANSIENT_FOR(WINDOW): window id # 0x" + QString::number(windowId.toUInt(), 16));
    QVERIFY(WindowProperty(box, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
    const QPoint offCentre = boxPlace.center() - QRect(window, QSize(kMainWidth, kMainHeight)).center();
    QVERIFY2(qAbs(offCentre.x()) <= 2 && offCentre.y() >= -2 && offCentre.y() <= 30,
             qPrintable(QString("the box is %1, %2 off the main window's centre").arg(offCentre.x()).arg(offCentre.y())));
    AnswerBox(box);

    QCOMPARE(CurrentDirectory(program), QString::fromStdString(frames.root + "/frames"));
    RenameAndLeave(program, window, frames, "shot3.png");
    QCOMPARE(frames.In("frames/shot1.png"), std::string("b"));
    QCOMPARE(frames.In("frames/shot2.png"), std::string("not UTF-8"));
    QCOMPARE(frames.In("frames/shot3.png"), std::string("a"));
    QCOMPARE(frames.In("other/x.png"), std::string("x"));
    QCOMPARE(FolderNames(frames.root + "/frames"), (std::vector<std::string>{"shot1.png", "shot2.png", "shot3.png"}));
}

// Names that the toolkit would take for its own options, given after "--":
// each is a file's name, listed in its place, and the toolkit sees none of them.
void RealOpenFilesTest::namesAfterDoubleDashAreOnlyNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("refused");  // one name is missing and must be named in a box
    QTest::newRow("-platform") << QStringList{"-platform", "a.png"} << false;
    QTest::newRow("--display") << QStringList{"--display", "a.png"} << false;
    QTest::newRow("-reverse") << QStringList{"-reverse", "a.png"} << false;
    QTest::newRow("-stylesheet X") << QStringList{"-stylesheet", "a.png", "b.png"} << false;
    QTest::newRow("-style") << QStringList{"-style", "a.png"} << false;
    QTest::newRow("-geometry") << QStringList{"-geometry", "a.png"} << false;
    QTest::newRow("a plain name") << QStringList{"a.png"} << false;
    QTest::newRow("a missing name") << QStringList{"-platform", "gone.png", "b.png"} << true;
}

void RealOpenFilesTest::namesAfterDoubleDashAreOnlyNames()
{
    QFETCH(QStringList, names);
    QFETCH(bool, refused);
    WhiteBackdrop backdrop;
    Frames frames;
    QStringList existing;
    QString command = "cd frames && exec \"$MORAVEN_EXE\" --";
    for (const QString& name : names) {
        command += " '" + name + "'";
        if (name == "gone.png")
            continue;
        existing << name;
        if (!name.endsWith(".png"))
            WriteFile(frames.root + "/frames/" + name.toStdString(), name.toStdString());
    }
    QProcess program;
    frames.Start(program, command);
    // A mirrored window (-reverse) or one placed by -geometry would not be found
    // here or would take the clicks elsewhere.
    const QPoint window = MainWindow();
    QVERIFY(window.x() >= 0);
    if (refused) {
        const QString box = BoxBesideMainWindow(window);
        QVERIFY2(!box.isEmpty(), "no box for the missing name");
        AnswerBox(box);
    }
    else
        QTest::qWait(500);

    // Ext=1 in the settings: a name without a dot keeps all of it as its ending.
    auto numbered = [](int n, const QString& name) {
        const int dot = name.lastIndexOf('.');
        return QStringLiteral("shot%1.%2").arg(n).arg(dot < 0 ? name : name.mid(dot + 1)).toStdString();
    };
    RenameAndLeave(program, window, frames, numbered(int(existing.size()), existing.back()));
    for (int i = 0; i < existing.size(); ++i) {
        const std::string content = existing[i].endsWith(".png") ? existing[i].left(1).toStdString()
                                                                 : existing[i].toStdString();
        QCOMPARE(frames.In("frames/" + numbered(i + 1, existing[i])), content);
    }
}

void RealOpenFilesTest::takesFilesDroppedOntoTheJobList()
{
    WhiteBackdrop backdrop;
    Frames frames;
    QProcess program;
    const QPoint window = StartSettled(program, frames);
    QVERIFY(window.x() >= 0);

    QByteArray uriList;
    for (const std::string& name : {std::string("a.png"), kNotUtf8, std::string("b.png")})
        uriList += FileUri(frames.root + "/frames/" + name) + "\r\n";
    const std::string folder = frames.root + "/frames";
    // Taken as a copy, although the source proposed a move: nothing may delete the frames.
    QCOMPARE(DropInto(program, window + kJobList.center(), uriList, folder), Qt::CopyAction);
    QVERIFY(CurrentDirectory(program) == QString::fromStdString(folder));
    RenameAndLeave(program, window, frames, "shot3.png");
    QCOMPARE(frames.In("frames/shot1.png"), std::string("a"));
    QCOMPARE(frames.In("frames/shot2.png"), std::string("not UTF-8"));
    QCOMPARE(frames.In("frames/shot3.png"), std::string("b"));
}

void RealOpenFilesTest::opensAFolderDroppedOntoThePicker()
{
    WhiteBackdrop backdrop;
    Frames frames;
    QProcess program;
    StartAndDropFolder(program, frames, "exec \"$MORAVEN_EXE\"", frames.root + "/other");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(frames.In("other/x.png"), std::string("x"));
}

// A frame dropped onto the picker opens its folder there with it selected:
// "Добавить в список" then adds that frame alone, and the run numbers it.
void RealOpenFilesTest::selectsAFileDroppedOntoThePicker()
{
    WhiteBackdrop backdrop;
    Frames frames;
    QProcess program;
    const QPoint window = StartSettled(program, frames);
    QVERIFY(window.x() >= 0);
    const QPoint picker = OpenPickerBeneath(window);
    QVERIFY2(!picker.isNull(), "the picker did not slide out");
    const std::string folder = frames.root + "/frames";
    QCOMPARE(DropInto(program, picker + kFileList.center(), FileUri(folder + "/b.png") + "\r\n", folder),
             Qt::CopyAction);
    QVERIFY(CurrentDirectory(program) == QString::fromStdString(folder));
    Click(picker + kAddToList);
    RenameAndLeave(program, window, frames, "shot1.png");
    QCOMPARE(frames.In("frames/shot1.png"), std::string("b"));
    QCOMPARE(frames.In("frames/a.png"), std::string("a"));
}

void RealOpenFilesTest::aSecondStartHandsItsFilesToTheFirst()
{
    Frames frames;
    // What a killed Moraven leaves behind: a socket that nobody answers on.
    const std::string socketPath = frames.root + "/runtime/moraven-" + qgetenv("DISPLAY").toStdString() + ".socket";
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(socketPath.size() < sizeof address.sun_path);
        socketPath.copy(address.sun_path, socketPath.size());
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(stale);
    }
    QProcess first;
    frames.Start(first, "exec \"$MORAVEN_EXE\" frames/a.png");
    QString windowId;
    const QPoint window = MainWindow(&windowId);
    QVERIFY2(window.x() >= 0, "a stale socket kept the program from starting");

    // Names relative to where the second was started, which is not where the
    // first now is; one of them is not UTF-8.
    QProcess second;
    frames.Start(second, "exec \"$MORAVEN_EXE\" frames/b.png \"$(printf 'frames/\\377\\376'01.png)\"");
    QVERIFY(second.waitForFinished(kPatience));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(VisibleWindows("Moraven"), QStringList{windowId});
    QCOMPARE(first.state(), QProcess::Running);

    RenameAndLeave(first, window, frames, "shot3.png");
    QCOMPARE(frames.In("frames/shot1.png"), std::string("a"));
    QCOMPARE(frames.In("frames/shot2.png"), std::string("b"));
    QCOMPARE(frames.In("frames/shot3.png"), std::string("not UTF-8"));
    // The running one's socket went with it.
    QVERIFY(!QFile::exists(QString::fromStdString(socketPath)));
}

// The job list keeps the folder its files came from: after the picker has
// moved to a folder of namesakes, the run still works in the first one. And
// a copy with "Переписать" unticked leaves a file of its new name as it was.
// "Open with" on a minimized Moraven: the window comes back, in front, with
// the files in its list.
void RealOpenFilesTest::aHandOverBringsAMinimizedWindowBack()
{
    if (!UnderWindowManager())
        QSKIP("without a window manager nothing minimizes a window");
    Frames frames;
    QProcess first;
    frames.Start(first, "exec \"$MORAVEN_EXE\" frames/a.png");
    QString windowId;
    const QPoint window = MainWindow(&windowId);
    QVERIFY2(window.x() >= 0, "the main window never showed");
    Xdotool({"windowminimize", windowId});
    QVERIFY2(WaitFor([&] { return !VisibleWindows("Moraven").contains(windowId); }, kPatience),
             "the window manager did not minimize the window");

    QProcess second;
    frames.Start(second, "exec \"$MORAVEN_EXE\" frames/b.png");
    QVERIFY(second.waitForFinished(kPatience));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(WaitFor([&] { return VisibleWindows("Moraven").contains(windowId); }, kPatience),
             "the window stayed minimized");
    QVERIFY2(WaitFor([&] { return Xdotool({"getactivewindow"}) == windowId; }, kPatience),
             qPrintable("another window is active: " + Xdotool({"getactivewindow"})));
    RenameAndLeave(first, window, frames, "shot2.png");
    QCOMPARE(frames.In("frames/shot1.png"), std::string("a"));
    QCOMPARE(frames.In("frames/shot2.png"), std::string("b"));
}

void RealOpenFilesTest::aCopyStaysInTheListsFolderAndReplacesNothingUnasked()
{
    WhiteBackdrop backdrop;
    Frames frames;
    WriteFile(frames.root + "/other/a.png", "namesake a");
    WriteFile(frames.root + "/other/b.png", "namesake b");
    WriteFile(frames.root + "/frames/shot1.png", "kept");
    struct stat kept;
    QCOMPARE(stat((frames.root + "/frames/shot1.png").c_str(), &kept), 0);
    WriteFile(frames.root + "/config/moraven/renamer.ini",
              "[Main]\nCurDir=" + frames.root + "/saved\nMask=shot#\nFirNum=1\nExt=1\nCopy=1\nRewrite=0\n");
    // The picker goes to the folder of namesakes, dropped onto it.
    QProcess program;
    const QPoint window =
        StartAndDropFolder(program, frames, "exec \"$MORAVEN_EXE\" frames/a.png frames/b.png", frames.root + "/other");
    if (QTest::currentTestFailed())
        return;

    // The first copy meets the kept file and says so; OK goes on with the next.
    Click(window + kRename);
    QVERIFY2(WaitFor([] { return VisibleWindows("ErRoR").size() == 1; }, kPatience), "no box for the kept file");
    AnswerBox(VisibleWindows("ErRoR").front());
    QVERIFY2(WaitFor([&] { return frames.In("frames/shot2.png") != "<missing>"; }, kPatience),
             "the run never reached the last entry");
    Click(window + kExit);
    QVERIFY(program.waitForFinished(kPatience));

    QCOMPARE(frames.In("frames/shot1.png"), std::string("kept"));
    struct stat after;
    QCOMPARE(stat((frames.root + "/frames/shot1.png").c_str(), &after), 0);
    QCOMPARE(after.st_ino, kept.st_ino);
    QCOMPARE(frames.In("frames/shot2.png"), std::string("b"));
    QCOMPARE(frames.In("frames/a.png"), std::string("a"));
    QCOMPARE(FolderNames(frames.root + "/other"), (std::vector<std::string>{"a.png", "b.png", "x.png"}));
    QCOMPARE(frames.In("other/a.png"), std::string("namesake a"));
}

QTEST_MAIN(RealOpenFilesTest)
#include "x11_open_files.moc"
