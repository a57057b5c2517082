// The job list's folder goes with its files, in the real program: a run after
// an undo works where the undone files are, the preview looks for taken names
// where the run works, a run that changed nothing leaves the run before it to
// be undone, a descending list numbered in reverse is no disorder, and a plan
// that can't be kept safely is told before the run and refused by undo.
#include "support/files.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class RealJobOwnerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aRunAfterUndoWorksWhereTheUndoneFilesAre();
    void previewLooksWhereTheRunWorks();
    void aRunStoppedAtItsFirstFileLeavesTheRunBeforeToUndo();
    void reverseNumberingOverADescendingListAsksNothing();
    void aPlanThatCannotBeKeptSafelyIsToldAndRefused();

private:
    std::unique_ptr<AccessibilityBus> bus_;
};

namespace {

constexpr int kPatience = 60000;

// Two folders of frames side by side, and settings that point the picker at
// the first.
struct Folders {
    QTemporaryDir dir;
    QString a = dir.path() + "/a";
    QString b = dir.path() + "/b";
    QString config = dir.path() + "/config";

    explicit Folders(const QString& settings)
    {
        QDir().mkpath(a);
        QDir().mkpath(b);
        QDir().mkpath(config + "/moraven");
        WriteFile((config + "/moraven/renamer.ini").toStdString(),
                  ("[Main]\nCurDir=" + a + "\n" + settings).toStdString());
    }

    // Each file holds its folder's name and its own.
    static void Lay(const QString& folder, const QStringList& names)
    {
        for (const QString& name : names)
            WriteFile((folder + "/" + name).toStdString(), (QDir(folder).dirName() + "/" + name).toStdString());
    }

    // "name=what it holds" for every file of the folder.
    static QStringList Held(const QString& folder)
    {
        QStringList held;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            held << name + "=" + QString::fromStdString(ReadFile((folder + "/" + name).toStdString()));
        return held;
    }
};

QStringList Screenshots(int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QString("screenshot_%1.png").arg(i);
    return names;
}

// The main window's place once it shows.
QPoint MainWindowPlace()
{
    const QString id = WaitForMainWindow();
    return id.isEmpty() ? QPoint(-1, -1) : WindowGeometry(id).topLeft();
}

// The first run that drops the frames' extensions asks before it starts;
// Enter, its default, lets them go for the rest of the program's run.
bool LetExtensionsGo(const QPoint& main)
{
    const QString box = BoxBesideMainWindow(main);
    if (box.isEmpty() || !ReadWindow("Moraven", "alert").labels.join('\n').startsWith("Расширение пропадёт"))
        return false;
    AnswerBox(box, "Return");
    return true;
}

// Ctrl+Z on the job list, as a user gives it.
void UndoByKey(const QPoint& main)
{
    Click(main + QPoint(kJobList.left() + 40, kJobList.top() + 8));
    PressKeys({"ctrl+z"});
}

}  // namespace

void RealJobOwnerTest::initTestCase()
{
    bus_ = std::make_unique<AccessibilityBus>();
    QVERIFY2(bus_->Running(), "no session bus: is dbus-daemon installed?");
}

void RealJobOwnerTest::cleanupTestCase()
{
    bus_.reset();
}

// A's five renamed, the list emptied, B's five handed over by a second start,
// then Ctrl+Z: the list holds A's files again, and the next run renames them
// there, not B's namesakes.
void RealJobOwnerTest::aRunAfterUndoWorksWhereTheUndoneFilesAre()
{
    Folders folders("Mask=a#\nFirNum=1\nClear=1\n");
    const QStringList shots = Screenshots(5);
    Folders::Lay(folders.a, shots);
    Folders::Lay(folders.b, shots);
    const QStringList bBefore = Folders::Held(folders.b);
    RunningProgram program(folders.config, folders.a, shots);
    const QPoint main = MainWindowPlace();
    QVERIFY2(main.x() >= 0, "the main window never showed");

    Click(main + kRename);
    QVERIFY2(LetExtensionsGo(main), "no question before a run that drops the extensions");
    const QStringList renamed = {"a1=a/screenshot_1.png", "a2=a/screenshot_2.png", "a3=a/screenshot_3.png",
                                 "a4=a/screenshot_4.png", "a5=a/screenshot_5.png"};
    QVERIFY2(WaitFor([&] { return Folders::Held(folders.a) == renamed; }, kPatience),
             qPrintable(Folders::Held(folders.a).join(", ")));

    QStringList fromB;
    for (const QString& name : shots)
        fromB << folders.b + "/" + name;
    RunningProgram second(folders.config, folders.dir.path(), fromB);
    QVERIFY(second.process().waitForFinished(kPatience));
    QCOMPARE(second.process().exitCode(), 0);

    UndoByKey(main);
    const QString box = BoxBesideMainWindow(main);
    QVERIFY2(!box.isEmpty(), "Ctrl+Z said nothing");
    AnswerBox(box);
    QVERIFY2(WaitFor([&] { return QDir(folders.a).entryList(QDir::Files, QDir::Name) == shots; }, kPatience),
             qPrintable(Folders::Held(folders.a).join(", ")));

    Click(main + kRename);
    QVERIFY2(WaitFor([&] { return Folders::Held(folders.a) == renamed; }, kPatience),
             qPrintable("a: " + Folders::Held(folders.a).join(", ") + "; b: " + Folders::Held(folders.b).join(", ")));
    Leave(program.process(), main);
    QCOMPARE(Folders::Held(folders.b), bBefore);
}

// The list from A; the picker then opens A's subfolder. The preview names the
// name taken in A, where the run works, not the one taken in the subfolder.
void RealJobOwnerTest::previewLooksWhereTheRunWorks()
{
    Folders folders("Mask=shot#\nFirNum=1\nExt=1\n");
    const QString sub = folders.a + "/other";
    QVERIFY(QDir().mkpath(sub));
    const QStringList shots = Screenshots(3);
    Folders::Lay(folders.a, shots + QStringList{"shot2.png"});
    Folders::Lay(sub, {"shot3.png"});
    RunningProgram program(folders.config, folders.a, shots);
    const QPoint main = MainWindowPlace();
    QVERIFY2(main.x() >= 0, "the main window never showed");

    // The folder list's last entry is the one subfolder; Enter opens it.
    const QPoint picker = OpenPickerBeneath(main);
    QVERIFY2(!picker.isNull(), "the picker did not slide out");
    Click(picker + QPoint(232 + 88, 8 + 8));
    PressKeys({"End", "Return"});
    QTest::qWait(500);

    const QString preview = OpenPreview(main);
    QVERIFY2(!preview.isEmpty(), "F3 on the job list opened no preview");
    const QStringList said = ReadWindow("Предпросмотр", "dialog").labels;
    QVERIFY2(said.join('\n').contains("Уже есть в папке: 1 новое имя (shot2.png)"), qPrintable(said.join('\n')));
    QVERIFY2(!said.join('\n').contains("shot3.png"), qPrintable(said.join('\n')));
    AnswerBox(preview, "Escape");
    Leave(program.process(), main);
    // The picker had moved: the settings keep the folder it showed.
    QCOMPARE(SavedSettings(folders.config + "/moraven/renamer.ini").value("CurDir"), sub);
}

// Run 1 copies five frames; run 2 meets a taken name at its first file and the
// user stops it there. Ctrl+Z still takes run 1's copies back.
void RealJobOwnerTest::aRunStoppedAtItsFirstFileLeavesTheRunBeforeToUndo()
{
    Folders folders("Mask=c#\nFirNum=1\nCopy=1\nRewrite=0\n");
    const QStringList shots = Screenshots(5);
    Folders::Lay(folders.a, shots);
    const QStringList before = Folders::Held(folders.a);
    RunningProgram program(folders.config, folders.a, shots);
    const QPoint main = MainWindowPlace();
    QVERIFY2(main.x() >= 0, "the main window never showed");

    Click(main + kRename);
    QVERIFY2(LetExtensionsGo(main), "no question before a run that drops the extensions");
    QVERIFY2(WaitFor([&] { return Folders::Held(folders.a).size() == 10; }, kPatience),
             qPrintable(Folders::Held(folders.a).join(", ")));
    // The list now names the copies; copying each onto itself is refused.
    Click(main + kRename);
    const QString error = WaitForWindow("ErRoR", kPatience);
    QVERIFY2(!error.isEmpty(), "the second run met no taken name");
    AnswerBox(error, "Escape");

    UndoByKey(main);
    const QString box = BoxBesideMainWindow(main);
    QVERIFY2(!box.isEmpty(), "Ctrl+Z said nothing");
    const QStringList said = ReadWindow("Moraven", "alert").labels;
    AnswerBox(box);
    QVERIFY2(said.join('\n').contains("Убрано копий: 5."), qPrintable(said.join('\n')));
    QCOMPARE(Folders::Held(folders.a), before);
    Leave(program.process(), main);
}

// r005 … r001 numbered in reverse land in the clip as s1 … s5 in order: the
// run starts without a question.
void RealJobOwnerTest::reverseNumberingOverADescendingListAsksNothing()
{
    Folders folders("Mask=s#\nFirNum=1\nReverse=1\n");
    const QStringList descending = {"r005", "r004", "r003", "r002", "r001"};
    Folders::Lay(folders.a, descending);
    RunningProgram program(folders.config, folders.a, descending);
    const QPoint main = MainWindowPlace();
    QVERIFY2(main.x() >= 0, "the main window never showed");

    Click(main + kRename);
    const QStringList inOrder = {"s1=a/r001", "s2=a/r002", "s3=a/r003", "s4=a/r004", "s5=a/r005"};
    QVERIFY(WaitFor([&] { return Folders::Held(folders.a) == inOrder || VisibleWindows("Moraven").size() > 1; },
                    kPatience));
    QVERIFY2(VisibleWindows("Moraven").size() == 1, "a question came before the run");
    QCOMPARE(Folders::Held(folders.a), inOrder);
    Leave(program.process(), main);
}

// The plan's folder is open to other users (mode 777): undo refuses the plan
// kept there, and says why; a run asks first, and Enter, its default, stops
// it. The same when the plan can't be written at all (a folder stands where
// its new version goes).
void RealJobOwnerTest::aPlanThatCannotBeKeptSafelyIsToldAndRefused()
{
    Folders folders("Mask=c#\nFirNum=1\nCopy=1\n");
    const QString state = folders.dir.path() + "/state";
    const QString planFolder = state + "/moraven";
    const QStringList shots = Screenshots(2);
    Folders::Lay(folders.a, shots);
    RunningProgram program(folders.config, folders.a, shots, state);
    const QPoint main = MainWindowPlace();
    QVERIFY2(main.x() >= 0, "the main window never showed");
    Click(main + kRename);
    QVERIFY2(LetExtensionsGo(main), "no question before a run that drops the extensions");
    QVERIFY2(WaitFor([&] { return Folders::Held(folders.a).size() == 4; }, kPatience),
             qPrintable(Folders::Held(folders.a).join(", ")));
    const QStringList afterFirstRun = Folders::Held(folders.a);

    QVERIFY(QFile::setPermissions(planFolder, QFileDevice::Permissions(0x7777)));
    UndoByKey(main);
    QString box = BoxBesideMainWindow(main);
    QVERIFY2(!box.isEmpty(), "Ctrl+Z said nothing");
    QString said = ReadWindow("Moraven", "alert").labels.join('\n');
    AnswerBox(box);
    QVERIFY2(said.startsWith("Отменить нельзя: план последнего запуска") && said.contains(planFolder + "/last-run"),
             qPrintable(said));
    QCOMPARE(Folders::Held(folders.a), afterFirstRun);

    for (const bool openToOthers : {true, false}) {
        if (!openToOthers) {
            QVERIFY(QFile::setPermissions(planFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
            QVERIFY(QDir().mkpath(planFolder + "/last-run.new"));
        }
        Click(main + kRename);
        box = BoxBesideMainWindow(main);
        QVERIFY2(!box.isEmpty(), "no question before a run that can't be undone");
        said = ReadWindow("Moraven", "alert").labels.join('\n');
        QVERIFY2(said.startsWith("Этот запуск нельзя будет отменить") && said.contains(planFolder + "/last-run") &&
                     said.endsWith("Всё равно переименовать?"),
                 qPrintable(said));
        AnswerBox(box, "Return");
        QTest::qWait(500);
        QCOMPARE(Folders::Held(folders.a), afterFirstRun);
    }
    Leave(program.process(), main);
}

QTEST_MAIN(RealJobOwnerTest)
#include "x11_job_owner.moc"
