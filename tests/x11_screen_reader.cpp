// What a blind user hears: Orca itself, on the test's own screen and session
// bus, speaking through speech-dispatcher into a null audio output, while the
// whole job is done with keys alone. Orca's debug log holds every utterance;
// each step checks what was said after it.
#include "support/encoder.h"
#include "support/files.h"
#include "support/real_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class ScreenReaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeJobAsOrcaSpeaksIt();
    void aLongListIsHeardAtOnce();
    void aClipBuildIsHeardAsItGoes();

private:
    QProcess* Start(const QString& program, const QStringList& args);
    // Every utterance so far, in order.
    QStringList Spoken() const;
    // Presses the keys, then waits until Orca has said each of the phrases,
    // in that order, after the keys; fails the test with what was said if not.
    bool Hear(const QStringList& keys, const QStringList& phrases, int patienceMs = 20000);
    // Hear, and prints how long the hearing took after the keys.
    bool HearTimed(const QString& what, const QStringList& keys, const QStringList& phrases);

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<QProcess>> helpers_;
    QString log_;
    qsizetype heard_ = 0;  // utterances already matched by a step
};

namespace {

constexpr int kPatience = 60000;

// Field names as the code knows the controls: none is ever for a listener.
const QRegularExpression kFieldName(
    "\\b(Form[12]|Edit[1-4]|Button[1-4]|BitBtn1|Label[1-8]|List1|File1|dir1|drive1|Gauge1|CheckBox1|Shape[12]|"
    "c[1-6]|Frmt|mint|sect|msect|PopupMenu[12]|N[1-5]|ClipBox)\\b");

void Keys(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (key.startsWith("type:"))
            Xdotool({"type", "--delay", "60", key.mid(5)});
        else
            Xdotool({"key", "--delay", "80", key});
        // Orca reads one key before the next comes, as when a person listens.
        QTest::qWait(400);
    }
}

}  // namespace

QProcess* ScreenReaderTest::Start(const QString& program, const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    if (!process->waitForStarted())
        return nullptr;
    helpers_.push_back(std::move(process));
    return helpers_.back().get();
}

void ScreenReaderTest::initTestCase()
{
    if (QStandardPaths::findExecutable("orca").isEmpty()) {
        if (qEnvironmentVariable("CI") == "true")
            QFAIL("Orca is not installed (scripts/setup.sh installs it)");
        QSKIP("Orca is not installed");
    }
    if (!UnderWindowManager())
        QSKIP("with no window manager nothing gives a window the keyboard focus: the pointer decides");

    // A home, runtime folder and settings of the test's own, so no user's
    // Orca or speech settings count.
    const QString d = dir_.path();
    for (const char* sub : {"home", "run", "config/speech-dispatcher", "orca", "work/frames", "moraven"})
        QVERIFY(QDir().mkpath(d + "/" + sub));
    QFile::setPermissions(d + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(d + "/home"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d + "/run"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(d + "/config"));
    qputenv("LANG", "C.UTF-8");  // Orca's own words in English: "push button", "selected"
    qunsetenv("LANGUAGE");
    // Speech goes to speech-dispatcher's stand-in voice, its sound to libao's null output.
    WriteFile((d + "/home/.libao").toStdString(), "default_driver=null\n");
    WriteFile((d + "/config/speech-dispatcher/speechd.conf").toStdString(),
              "AudioOutputMethod \"libao\"\nAddModule \"dummy\" \"sd_dummy\" \"\"\nDefaultModule dummy\n");

    QProcess* bus = Start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(bus, "dbus-daemon is not installed");
    QVERIFY(bus->waitForReadyRead(10000));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->readLine().trimmed());
    QVERIFY2(Start("speech-dispatcher", {"--run-single", "--timeout", "0", "--config-dir", d + "/config/speech-dispatcher"}),
             "speech-dispatcher is not installed");
    QVERIFY(WaitFor([&] { return QFile::exists(d + "/run/speech-dispatcher/speechd.sock"); }, 20000));

    // The program's toolkit speaks on the bus once a tool is listening; the
    // desktop's setting that says so is not there without a desktop.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    log_ = d + "/orca.log";
    // Orca writes its debug log through a buffer unless it writes to a
    // terminal: given one by script(1), which passes each line on at once.
    // Orca will not start beside another Orca of the same user, and told to
    // replace one it kills every Orca of that user: a blind developer's own
    // included. So it starts in a process namespace of its own, where it is
    // the only Orca there is, and which ends with it; where no namespace can
    // be made, it starts only while no other Orca of the user runs.
    const QStringList orca = {"script", "--quiet", "--flush", "--return", "--command",
                              "exec orca --user-prefs " + d + "/orca --debug-file /dev/tty", log_};
    if (getuid() == 0 && !QStandardPaths::findExecutable("unshare").isEmpty()) {
        QVERIFY(Start("unshare", QStringList{"--pid", "--fork", "--mount-proc", "--kill-child"} + orca));
    } else {
        QProcess pgrep;
        pgrep.start("pgrep", {"-u", QString::number(getuid()), "-x", "orca"});
        pgrep.waitForFinished();
        if (pgrep.exitCode() == 0)
            QSKIP("an Orca of this user is running: the test leaves it alone rather than replace it");
        QVERIFY(Start(orca.first(), orca.mid(1)));
    }
    QVERIFY2(WaitFor([&] { return Spoken().contains("Screen reader on."); }, kPatience), "Orca did not start");
}

void ScreenReaderTest::cleanupTestCase()
{
    for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(5000))
            (*it)->kill();
    }
}

QStringList ScreenReaderTest::Spoken() const
{
    QFile file(log_);
    QStringList spoken;
    if (!file.open(QIODevice::ReadOnly))
        return spoken;
    // "SPEECH OUTPUT: 'Маска: text.'{'established': False}": the voice follows
    // the text, which may run over several lines of the log; an utterance is
    // whole only once its voice has come.
    static const QRegularExpression said("SPEECH OUTPUT: '(.*?)' ?\\{[^{}\\n]*\\}$",
                                         QRegularExpression::DotMatchesEverythingOption |
                                             QRegularExpression::MultilineOption);
    // The log comes through a terminal, which ends its lines with "\r\n".
    const QString log = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
    for (auto it = said.globalMatch(log); it.hasNext();)
        spoken << it.next().captured(1);
    return spoken;
}

bool ScreenReaderTest::Hear(const QStringList& keys, const QStringList& phrases, int patienceMs)
{
    Keys(keys);
    QStringList said;
    const bool heard = WaitFor(
        [&] {
            said = Spoken().mid(heard_);
            qsizetype at = 0;
            for (const QString& phrase : phrases) {
                while (at < said.size() && !said[at].contains(phrase))
                    ++at;
                if (at == said.size())
                    return false;
                ++at;
            }
            return true;
        },
        patienceMs);
    if (!heard)
        qWarning().noquote() << keys.join(' ') << "wanted" << phrases << "heard" << said;
    heard_ += said.size();
    return heard;
}

bool ScreenReaderTest::HearTimed(const QString& what, const QStringList& keys, const QStringList& phrases)
{
    QElapsedTimer clock;
    clock.start();
    const bool heard = Hear(keys, phrases);
    // The last key's pause for listening is part of the time.
    qInfo().noquote() << what << "heard" << clock.elapsed() << "ms after the keys were pressed";
    return heard;
}

void ScreenReaderTest::wholeJobAsOrcaSpeaksIt()
{
    const QString work = dir_.path() + "/work";
    for (const char* name : {"f1.jpg", "f2.jpg", "f3.jpg"})
        WriteFile((work + "/frames/" + name).toStdString(), "x");
    RunningProgram program(dir_.path() + "/moraven", work);
    const QString main = WaitForWindow("Moraven", kPatience);
    QVERIFY(!main.isEmpty());
    QVERIFY(WaitFor([&] { return Xdotool({"getactivewindow"}) == main; }));
    // The window is named as it shows; whether the first focus is read too
    // depends on how soon Orca has looked at the new program.
    QVERIFY(Hear({}, {"Moraven frame"}));
    WaitFor([&] { return Spoken().mid(heard_).join(' ').contains("Маска: text"); }, 5000);

    // "Выбрать файло" moves into the picker, on its file list.
    // "Выбрать файло" says whether the picker is out.
    QVERIFY(Hear({"Tab", "Tab"}, {"Выбрать файло collapsed push button"}));
    QVERIFY(Hear({"space"}, {"Выбор файлов frame", "Файлы"}));
    // The folder list: its last entry is the one subfolder, and Enter opens it.
    // Taking the focus, it names the folder that is open.
    QVERIFY(Hear({"shift+Tab"}, {"Папки", "work", "открытая папка"}));
    QVERIFY(Hear({"End"}, {"frames", "вложенная папка"}));
    // Opening it is told, with what it holds.
    QVERIFY(Hear({"Return"}, {"Открыта папка frames, 3 файла"}));

    // Selecting is heard entry by entry, and all at once.
    QVERIFY(Hear({"Tab"}, {"Файлы", "table with 3 rows"}));
    QVERIFY(Hear({"Down"}, {"f1.jpg"}));
    QVERIFY(Hear({"shift+Down"}, {"f2.jpg", "выбрано: 2"}));
    QVERIFY(Hear({"ctrl+Down"}, {"f3.jpg", "не выбран"}));
    QVERIFY(Hear({"ctrl+space"}, {"selected"}));
    QVERIFY(Hear({"ctrl+space"}, {"unselected"}));
    QVERIFY(Hear({"ctrl+a"}, {"Выбраны все, 3"}));
    // The drive box says which drive it shows.
    QVERIFY(Hear({"Tab", "Tab"}, {"Добавить в список push button", "Диск combo box", "c:"}));
    QVERIFY(Hear({"shift+Tab", "Return"}, {"Добавить в список", "Добавлено в список: 3"}));

    // F6 leads back; the job list is a Tab stop, and Delete is heard.
    QVERIFY(Hear({"F6"}, {"Moraven frame", "Выбрать файло expanded push button"}));
    QVERIFY(Hear({"Tab", "Tab"}, {"Переименовать push button", "Список файлов", "table with 3 rows"}));
    QVERIFY(Hear({"Home"}, {"f1.jpg"}));
    QVERIFY(Hear({"Delete"}, {"Убрано из списка: 1"}));
    // The menu opens from the keyboard on its first item.
    QVERIFY(Hear({"shift+F10"}, {"Выбрать все Ctrl+A"}));  // with the shortcut the menu shows
    QVERIFY(Hear({"Escape"}, {"escape"}));

    // A run that can't start says why; a run that ends says so.
    QVERIFY(Hear({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"}, {"Маска: text"}));
    QVERIFY(Hear({"Return"}, {"В маске нет знака #"}));
    QVERIFY(Hear({"type:s##", "Tab"}, {"Первое значение: text"}));
    QVERIFY(Hear({"type:x", "Return"}, {"Первое значение — не число"}));
    // The new names would go without ".jpg": a question comes first, OK its default.
    QVERIFY(Hear({"BackSpace", "type:5", "Return"}, {"alert Moraven", "OK push button"}));
    QVERIFY(Hear({"Return"}, {"Готово, переименовано файлов: 2"}));
    QVERIFY(WaitFor([&] {
        return QDir(work + "/frames").entryList(QDir::Files, QDir::Name) == QStringList({"f1.jpg", "s05", "s06"});
    }));
    // Values are read whole: the pattern, and a first number of one digit.
    QVERIFY(Hear({"shift+Tab"}, {"s## selected"}));
    QVERIFY(Hear({"Tab"}, {"5 selected"}));
    // Where the picker went is said as it shuts, and by F6 while it is shut.
    QVERIFY(Hear({"Tab", "space"}, {"Выбрать файло", "Выбор файлов закрыт"}));
    QVERIFY(Hear({"F6"}, {"Выбор файлов закрыт, его открывает «Выбрать файло»"}));

    // "Собрать ролик", the menu's last item, over the run's frames: the box
    // is read with what it builds, and the build's end is heard with the box
    // that tells it (these frames are no pictures, so ffmpeg fails at once).
    QVERIFY(Hear({"Tab", "Tab"}, {"Список файлов"}));
    QVERIFY(Hear({"shift+F10", "Up"}, {"Собрать ролик"}));
    QVERIFY(Hear({"Return"}, {"Собрать ролик dialog 2 кадра с номерами от 5 до 6", "Framerate"}));
    QVERIFY(Hear({"Return"}, {"ffmpeg не собрал ролик"}));
    QVERIFY(Hear({"Return"}, {"Framerate"}));
    QVERIFY(Hear({"Escape"}, {"Moraven frame"}));

    // The transcript, for whoever reads the test's output.
    qInfo().noquote() << "Orca said:\n" + Spoken().join('\n');
    // Not once a field name; and no gauge read late, after the run put it back at 0.
    for (const QString& utterance : Spoken()) {
        QVERIFY2(!kFieldName.match(utterance).hasMatch(), qPrintable(utterance));
        QVERIFY2(!utterance.contains("percent"), qPrintable(utterance));
    }
}

// A list of thousands is heard at once: its size when the focus lands on it,
// and the end of a run over it, with no wait while the screen reader works
// through what the program told it entry by entry.
void ScreenReaderTest::aLongListIsHeardAtOnce()
{
    constexpr int kFiles = 3000;
    const QString folder = dir_.path() + "/work/long";
    QVERIFY(QDir().mkpath(folder));
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        files << folder + "/c" + QString::number(i) + ".png";
        WriteFile(files.back().toStdString(), "x");
    }
    RunningProgram program(dir_.path() + "/moraven-long", folder, files);
    QVERIFY(!WaitForWindow("Moraven", kPatience).isEmpty());
    QVERIFY(Hear({}, {"Moraven frame"}));
    QVERIFY(Hear({"ctrl+a", "type:n#####.png", "Tab"}, {"Первое значение: text"}));
    QVERIFY(Hear({"ctrl+a", "type:1", "Tab", "Tab"}, {"Переименовать push button"}));
    QVERIFY(HearTimed("The list's size", {"Tab"}, {"Список файлов", QString::number(kFiles) + " rows"}));
    QVERIFY(HearTimed("The run's end", {"shift+Tab", "Return"},
                      {"Готово, переименовано файлов: " + QString::number(kFiles)}));
    QVERIFY(WaitFor([&] { return QFile::exists(folder + "/n03000.png"); }));
}

// A clip build long enough to tell its progress: its start is heard at once,
// how far it has got while it goes (the count ffmpeg reports, short of the
// whole), and its end once, while Orca's questions are answered throughout.
void ScreenReaderTest::aClipBuildIsHeardAsItGoes()
{
    FFMPEG_OR_SKIP();
    // Full-HD frames, as a capture writes them: fifty pictures, each under
    // twelve names, make a build that lasts on a fast machine too.
    constexpr int kPictures = 50, kFrames = 600;
    const QString folder = dir_.path() + "/work/capture";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(RunTool("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25",
                               "-frames:v", QString::number(kPictures), folder + "/p%d.png"}));
    QStringList files;
    for (int n = 1; n <= kFrames; ++n) {
        files << QString("c%1.png").arg(n);
        QVERIFY(QFile::copy(folder + QString("/p%1.png").arg((n - 1) % kPictures + 1), folder + "/" + files.back()));
    }
    for (int n = 1; n <= kPictures; ++n)
        QVERIFY(QFile::remove(folder + QString("/p%1.png").arg(n)));

    RunningProgram program(dir_.path() + "/moraven-clip", folder, files);
    QVERIFY(!WaitForWindow("Moraven", kPatience).isEmpty());
    QVERIFY(Hear({}, {"Moraven frame"}));
    // The pattern keeps the frames' extension: the run asks nothing.
    QVERIFY(Hear({"ctrl+a", "type:f####.png", "Tab"}, {"Первое значение: text"}));
    QVERIFY(Hear({"ctrl+a", "type:1", "Tab", "Tab"}, {"Переименовать push button"}));
    QVERIFY(Hear({"Return"}, {"Готово, переименовано файлов: " + QString::number(kFrames)}, kPatience));
    QVERIFY(Hear({"Tab"}, {"Список файлов"}));
    QVERIFY(Hear({"shift+F10", "Up"}, {"Собрать ролик"}));
    QVERIFY(Hear({"Return"}, {"Собрать ролик dialog " + QString::number(kFrames) + " кадров", "Framerate"}));

    // The patience of a listener: the start within 2 s of Enter, progress within 8 s.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(Hear({"Return"}, {"Собираю ролик: " + QString::number(kFrames) + " кадров"}, 2000 - 400));
    static const QRegularExpression progress("Сделано (\\d+) из (\\d+)");
    QString partway;
    WaitFor(
        [&] {
            for (const QString& utterance : Spoken().mid(heard_))
                if (const QRegularExpressionMatch m = progress.match(utterance);
                    m.hasMatch() && m.captured(1).toInt() < m.captured(2).toInt() && m.captured(2).toInt() == kFrames)
                    partway = utterance;
            return !partway.isEmpty();
        },
        std::max<int>(0, 8000 - int(clock.elapsed())));
    QVERIFY2(!partway.isEmpty(), qPrintable("no progress short of the end heard: " + Spoken().mid(heard_).join(" | ")));

    QVERIFY(Hear({}, {"Ролик собран"}, 10 * kPatience));
    qInfo().noquote() << "The build was heard ending" << clock.elapsed() << "ms after Enter";
    // The end once: whatever Orca says after, it does not say the end again.
    QTest::qWait(3000);
    const QStringList all = Spoken();
    QVERIFY2(all.filter("Ролик собран").size() == 1, qPrintable(all.filter("Ролик собран").join(" | ")));
    QVERIFY(QFile::exists(folder + "/clip.mp4"));
    Keys({"Return"});
}

QTEST_MAIN(ScreenReaderTest)
#include "x11_screen_reader.moc"
