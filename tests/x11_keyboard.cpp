// One whole job in the real program with the keyboard alone: no click, no
// pointer. The picker is opened and entered, a folder opened, frames selected
// and added, F6 leads back, the job list is reached by Tab and trimmed with
// Delete, the pattern and first number are typed and Enter runs the job.
#include "support/files.h"
#include "support/real_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class RealKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void wholeJobWithKeysAlone();
};

namespace {

constexpr int kPatience = 60000;

void Type(const QString& text)
{
    Xdotool({"type", "--delay", "60", text});
}

QString ActiveWindow()
{
    return Xdotool({"getactivewindow"});
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}  // namespace

void RealKeyboardTest::wholeJobWithKeysAlone()
{
    if (!UnderWindowManager())
        QSKIP("with no window manager nothing gives a window the keyboard focus: the pointer decides");
    QTemporaryDir dir;
    const QString frames = dir.path() + "/frames";
    QVERIFY(QDir().mkpath(frames) && QDir().mkpath(dir.path() + "/config"));
    for (const char* name : {"f1.jpg", "f2.jpg", "f3.jpg", "f4.jpg"})
        WriteFile((frames + "/" + name).toStdString(), "x");
    WriteFile((dir.path() + "/notes.txt").toStdString(), "x");
    RunningProgram program(dir.path() + "/config", dir.path());
    const QString main = WaitForWindow("Moraven", kPatience);
    QVERIFY(!main.isEmpty());
    QVERIFY(WaitFor([&] { return ActiveWindow() == main; }));

    // The first Tab stop is "Маска:"; two Tabs on, "Выбрать файло".
    PressKeys({"Tab", "Tab", "space"});
    const QString picker = WaitForWindow("Выбор файлов", kPatience);
    QVERIFY(!picker.isEmpty());
    QVERIFY2(WaitFor([&] { return ActiveWindow() == picker; }, kPatience), "the picker never takes the focus");

    // From the file list back to the folder list, whose last entry is the one
    // subfolder; Enter opens it.
    PressKeys({"shift+Tab", "End", "Return", "Tab"});
    // f1 to f3: the first, and Shift+Down twice. Enter adds them.
    PressKeys({"Down", "shift+Down", "shift+Down", "Return"});

    PressKeys({"F6"});
    QVERIFY2(WaitFor([&] { return ActiveWindow() == main; }), "F6 does not lead back to the main window");
    // The focus is back on "Выбрать файло"; "Переименовать", then the job list.
    // f1 goes: it is the first entry.
    PressKeys({"Tab", "Tab", "Home", "Delete"});
    // Back to "Маска:" (four stops up), then the first number; Enter runs.
    PressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    Type("shot##");
    PressKeys({"Tab"});
    Type("7");
    PressKeys({"Return"});
    // The new names would go without ".jpg": a question first, which Enter,
    // on its default OK, answers.
    QVERIFY2(WaitFor([&] { return VisibleWindows("Moraven").size() == 2; }, kPatience),
             "no question before a run that drops the extensions");
    PressKeys({"Return"});

    const QStringList expected = {"f1.jpg", "f4.jpg", "shot07", "shot08"};
    QVERIFY2(WaitFor([&] { return FilesIn(frames) == expected; }, kPatience),
             qPrintable(FilesIn(frames).join(' ')));
    QCOMPARE(FilesIn(dir.path()), QStringList{"notes.txt"});
}

QTEST_MAIN(RealKeyboardTest)
#include "x11_keyboard.moc"
