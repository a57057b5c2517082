// One whole job in the real program, driven from outside as a user drives it:
// frames picked in the picker are numbered by a pattern, the program is left
// through "Выход", and at the next start the saved folder, pattern and options
// number a second batch the same way.
#include "support/files.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <functional>

class RealEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void numbersFramesAndKeepsThePatternForTheNextStart();
};

namespace {

// Generous: the CI machine is small and shared, and every slide step repaints.
constexpr int kPatience = 60000;

// Places within the windows, as the forms lay them out.
const QPoint kPattern(280 + 64, 32 + 8);         // "Маска:", above the part Edit2 covers
const QPoint kFirstNumber(280 + 64, 48 + 12);    // "Первое значение:"
const QPoint kKeepSuffix(272 + 40, 120 + 8);     // "Хранить расширения"
constexpr int kJobRow = 13;
constexpr int kFileRow = 16;

// Pixels of the colour in the middle band of one row of a list (list frame of
// two pixels), where a row's text is drawn: a row that shows no entry has none.
int InRow(const QPoint& window, const QRect& list, int rowHeight, int row, bool (*colour)(QRgb))
{
    const QImage screen = GrabScreen();
    const int top = window.y() + list.top() + 2 + rowHeight * row;
    int found = 0;
    for (int y = top + 3; y < top + rowHeight - 3; ++y)
        for (int x = window.x() + list.left() + 2; x < window.x() + list.right() - 2; ++x)
            found += colour(screen.pixel(x, y));
    return found;
}

QPoint FileRow(int row)
{
    return QPoint(kFileList.left() + 40, kFileList.top() + 2 + kFileRow * row + kFileRow / 2);
}

void Click(const QPoint& window, const QPoint& at)
{
    ::Click(window.x() + at.x(), window.y() + at.y());
}

// With no window manager the keyboard goes to the window under the pointer,
// so keys are typed where the last click left it.
void Type(const QString& text)
{
    Xdotool({"type", "--delay", "60", text});
}

QString CurrentDirectory(QProcess& program)
{
    return QFileInfo(QString("/proc/%1/cwd").arg(program.processId())).symLinkTarget();
}

// Opens the picker and waits until it is fully out with `files` names in its file list.
QPoint OpenPicker(const QPoint& main, int files)
{
    const QPoint picker = OpenPickerBeneath(main);
    if (picker.isNull())
        return {};
    const bool out = WaitFor([&] {
        return InRow(picker, kFileList, kFileRow, files - 1, IsLime) > 10
               && InRow(picker, kFileList, kFileRow, files, IsLime) == 0;
    });
    return out ? picker : QPoint();
}

bool Ended(QProcess& program)
{
    return program.waitForFinished(kPatience) && program.exitStatus() == QProcess::NormalExit
           && program.exitCode() == 0;
}

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace

void RealEndToEndTest::numbersFramesAndKeepsThePatternForTheNextStart()
{
    WhiteBackdrop backdrop;
    QString folder;
    std::string dir;
    const std::vector<std::string> frames = {"frame one\n", "the second frame\n", "3",
                                             "frame four, longer than the rest\n", std::string("five\0bytes", 10)};

    {
        RunningProgram program;
        folder = QFileInfo(program.configDir()).canonicalFilePath();
        dir = folder.toStdString();
        const QString mainId = WaitForWindow("Moraven", kPatience);
        QVERIFY2(!mainId.isEmpty(), "the main window never showed");
        const QPoint main = WindowGeometry(mainId).topLeft();
        for (size_t i = 0; i < frames.size(); ++i)
            WriteFile(dir + "/f" + std::to_string(i + 1) + ".png", frames[i]);

        const QPoint picker = OpenPicker(main, 5);
        QVERIFY2(!picker.isNull(), "the picker did not open with the five frames");
        QCOMPARE(CurrentDirectory(program.process()), folder);

        // Every frame into the job list.
        Click(picker, FileRow(0));
        Xdotool({"key", "ctrl+a"});
        Click(picker, kAddToList);
        QVERIFY2(WaitFor([&] { return InRow(main, kJobList, kJobRow, 4, IsRed) > 10; }),
                 "the fifth frame never showed in the job list");
        QCOMPARE(InRow(main, kJobList, kJobRow, 5, IsRed), 0);

        // Pattern, first number, extensions kept (unchecked at a first start), go.
        Click(main, kPattern);
        Type("shot###");
        Click(main, kFirstNumber);
        Type("7");
        Click(main, kKeepSuffix);
        Click(main, kRename);

        const auto renamed = Names({"shot007.png", "shot008.png", "shot009.png", "shot010.png", "shot011.png"});
        QVERIFY2(WaitFor([&] { return FolderNames(dir) == renamed; }), "the frames were not renamed as asked");
        for (size_t i = 0; i < frames.size(); ++i)
            QCOMPARE(ReadFile(dir + "/" + renamed[i]), frames[i]);

        // "Выход" saves and ends.
        Click(main, kExit);
        QVERIFY2(Ended(program.process()), "the program did not end cleanly on \"Выход\"");
    }

    const QMap<QString, QString> saved = SavedSettings(folder + "/moraven/renamer.ini");
    QCOMPARE(saved.value("Mask"), QString("shot###"));
    QCOMPARE(saved.value("FirNum"), QString("7"));
    QCOMPARE(saved.value("Ext"), QString("1"));
    QCOMPARE(saved.value("CurDir"), folder);

    // The next start, elsewhere: the saved folder, pattern and options come back,
    // so a new batch only needs its first number.
    QVERIFY(QDir(folder).mkdir("elsewhere"));
    WriteFile(dir + "/elsewhere/decoy.png", "not a frame");
    const std::vector<std::string> more = {"late frame A\n", "late frame B, a little longer\n"};
    WriteFile(dir + "/g1.png", more[0]);
    WriteFile(dir + "/g2.png", more[1]);
    {
        RunningProgram program(folder, folder + "/elsewhere");
        const QString mainId = WaitForWindow("Moraven", kPatience);
        QVERIFY2(!mainId.isEmpty(), "the main window never showed again");
        const QPoint main = WindowGeometry(mainId).topLeft();
        QTRY_COMPARE_WITH_TIMEOUT(CurrentDirectory(program.process()), folder, kPatience);

        // The file list reads g1.png, g2.png, then the five numbered frames.
        const QPoint picker = OpenPicker(main, 7);
        QVERIFY2(!picker.isNull(), "the picker did not open on the saved folder");
        Click(picker, FileRow(0));
        Xdotool({"key", "shift+Down"});
        Click(picker, kAddToList);
        QVERIFY2(WaitFor([&] { return InRow(main, kJobList, kJobRow, 1, IsRed) > 10; }),
                 "the new frames never showed in the job list");
        QCOMPARE(InRow(main, kJobList, kJobRow, 2, IsRed), 0);

        Click(main, kFirstNumber);
        Xdotool({"key", "End"});
        Xdotool({"key", "--repeat", "4", "--delay", "60", "BackSpace"});
        Type("20");
        Click(main, kRename);

        const auto all = Names({"elsewhere", "moraven", "shot007.png", "shot008.png", "shot009.png", "shot010.png",
                                "shot011.png", "shot020.png", "shot021.png"});
        QVERIFY2(WaitFor([&] { return FolderNames(dir) == all; }),
                 "the new frames were not numbered by the saved pattern");
        QCOMPARE(ReadFile(dir + "/shot020.png"), more[0]);
        QCOMPARE(ReadFile(dir + "/shot021.png"), more[1]);
        for (size_t i = 0; i < frames.size(); ++i)
            QCOMPARE(ReadFile(dir + "/" + all[i + 2]), frames[i]);
        QCOMPARE(FolderNames(dir + "/elsewhere"), Names({"decoy.png"}));

        // Esc on the main window saves too.
        Xdotool({"mousemove", QString::number(main.x() + 300), QString::number(main.y() + 12)});
        Xdotool({"key", "Escape"});
        QVERIFY2(Ended(program.process()), "the program did not end cleanly on Esc");
    }
    QCOMPARE(SavedSettings(folder + "/moraven/renamer.ini").value("FirNum"), QString("20"));
    QCOMPARE(SavedSettings(folder + "/moraven/renamer.ini").value("Mask"), QString("shot###"));
}

QTEST_MAIN(RealEndToEndTest)
#include "x11_end_to_end.moc"
