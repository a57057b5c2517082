// Captures whose numbers are written without leading zeros, in the real
// program: "Числа по значению" in the picker's file list menu numbers them by
// value and stays on at the next start, "Предпросмотр" says what a run would
// meet, and a run that would scramble the clip or outgrow the pattern asks
// first. Texts are read as a screen reader reads them, over the accessibility
// bus, and the question as its user copies it from the box.
#include "support/files.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class RealFrameOrderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void numbersByValueFromTheFileListMenuAndAfterARestart();
    void previewSaysWhatTheRunWouldMeet_data();
    void previewSaysWhatTheRunWouldMeet();
    void asksBeforeARunThatScramblesOrOutgrows_data();
    void asksBeforeARunThatScramblesOrOutgrows();

private:
    std::unique_ptr<AccessibilityBus> bus_;
};

namespace {

constexpr int kPatience = 60000;

// "screenshot_%1.png" for 1 … n.
QStringList Numbered(const char* format, int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QString::fromLatin1(format).arg(i);
    return names;
}

// The names as a shell's * or a file manager sorting by name hands them over.
QStringList ByteOrder(QStringList names)
{
    names.sort(Qt::CaseSensitive);
    return names;
}

// A folder of frames, each holding its own first name, and settings that
// point the picker at it.
struct Frames {
    QTemporaryDir dir;
    QString folder = dir.path() + "/frames";
    QString config = dir.path() + "/config";

    Frames(const QStringList& names, const QString& settings)
    {
        QDir().mkpath(folder);
        QDir().mkpath(config + "/moraven");
        Write(names);
        WriteFile((config + "/moraven/renamer.ini").toStdString(),
                  ("[Main]\nCurDir=" + folder + "\n" + settings).toStdString());
    }

    void Write(const QStringList& names) const
    {
        for (const QString& name : names)
            WriteFile((folder + "/" + name).toStdString(), name.toStdString());
    }

    QString In(const QString& name) const
    {
        return QString::fromStdString(ReadFile((folder + "/" + name).toStdString()));
    }

    QStringList Names() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    QString Settings() const { return config + "/moraven/renamer.ini"; }
};

// shot01.png, shot02.png, … for the entries in their order in the job list.
QStringList NewNames(const QStringList& entries)
{
    QStringList names;
    for (int i = 1; i <= entries.size(); ++i)
        names << QString("shot%1.png").arg(i, 2, 10, QChar('0'));
    return names;
}

// Whether the run numbered the entries in this order: shot01.png holds the
// first, and nothing else is left in the folder.
bool NumberedInOrder(const Frames& frames, const QStringList& entries)
{
    const QStringList names = NewNames(entries);
    if (frames.Names() != names)
        return false;
    for (int i = 0; i < entries.size(); ++i)
        if (frames.In(names[i]) != entries[i])
            return false;
    return true;
}

// Where the run left the folder, for a failure's message.
QByteArray Listing(const Frames& frames)
{
    QStringList lines;
    for (const QString& name : frames.Names())
        lines << name + " ← " + frames.In(name);
    return lines.join(", ").toUtf8();
}

// The program's windows on the screen now, menus included.
QStringList WindowsOf(const QProcess& program)
{
    return Xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId())})
        .split('\n', Qt::SkipEmptyParts);
}

// The program's window that showed with its corner at the point, as a menu
// does at the pointer; empty when none showed in time.
QString WaitForPopupAt(const QProcess& program, const QPoint& at)
{
    QString popup;
    WaitFor([&] {
        for (const QString& id : WindowsOf(program))
            if (WindowGeometry(id).topLeft() == at)
                popup = id;
        return !popup.isEmpty();
    }, kPatience);
    return popup;
}

// Every file in the picker's list into the job list, and the run started.
void AddAllAndRename(const QPoint& main, const QPoint& picker)
{
    Click(picker + kFileList.center());
    PressKeys({"ctrl+a"});
    Click(picker + kAddToList);
    Click(main + kRename);
}

}  // namespace

void RealFrameOrderTest::initTestCase()
{
    bus_ = std::make_unique<AccessibilityBus>();
    QVERIFY2(bus_->Running(), "no session bus: is dbus-daemon installed?");
}

void RealFrameOrderTest::cleanupTestCase()
{
    bus_.reset();
}

// Ticked from the file list's menu, the order by value numbers screenshot_2
// second, not fifth after 1, 10, 11 and 12; the next start keeps it.
void RealFrameOrderTest::numbersByValueFromTheFileListMenuAndAfterARestart()
{
    const QStringList captures = Numbered("screenshot_%1.png", 12);
    Frames frames(captures, "Mask=shot##\nFirNum=1\nExt=1\n");
    {
        RunningProgram program(frames.config, frames.folder);
        const QString mainId = WaitForMainWindow();
        QVERIFY2(!mainId.isEmpty(), "the main window never showed");
        const QPoint main = WindowGeometry(mainId).topLeft();
        const QPoint picker = OpenPickerBeneath(main);
        QVERIFY2(!picker.isNull(), "the picker did not slide out");

        // The menu opens at the pointer; Up lights its last item, "Числа по значению".
        const QPoint onList = picker + kFileList.center();
        Xdotool({"mousemove", QString::number(onList.x()), QString::number(onList.y())});
        Xdotool({"click", "3"});
        const QString menu = WaitForPopupAt(program.process(), onList);
        QVERIFY2(!menu.isEmpty(), "no menu on the file list");
        PressKeys({"Up", "Return"});
        QVERIFY2(WaitFor([&] { return !WindowsOf(program.process()).contains(menu); }), "the menu stayed");

        AddAllAndRename(main, picker);
        QVERIFY2(WaitFor([&] { return NumberedInOrder(frames, captures); }, kPatience), Listing(frames));
        Leave(program.process(), main);
    }
    QCOMPARE(SavedSettings(frames.Settings()).value("Natural"), QString("1"));

    // A new batch in the same folder, at the next start: the picker's list is
    // still by value without a word from the user.
    for (const QString& name : frames.Names())
        QVERIFY(QFile::remove(frames.folder + "/" + name));
    frames.Write(captures);
    {
        RunningProgram program(frames.config, frames.folder);
        const QString mainId = WaitForMainWindow();
        QVERIFY2(!mainId.isEmpty(), "the main window never showed again");
        const QPoint main = WindowGeometry(mainId).topLeft();
        const QPoint picker = OpenPickerBeneath(main);
        QVERIFY2(!picker.isNull(), "the picker did not slide out");
        AddAllAndRename(main, picker);
        QVERIFY2(WaitFor([&] { return NumberedInOrder(frames, captures); }, kPatience), Listing(frames));
        Leave(program.process(), main);
    }
    QCOMPARE(SavedSettings(frames.Settings()).value("Natural"), QString("1"));
}

void RealFrameOrderTest::previewSaysWhatTheRunWouldMeet_data()
{
    QTest::addColumn<QStringList>("entries");  // the job list, in its order
    QTest::addColumn<QStringList>("others");   // further files in the folder
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("newNames");  // beside each entry

    QTest::newRow("a hole and a name already taken")
        << QStringList{"f_1.png", "f_2.png", "f_4.png"} << QStringList{"shot2.png"}
        << "Mask=shot#\nFirNum=1\nExt=1\n"
        << "В списке 3 файла.\n"
           "Пропуски в номерах: 3; не хватает 1 номера. Команда для ffmpeg оборвёт ролик на первом пропуске; "
           "«Собрать ролик» держит на месте пропуска кадр перед ним.\n"
           "Номера идут по порядку.\n"
           "Уже есть в папке: 1 новое имя (shot2.png); переименование их не тронет и скажет об ошибке."
        << QStringList{"shot1.png", "shot2.png", "shot3.png"};
    // From 9 on, 10 and 11 need two places; only their last digit is left.
    QTest::newRow("out of order and wider than the pattern")
        << ByteOrder({"f_8.png", "f_9.png", "f_10.png"}) << QStringList{}
        << "Mask=shot#\nFirNum=9\nExt=1\n"
        << "В списке 3 файла.\n"
           "Пропусков в номерах нет.\n"
           "Номера идут не по порядку: «f_8.png» стоит после «f_10.png». Кадры лягут в ролик вперемешку.\n"
           "Новые имена шире маски «shot#»: у 2 записей номер длиннее 1 знака, старшие цифры пропадут, "
           "и имена повторят начало ряда."
        << QStringList{"shot9.png", "shot0.png", "shot1.png"};
    QTest::newRow("a first number that is not one")
        << QStringList{"f_1.png", "f_2.png"} << QStringList{}
        << "Mask=shot#\nFirNum=x1\nExt=1\n"
        << "В списке 2 файла.\n"
           "Пропусков в номерах нет.\n"
           "Номера идут по порядку.\n"
           "«Первое значение:» не число: переименование не начнётся."
        << QStringList{"", ""};
}

void RealFrameOrderTest::previewSaysWhatTheRunWouldMeet()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, others);
    QFETCH(QString, settings);
    QFETCH(QString, summary);
    QFETCH(QStringList, newNames);
    Frames frames(entries + others, settings);
    RunningProgram program(frames.config, frames.folder, entries);
    const QString mainId = WaitForMainWindow();
    QVERIFY2(!mainId.isEmpty(), "the main window never showed");
    QVERIFY2(!OpenPreview(WindowGeometry(mainId).topLeft()).isEmpty(), "F3 on the job list opened no preview");

    const ReadOut read = ReadWindow("Предпросмотр", "dialog");
    QCOMPARE(read.labels, QStringList{summary});
    QStringList rows;
    for (int i = 0; i < entries.size(); ++i)
        rows << entries[i] << newNames[i];
    QCOMPARE(read.cells, rows);
    // Looking renames nothing.
    QCOMPARE(frames.Names(), ByteOrder(entries + others));
}

// The job list comes from the command line in byte order, where 10 stands
// before 2; names padded with zeros are in order either way.
void RealFrameOrderTest::asksBeforeARunThatScramblesOrOutgrows_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("fromPreview");  // run with "Переименовать" in the preview
    QTest::addColumn<QString>("asks");      // what the box says; empty: no box
    QTest::addColumn<QString>("answer");    // the key that answers it
    QTest::addColumn<bool>("renamed");

    const QStringList scrambled = ByteOrder(Numbered("screenshot_%1.png", 12));
    const QStringList padded = Numbered("screenshot_0%1.png", 3);
    const QString plain = "Mask=shot##\nFirNum=1\nExt=1\n";
    const QString disorder = "«screenshot_2.png» стоит после «screenshot_12.png»";
    QTest::newRow("out of order, Отмена") << scrambled << plain << false << disorder << "Escape" << false;
    QTest::newRow("out of order, OK") << scrambled << plain << false << disorder << "Return" << true;
    QTest::newRow("wider than the pattern, Отмена")
        << padded << "Mask=shot#\nFirNum=9\nExt=1\n" << false << "Новые имена шире маски «shot#»" << "Escape" << false;
    QTest::newRow("in order") << padded << plain << false << "" << "" << true;
    // The preview has shown the disorder already.
    QTest::newRow("out of order, from the preview") << scrambled << plain << true << "" << "" << true;
}

void RealFrameOrderTest::asksBeforeARunThatScramblesOrOutgrows()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, settings);
    QFETCH(bool, fromPreview);
    QFETCH(QString, asks);
    QFETCH(QString, answer);
    QFETCH(bool, renamed);
    Frames frames(entries, settings);
    RunningProgram program(frames.config, frames.folder, entries);
    const QString mainId = WaitForMainWindow();
    QVERIFY2(!mainId.isEmpty(), "the main window never showed");
    const QPoint main = WindowGeometry(mainId).topLeft();

    if (fromPreview) {
        const QString preview = OpenPreview(main);
        QVERIFY2(!preview.isEmpty(), "F3 on the job list opened no preview");
        // Enter anywhere but on a button is its "Переименовать".
        AnswerBox(preview, "Return");
    } else {
        Click(main + kRename);
    }

    if (!asks.isEmpty()) {
        const QString box = BoxBesideMainWindow(main);
        QVERIFY2(!box.isEmpty(), "no question before the run");
        const QStringList said = ReadWindow("Moraven", "alert").labels;
        QVERIFY2(said.join('\n').contains(asks), qPrintable(said.join('\n')));
        QVERIFY2(said.join('\n').endsWith("Всё равно переименовать?"), qPrintable(said.join('\n')));
        // The box shows all that is said, each figure of it, as its user
        // selects and copies it, and lies on the screen to be read.
        QCOMPARE(said.size(), 1);
        const QRect label = LabelPlace(box, "Moraven", "alert", said.first());
        QVERIFY2(!label.isNull(), "the question's label is nowhere on the screen");
        QCOMPARE(CopyAllIn(label), said.first());
        const QRect screen(QPoint(0, 0), ScreenSize());
        const QRect place = WindowGeometry(box);
        QVERIFY2(screen.contains(place) && place.contains(label),
                 qPrintable(QString("the box is %1×%2 at %3,%4 with its text at %5,%6 on a %7×%8 screen")
                                .arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y())
                                .arg(label.x()).arg(label.y()).arg(screen.width()).arg(screen.height())));
        AnswerBox(box, qPrintable(answer));
    }
    if (renamed)
        QVERIFY2(WaitFor([&] { return NumberedInOrder(frames, entries); }, kPatience),
                 Listing(frames) + (VisibleWindows("Moraven").size() > 1 ? "; a box waits for an answer" : ""));
    // Whatever the run was going to do is over once the program has ended.
    Leave(program.process(), main);
    if (renamed) {
        QVERIFY2(NumberedInOrder(frames, entries), Listing(frames));
    } else {
        QCOMPARE(frames.Names(), ByteOrder(entries));
        for (const QString& name : entries)
            QCOMPARE(frames.In(name), name);
    }
}

QTEST_MAIN(RealFrameOrderTest)
#include "x11_frame_order.moc"
