// "Собрать ролик": frames whose pixels tell their number, built into a clip
// by Debian's ffmpeg through the box, then decoded back as a player reads
// it: every frame's colour and time, held holes showing the frame before
// them; a stopped or failed build leaves no clip and the frames as they were;
// a clip already in the folder is never replaced.
#include "support/encoder.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/fuse_volume.h"

#include "Unit2/Unit2.h"
#include "engine/profile.h"
#include "ren/ren.h"
#include "run/clip_build.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>

using Names = std::vector<std::string>;

namespace {

constexpr int kSide = 16;
constexpr int kFrameBytes = kSide * kSide * 3;
// 30 frames numbered 1 to 33: a capture that dropped 8, then 20 and 21.
const std::set<int> kDropped = {8, 20, 21};
constexpr int kLast = 33;

// A grey frame whose shade tells its number.
int Shade(int number)
{
    return number * 7;
}

std::string Frame(int number, int width = kSide, int height = kSide)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ppm.append(size_t(width * height * 3), char(Shade(number)));
    return ppm;
}

std::string Numbered(const std::string& prefix, int number, const std::string& suffix)
{
    std::string digits = std::to_string(number);
    return prefix + std::string(4 - digits.size(), '0') + digits + suffix;
}

// The clip as a player reads it: each frame's shade and its time, as a
// fraction of a second exactly (its timestamp times the stream's time base).
struct Decoded {
    std::vector<int> shades;
    std::vector<qint64> pts;
    qint64 timeBaseNum = 0, timeBaseDen = 1;
    double duration = 0;
};

std::optional<Decoded> Decode(const QString& clip)
{
    const std::optional<QByteArray> pixels =
        RunTool("ffmpeg", {"-v", "error", "-nostdin", "-i", clip, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    const std::optional<QByteArray> probed =
        RunTool("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                        "stream=time_base:frame=pts:format=duration", "-of", "json", clip});
    if (!pixels || !probed || pixels->size() % kFrameBytes != 0)
        return std::nullopt;
    Decoded clipRead;
    for (qsizetype at = 0; at < pixels->size(); at += kFrameBytes)
        clipRead.shades.push_back(static_cast<unsigned char>((*pixels)[at + kFrameBytes / 2 + 1]));
    const QJsonObject json = QJsonDocument::fromJson(*probed).object();
    for (const QJsonValue& frame : json["frames"].toArray())
        clipRead.pts.push_back(frame.toObject()["pts"].toInteger());
    const QStringList base = json["streams"].toArray()[0].toObject()["time_base"].toString().split('/');
    clipRead.timeBaseNum = base.value(0).toLongLong();
    clipRead.timeBaseDen = base.value(1).toLongLong();
    clipRead.duration = json["format"].toObject()["duration"].toString().toDouble();
    return clipRead;
}

template <class Control>
Control* Called(QWidget* window, const QString& text)
{
    for (Control* control : window->findChildren<Control*>())
        if (control->text() == text)
            return control;
    return nullptr;
}

// The edit a label names, as a screen reader pairs them.
QLineEdit* EditLabelled(QWidget* window, const QString& label)
{
    QLabel* named = Called<QLabel>(window, label);
    return named ? qobject_cast<QLineEdit*>(named->buddy()) : nullptr;
}

// Presses "Собрать" and waits, as the user does, until the build has ended:
// the box is gone or offers to build again.
bool BuildIn(QDialog* box)
{
    QPointer<QDialog> held(box);
    QTest::mouseClick(Called<QPushButton>(box, "Собрать"), Qt::LeftButton);
    return QTest::qWaitFor(
        [&] { return !held || !held->isVisible() || Called<QPushButton>(held, "Собрать")->isEnabled(); }, 120000);
}

QDialog* ModalBox()
{
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

// The job list's menu or the preview opened the box: it is filled in as asked.
bool FillBox(QDialog* box, const QString& rate, bool sharing, bool hold)
{
    if (!box || box->windowTitle() != "Собрать ролик")
        return false;
    QLineEdit* rateEdit = EditLabelled(box, "Framerate");
    QRadioButton* kind =
        Called<QRadioButton>(box, sharing ? "Для показа: H.264 в MP4" : "Для монтажа: без потерь, FFV1 в MKV");
    QCheckBox* holdBox = Called<QCheckBox>(box, "Держать предыдущий кадр");
    if (!rateEdit || !kind || !holdBox)
        return false;
    rateEdit->setText(rate);
    QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(4, kind->height() / 2));
    holdBox->setChecked(hold);
    return true;
}

// Frames and what else the folder holds, with their bytes.
std::map<std::string, std::string> FolderNow()
{
    std::map<std::string, std::string> files;
    for (const std::string& name : FolderNames())
        if (name != "config")
            files[name] = ReadFile(name);
    return files;
}

// The exact check of a frame's time: pts × num / den == k × rateDen / rateNum.
bool AtItsTime(const Decoded& clip, size_t k, qint64 rateNum, qint64 rateDen)
{
    const __int128 lhs = __int128(clip.pts[k]) * clip.timeBaseNum * rateNum;
    const __int128 rhs = __int128(k) * clip.timeBaseDen * rateDen;
    if (clip.timeBaseDen == 1000)  // Matroska keeps milliseconds: the nearest one
        return std::abs(double(clip.pts[k]) - double(k) * 1000.0 * double(rateDen) / double(rateNum)) <= 0.5;
    return lhs == rhs;
}

}  // namespace

class ClipBuildTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fixture.reset(); }

    void clipFromNumberedFrames_data();
    void clipFromNumberedFrames();
    void lastRunsFramesBesideAnExistingClip();
    void stoppedBuildLeavesNothing();
    void failedOrMissingEncoderIsTold();
    void boxKeepsItsLastChoiceInTheSettings();
    void troubledFramesAreNamed_data();
    void troubledFramesAreNamed();
    void lineBreakInTheFolderStartsNoEncoder();
    void fullDiskSaysNoSpace();
    void coloursAsPlayersReadThem_data();
    void coloursAsPlayersReadThem();

private:
    QDialog* BoxFromPreview(bool addFrames = true);
    std::unique_ptr<Fixture> fixture;
};

void ClipBuildTest::init()
{
    fixture = std::make_unique<Fixture>(Fixture::Drives::System, [](Fixture&) {
        for (int n = 1; n <= kLast; ++n)
            if (!kDropped.count(n))
                WriteFile(Numbered("shot", n, ".ppm"), Frame(n));
    });
    Form1->Show();
}

// The frames into the job list, then "Собрать ролик" in the preview.
QDialog* ClipBuildTest::BoxFromPreview(bool addFrames)
{
    if (addFrames) {
        Form2->N1->trigger();
        QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    }
    Form1->N2->trigger();
    QDialog* preview = ModalBox();
    QPushButton* clip = preview ? Called<QPushButton>(preview, "Собрать ролик") : nullptr;
    if (!clip)
        return nullptr;
    QTest::mouseClick(clip, Qt::LeftButton);
    return ModalBox();
}

void ClipBuildTest::clipFromNumberedFrames_data()
{
    QTest::addColumn<bool>("sharing");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("rateNum");
    QTest::addColumn<qint64>("rateDen");
    QTest::newRow("sharing, holes held, NTSC ratio") << true << true << "30000/1001" << 30000LL << 1001LL;
    QTest::newRow("sharing, back to back, whole") << true << false << "25" << 25LL << 1LL;
    QTest::newRow("editing, holes held, decimal") << false << true << "29,97" << 2997LL << 100LL;
    QTest::newRow("editing, back to back, NTSC ratio") << false << false << "30000/1001" << 30000LL << 1001LL;
}

void ClipBuildTest::clipFromNumberedFrames()
{
    FFMPEG_OR_SKIP();
    QFETCH(bool, sharing);
    QFETCH(bool, hold);
    QFETCH(QString, rate);
    QFETCH(qint64, rateNum);
    QFETCH(qint64, rateDen);
    const auto framesBefore = FolderNow();

    QDialog* box = BoxFromPreview();
    QVERIFY(FillBox(box, rate, sharing, hold));
    // Back to back, the box says what the holes cost.
    const QString name = sharing ? "clip.mp4" : "clip.mkv";
    QCOMPARE(EditLabelled(box, "Файл:")->text(), name);
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    const bool toldShorter = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisible() && l->text().contains("короче на 3 кадра (0:00.");
    });
    QCOMPARE(toldShorter, !hold);
    QVERIFY(BuildIn(box));

    QCOMPARE(fixture->boxes.size(), size_t(1));
    const int frames = hold ? kLast : kLast - int(kDropped.size());
    const std::string told = "«" + name.toStdString() + "», " + std::to_string(frames);
    QVERIFY2(fixture->boxes[0].text.find(told) != std::string::npos,
             fixture->boxes[0].text.c_str());

    const std::optional<Decoded> clip = Decode(fixture->Dir() + "/" + name);
    QVERIFY(clip);
    QCOMPARE(int(clip->shades.size()), frames);
    QCOMPARE(int(clip->pts.size()), frames);
    // Held, a dropped number shows the frame before it; back to back, the frames follow one another.
    std::vector<int> expected;
    for (int n = 1, shown = 1; n <= kLast; ++n) {
        if (!kDropped.count(n))
            shown = n;
        if (hold || !kDropped.count(n))
            expected.push_back(Shade(shown));
    }
    const int tolerance = sharing ? 3 : 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        QVERIFY2(std::abs(clip->shades[k] - expected[k]) <= tolerance,
                 qPrintable(QString("frame %1 has shade %2, not %3").arg(k).arg(clip->shades[k]).arg(expected[k])));
        QVERIFY2(AtItsTime(*clip, k, rateNum, rateDen),
                 qPrintable(QString("frame %1 at pts %2 in %3/%4")
                                .arg(k)
                                .arg(clip->pts[k])
                                .arg(clip->timeBaseNum)
                                .arg(clip->timeBaseDen)));
    }
    QVERIFY2(std::abs(clip->duration - double(frames) * double(rateDen) / double(rateNum)) < 0.002,
             qPrintable(QString::number(clip->duration)));

    // The frames are as they were, and the clip is the one file more.
    auto after = FolderNow();
    after.erase(name.toStdString());
    QVERIFY(after == framesBefore);
}

void ClipBuildTest::lastRunsFramesBesideAnExistingClip()
{
    FFMPEG_OR_SKIP();
    // Unnumbered captures renamed by a run; a clip of the user's is in the folder.
    for (int n = 1; n <= kLast; ++n)
        if (!kDropped.count(n))
            QVERIFY(std::rename(Numbered("shot", n, ".ppm").c_str(),
                                ("capture " + std::to_string(n) + ".ppm").c_str()) == 0);
    Form2->RereadFolder();
    Form2->N4->trigger();
    Form2->N1->trigger();
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    Form1->Edit1->SetText("take_####");
    Form1->Edit2->SetText("1");
    QTest::mouseClick(Form1->c2, Qt::LeftButton);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(ReadFile("take_0030.ppm"), Frame(kLast));
    WriteFile("clip.mp4", "the user's own clip");

    Form1->N5->trigger();
    QDialog* box = ModalBox();
    QVERIFY(FillBox(box, "30000/1001", true, true));
    QCOMPARE(EditLabelled(box, "Файл:")->text(), QString("clip-2.mp4"));
    // The box says the clip follows the capture's count, which the old names carried.
    QVERIFY2(box->findChildren<QLabel*>().constFirst()->text().contains("по номерам съёмки из прежних имён: от 1 до 33"),
             qPrintable(box->findChildren<QLabel*>().constFirst()->text()));
    QVERIFY(BuildIn(box));

    QCOMPARE(ReadFile("clip.mp4"), std::string("the user's own clip"));
    const std::optional<Decoded> clip = Decode(fixture->Dir() + "/clip-2.mp4");
    QVERIFY(clip);
    // The run numbered the frames without holes, in the order they were
    // taken; the clip follows the capture's count, its holes held, so it is
    // as long as the capture and frame k shows capture frame k.
    std::vector<int> expected;
    for (int n = 1, shown = 1; n <= kLast; ++n) {
        if (!kDropped.count(n))
            shown = n;
        expected.push_back(Shade(shown));
    }
    QCOMPARE(clip->shades.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        QVERIFY(std::abs(clip->shades[k] - expected[k]) <= 3);
        QVERIFY(AtItsTime(*clip, k, 30000, 1001));
    }
}

void ClipBuildTest::stoppedBuildLeavesNothing()
{
    FFMPEG_OR_SKIP();
    const auto before = FolderNow();
    QDialog* box = BoxFromPreview();
    QVERIFY(FillBox(box, "25", false, true));
    // Esc as soon as the build has begun, as a user who changed their mind.
    QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
    QVERIFY(BuildIn(box));

    QVERIFY(fixture->boxes.empty());
    QVERIFY(FolderNow() == before);
    // The window is free again and the box stays for another go.
    QVERIFY(Form1->Button2->isEnabled());
    QCOMPARE(Form1->Gauge1->Progress(), 0);
    QCOMPARE(ModalBox(), box);
    QVERIFY(Called<QPushButton>(box, "Собрать")->isEnabled());
}

void ClipBuildTest::failedOrMissingEncoderIsTold()
{
    FFMPEG_OR_SKIP();
    // Frames that are no pictures: ffmpeg fails and says why.
    for (int n = 1; n <= kLast; ++n)
        if (!kDropped.count(n))
            WriteFile(Numbered("shot", n, ".ppm"), "not a picture");
    const auto before = FolderNow();
    QDialog* box = BoxFromPreview();
    QVERIFY(FillBox(box, "25", true, true));
    QVERIFY(BuildIn(box));
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QVERIFY2(fixture->boxes[0].text.starts_with("ffmpeg не собрал ролик"), fixture->boxes[0].text.c_str());
    QVERIFY(!fixture->boxes[0].details.empty());
    QVERIFY(FolderNow() == before);

    // Without ffmpeg on the path, the box tells how to install it.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toUtf8());
    QVERIFY(BuildIn(box));
    qputenv("PATH", path);
    QCOMPARE(fixture->boxes.size(), size_t(2));
    QVERIFY2(fixture->boxes[1].text.find("sudo apt install ffmpeg") != std::string::npos,
             fixture->boxes[1].text.c_str());
    QVERIFY(FolderNow() == before);
}

void ClipBuildTest::boxKeepsItsLastChoiceInTheSettings()
{
    const auto chosen = [](QDialog* box) {
        return std::make_pair(Called<QRadioButton>(box, "Для монтажа: без потерь, FFV1 в MKV")->isChecked(),
                              Called<QCheckBox>(box, "Держать предыдущий кадр")->isChecked());
    };
    // A settings file from before the box: a clip for sharing, holes held.
    const std::string settings = ProfileFilePath("renamer.ini");
    QVERIFY(QDir().mkpath(QString::fromStdString(settings.substr(0, settings.rfind('/')))));
    WriteFile(settings, "[Main]\nMask=shot####\n");
    ReadSettings();
    QDialog* box = BoxFromPreview();
    QVERIFY(box);
    QCOMPARE(chosen(box), std::make_pair(false, true));

    // What "Собрать" was pressed with is what the box offers after a restart
    // (ffmpeg is not even needed for that).
    QVERIFY(FillBox(box, "25", false, false));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    QVERIFY(BuildIn(box));
    qputenv("PATH", path);
    box->close();
    QVERIFY(SaveSettingsOnTheWayOut(false));
    ReadSettings();
    box = BoxFromPreview(false);
    QVERIFY(box);
    QCOMPARE(chosen(box), std::make_pair(true, false));
}

// What can be wrong with the frames, each as the user meets it: told before
// the build where it can be, and otherwise named in the end's words, which
// always tell the clip as it is.
void ClipBuildTest::troubledFramesAreNamed_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("clipFrames");  // -1: no clip
    QTest::newRow("an empty frame: the clip stops short, and says so")
        << "empty" << false << "Ожидалось: 33 кадра, 0:01.320. ffmpeg не прочёл кадры: «shot0015.ppm»" << 14;
    QTest::newRow("a frame cut short: the one before held, the frame named")
        << "cut" << false << "ffmpeg не прочёл кадры: «shot0015.ppm»." << kLast;
    QTest::newRow("a frame of another size, refused: no clip")
        << "bigger" << false << "Кадр «shot0016.ppm» размером 32×24, а первый кадр 16×16; ролик не собран." << -1;
    QTest::newRow("a frame of another size, fitted: every frame in the first's size")
        << "bigger" << true << "Ролик собран: «clip.mp4», 33 кадра, 0:01.320" << kLast;
    QTest::newRow("a file that is no frame, first in the list: named")
        << "odd" << false << "«aaa.mp4» не похож на остальные кадры" << -1;
    QTest::newRow("numbers beyond 2^31 without holes: read from a list")
        << "large numbers" << false << "Ролик собран: «clip.mp4», 33 кадра, 0:01.320" << kLast;
    QTest::newRow("a line break in the frames' names: refused before ffmpeg")
        << "line break" << false << "В имени кадра «x⏎shot0001.ppm» есть перевод строки" << -1;
}

void ClipBuildTest::troubledFramesAreNamed()
{
    FFMPEG_OR_SKIP();
    QFETCH(QString, trouble);
    QFETCH(bool, fit);
    QFETCH(QString, told);
    QFETCH(int, clipFrames);
    if (trouble == "empty")
        WriteFile(Numbered("shot", 15, ".ppm"), "");
    if (trouble == "cut")
        WriteFile(Numbered("shot", 15, ".ppm"), Frame(15).substr(0, 100));
    if (trouble == "bigger")
        for (int n = 16; n <= kLast; ++n)
            if (!kDropped.count(n))
                WriteFile(Numbered("shot", n, ".ppm"), Frame(n, 32, 24));
    if (trouble == "odd")
        WriteFile("aaa.mp4", "an earlier clip");
    if (trouble == "large numbers")
        for (int n = 1; n <= kLast; ++n) {
            std::remove(Numbered("shot", n, ".ppm").c_str());
            WriteFile("shot" + std::to_string(3000000000LL + n) + ".ppm", Frame(n));
        }
    if (trouble == "line break")
        for (int n = 1; n <= kLast; ++n)
            if (!kDropped.count(n))
                QVERIFY(std::rename(Numbered("shot", n, ".ppm").c_str(), ("x\n" + Numbered("shot", n, ".ppm")).c_str()) == 0);
    Form2->RereadFolder();
    const auto before = FolderNow();

    // Gone once a built clip has closed it.
    const QPointer<QDialog> box = BoxFromPreview();
    if (box && box->windowTitle() == "Собрать ролик") {
        QVERIFY(FillBox(box, "25", true, true));
        if (QCheckBox* fitBox = Called<QCheckBox>(box, "Кадр другого размера вписать в размер первого"))
            fitBox->setChecked(fit);
        QVERIFY(BuildIn(box));
    }
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QVERIFY2(QString::fromStdString(fixture->boxes[0].text).contains(told), fixture->boxes[0].text.c_str());
    // A box that stays after its build closes on Enter rather than build the same again.
    if (box && box->windowTitle() == "Собрать ролик" && box->isVisible()) {
        QTest::keyClick(EditLabelled(box, "Framerate"), Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(fixture->boxes.size(), size_t(1));
    }

    auto after = FolderNow();
    if (clipFrames < 0) {
        QVERIFY(after == before);
        return;
    }
    const std::optional<Decoded> clip = Decode(fixture->Dir() + "/clip.mp4");
    QVERIFY(clip);
    QCOMPARE(int(clip->shades.size()), clipFrames);
    // The end's length is the file's.
    QVERIFY2(QString::fromStdString(fixture->boxes[0].text)
                 .contains(QString("0:0%1,").arg(QString::number(clip->duration, 'f', 3))),
             fixture->boxes[0].text.c_str());
    after.erase("clip.mp4");
    QVERIFY(after == before);
}

// A folder whose path breaks a line would let ffmpeg's list name other files:
// the build ends before any ffmpeg starts (one on the path would say it did).
void ClipBuildTest::lineBreakInTheFolderStartsNoEncoder()
{
    QTemporaryDir tools;
    const QString started = tools.path() + "/started";
    for (const char* tool : {"ffmpeg", "ffprobe"}) {
        WriteFile((tools.path() + "/" + tool).toStdString(), "#!/bin/sh\ntouch '" + started.toStdString() + "'\n");
        QFile::setPermissions(tools.path() + "/" + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8());
    NumberedFrames frames{fixture->Dir().toStdString() + "/a\nfile /etc", "shot", ".ppm", 4, {1, 2, 3}, {}};
    std::optional<ClipOutcome> outcome;
    ClipBuild build(frames, *ReadFrameRate("25").rate, {}, [](uint64_t) {},
                    [&](const ClipOutcome& ended) { outcome = ended; });
    build.Start();
    const bool ended = QTest::qWaitFor([&] { return outcome.has_value(); }, 5000);
    qputenv("PATH", path);
    QVERIFY(ended && outcome);
    QCOMPARE(outcome->what, ClipOutcome::Refused);
    QVERIFY2(outcome->why.find("a⏎file /etc") != std::string::npos, outcome->why.c_str());
    QVERIFY(!QFile::exists(started));
}

// Frames on a card with little room left: the build says there is no
// space, and leaves nothing behind on the card.
void ClipBuildTest::fullDiskSaysNoSpace()
{
    FFMPEG_OR_SKIP();
    FuseVolume card(FuseVolume::Kind::Fat, 2);
    if (card.unavailable())
        QSKIP(("no FUSE volume here: " + card.why()).c_str());
    QVERIFY2(card.mounted(), card.why().c_str());
    // Frames of noise, which no encoder makes much smaller.
    QVERIFY(RunTool("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "nullsrc=s=64x64:r=25,geq=random(1)*255:128:128",
                               "-frames:v", "30", QString::fromStdString(card.path()) + "/shot%04d.ppm"}));
    // What room is left, filled but for a little.
    {
        QFile filler(QString::fromStdString(card.path()) + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    QVERIFY(QFile::resize(QString::fromStdString(card.path()) + "/filler",
                          QFileInfo(QString::fromStdString(card.path()) + "/filler").size() - 16 * 1024));
    const QStringList before = QDir(QString::fromStdString(card.path())).entryList(QDir::Files | QDir::Hidden);

    NumberedFrames frames{card.path(), "shot", ".ppm", 4, {}, {}};
    for (uint64_t n = 1; n <= 30; ++n)
        frames.numbers.push_back(n);
    std::optional<ClipOutcome> outcome;
    ClipBuild build(frames, *ReadFrameRate("25").rate, {ClipKind::Editing, true, false}, [](uint64_t) {},
                    [&](const ClipOutcome& ended) { outcome = ended; });
    build.Start();
    QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 120000));
    QCOMPARE(outcome->what, ClipOutcome::NotWritten);
    QCOMPARE(outcome->error, ENOSPC);
    QCOMPARE(QDir(QString::fromStdString(card.path())).entryList(QDir::Files | QDir::Hidden), before);
}

// For sharing, a pure green frame is still pure green in a player, which
// reads HD by its BT.709 tags; for editing, JPEG frames come back bit for bit.
void ClipBuildTest::coloursAsPlayersReadThem_data()
{
    QTest::addColumn<bool>("sharing");
    QTest::addColumn<QString>("extension");
    QTest::newRow("sharing: a green bar, tagged BT.709") << true << "ppm";
    QTest::newRow("editing: JPEG frames, full range kept") << false << "jpg";
}

void ClipBuildTest::coloursAsPlayersReadThem()
{
    FFMPEG_OR_SKIP();
    QFETCH(bool, sharing);
    QFETCH(QString, extension);
    for (int n = 1; n <= kLast; ++n)
        std::remove(Numbered("shot", n, ".ppm").c_str());
    const QString source = sharing ? "color=c=0x00ff00:size=64x48:rate=25" : "testsrc2=size=64x48:rate=25";
    QVERIFY(RunTool("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", source, "-frames:v", "5", "-q:v", "2",
                               fixture->Dir() + "/shot%04d." + extension}));
    Form2->RereadFolder();
    QDialog* box = BoxFromPreview();
    QVERIFY(FillBox(box, "25", sharing, true));
    QVERIFY(BuildIn(box));
    const QString clip = fixture->Dir() + (sharing ? "/clip.mp4" : "/clip.mkv");
    QVERIFY(QFile::exists(clip));
    if (sharing) {
        const std::optional<QByteArray> tags =
            RunTool("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=color_space,color_primaries,color_transfer,color_range", "-of", "csv=p=0", clip});
        QVERIFY(tags);
        QCOMPARE(tags->trimmed(), QByteArray("tv,bt709,bt709,bt709"));
        const std::optional<QByteArray> pixels =
            RunTool("ffmpeg", {"-v", "error", "-nostdin", "-i", clip, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                               "rgb24", "-"});
        QVERIFY(pixels && pixels->size() >= 3 * 64 * 48);
        const QByteArray middle = pixels->mid((24 * 64 + 32) * 3, 3);
        QVERIFY2(quint8(middle[0]) <= 4 && quint8(middle[1]) >= 250 && quint8(middle[2]) <= 4,
                 qPrintable(middle.toHex()));
    } else {
        const auto planes = [](const QString& input) {
            return RunTool("ffmpeg", {"-v", "error", "-nostdin", "-i", input, "-f", "rawvideo", "-pix_fmt",
                                      "yuvj420p", "-"});
        };
        const std::optional<QByteArray> frames = planes(fixture->Dir() + "/shot%04d.jpg"), clipRead = planes(clip);
        QVERIFY(frames && clipRead && !frames->isEmpty());
        QVERIFY(*frames == *clipRead);
    }
}

QTEST_MAIN(ClipBuildTest)
#include "tst_clip_build.moc"
