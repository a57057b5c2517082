// Starts that come together, as "Open with" on a selection or a repeated
// double click makes them: however close, exactly one Moraven runs, and it
// holds every start's file.
#include "support/files.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

class RealOneInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void threeStartsAtOnceMakeOneMoravenWithEveryFile_data();
    void threeStartsAtOnceMakeOneMoravenWithEveryFile();
};

namespace {

constexpr int kRounds = 100;
constexpr int kPatience = 30000;

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

void RealOneInstanceTest::threeStartsAtOnceMakeOneMoravenWithEveryFile_data()
{
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("lockPlaceTaken");  // a folder where the runtime folder's lock goes
    QTest::newRow("as it comes") << kRounds << false;
    QTest::newRow("a folder in the lock's place") << 10 << true;
}

// Each round: no Moraven running, three starts at once, each with a file of
// its own. Two hand their files over and end; the one left numbers all three.
// Where the first place for the instance's socket is unusable, every start
// meets at the next, and nothing is said.
void RealOneInstanceTest::threeStartsAtOnceMakeOneMoravenWithEveryFile()
{
    QFETCH(int, rounds);
    QFETCH(bool, lockPlaceTaken);
    QTemporaryDir dir;
    const QString frames = dir.path() + "/frames";
    const QString config = dir.path() + "/config";
    QVERIFY(QDir().mkpath(frames) && QDir().mkpath(config + "/moraven"));
    WriteFile((config + "/moraven/renamer.ini").toStdString(),
              ("[Main]\nCurDir=" + frames + "\nMask=s#\nFirNum=1\nSort=1\n").toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_STATE_HOME", dir.path() + "/state");
    env.insert("QT_QPA_PLATFORM", "xcb");
    if (lockPlaceTaken) {
        const QString runtime = dir.path() + "/runtime";
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString display = qEnvironmentVariable("DISPLAY").replace('/', '_');
        QVERIFY(QDir().mkpath(runtime + "/moraven-" + display + ".socket.lock"));
        env.insert("XDG_RUNTIME_DIR", runtime);
    }

    int extraInstances = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& name : FilesIn(frames))
            QVERIFY(QFile::remove(frames + "/" + name));
        for (const char* name : {"f1", "f2", "f3"})
            WriteFile((frames + "/" + name).toStdString(), name);

        std::array<std::unique_ptr<QProcess>, 3> starts;
        for (size_t i = 0; i < starts.size(); ++i) {
            starts[i] = std::make_unique<QProcess>();
            starts[i]->setProcessEnvironment(env);
            starts[i]->setWorkingDirectory(frames);
            starts[i]->start(qEnvironmentVariable("MORAVEN_EXE"), {QString("f%1").arg(i + 1)});
        }
        const auto ended = [&] {
            int n = 0;
            for (const auto& start : starts)
                n += start->state() == QProcess::NotRunning;
            return n;
        };
        const QString round_ = QString("round %1: ").arg(round + 1);
        QVERIFY2(WaitFor([&] { return ended() == 2; }, kPatience) || ended() > 2,
                 qPrintable(round_ + QString::number(3 - ended()) + " starts still running"));
        QProcess* instance = nullptr;
        for (const auto& start : starts) {
            if (start->state() != QProcess::NotRunning)
                instance = start.get();
            else
                QVERIFY2(start->exitStatus() == QProcess::NormalExit && start->exitCode() == 0,
                         qPrintable(round_ + "a start that handed over failed"));
            const QByteArray said = start->readAllStandardError();
            QVERIFY2(!said.contains("одно окно"), said.constData());
        }
        QVERIFY2(instance, qPrintable(round_ + "no start kept running"));
        const QString main = WaitForMainWindow(100);
        QVERIFY2(!main.isEmpty(), qPrintable(round_ + "the main window never showed"));
        extraInstances += VisibleWindows("Moraven").size() > 1;

        // "Переименовать" numbers every file the one Moraven holds, sorted so
        // that the order the starts came in asks nothing.
        const QPoint place = WindowGeometry(main).topLeft();
        Click(place + kRename);
        QVERIFY2(WaitFor([&] { return FilesIn(frames) == QStringList({"s1", "s2", "s3"}); }, kPatience),
                 qPrintable(round_ + FilesIn(frames).join(' ')));
        Click(place + kExit);
        QVERIFY2(instance->waitForFinished(kPatience), qPrintable(round_ + "\"Выход\" did not end the program"));
        QVERIFY2(WaitFor([] { return VisibleWindows("Moraven").isEmpty(); }, kPatience),
                 qPrintable(round_ + "another Moraven was left running"));
    }
    QCOMPARE(extraInstances, 0);
}

QTEST_MAIN(RealOneInstanceTest)
#include "x11_one_instance.moc"
