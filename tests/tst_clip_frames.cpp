// The frames a clip is built from, read from a run's plan or from names
// numbered in place, and the list ffmpeg reads them from where the numbers
// have holes: its names quoted the list's way and its durations exact over
// a long clip, where rounding each one on its own would drift by frames.
#include "renaming/clip_encode.h"
#include "renaming/clip_frames.h"
#include "renaming/list_findings.h"

#include <QTest>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
// Rows pass their values through Qt's meta type system, which has to know the vector types before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Names)
Q_DECLARE_METATYPE(std::vector<uint64_t>)

class ClipFramesTest : public QObject {
    Q_OBJECT
private slots:
    void framesInPlace_data();
    void framesInPlace();
    void framesOfRunSkipFramesNoLongerThere();
    void frameListIsExactOverAMillionFrames();
    void frameListQuotesNames();
};

void ClipFramesTest::framesInPlace_data()
{
    QTest::addColumn<Names>("entries");
    QTest::addColumn<std::vector<uint64_t>>("numbers");  // empty: refused
    QTest::addColumn<QString>("named");                   // the first frame's name as the clip reads it
    // The names come in out of order and the numbers are expected sorted. The missing 3 is left
    // out of the list and is no reason to refuse.
    QTest::newRow("padded, a hole") << Names{"shot0004.png", "shot0001.png", "shot0002.png"}
                                    << std::vector<uint64_t>{1, 2, 4} << "shot0001.png";
    // Sorted as text, s_10 would come before s_9; the expected order is by value. The names have
    // no padding, so 9 must be written back as s_9.
    QTest::newRow("a counter without zeros") << Names{"s_9.png", "s_10.png", "s_11.png"}
                                             << std::vector<uint64_t>{9, 10, 11} << "s_9.png";
    QTest::newRow("zeros in some names only") << Names{"s_09.png", "s_10.png", "s_100.png"}
                                              << std::vector<uint64_t>{} << "";
    QTest::newRow("another series") << Names{"shot0001.png", "take0002.png"} << std::vector<uint64_t>{} << "";
    QTest::newRow("another extension") << Names{"shot0001.png", "shot0002.jpg"} << std::vector<uint64_t>{} << "";
    // Both names carry the number 7, so one number could not tell which file to read.
    QTest::newRow("one number twice") << Names{"s7.png", "s07.png"} << std::vector<uint64_t>{} << "";
    QTest::newRow("no number") << Names{"cover.png"} << std::vector<uint64_t>{} << "";
}

void ClipFramesTest::framesInPlace()
{
    QFETCH(Names, entries);
    QFETCH(std::vector<uint64_t>, numbers);
    QFETCH(QString, named);
    // The views point into entries, which stays alive and unchanged to the end of the slot.
    const std::vector<std::string_view> views(entries.begin(), entries.end());
    const NumberedFramesReading read = FramesInPlace("/clips", views);
    // A refused row must give no frames and must say why. Returning here also keeps
    // numbers.front() below from meeting an empty list.
    if (numbers.empty()) {
        QVERIFY(!read.frames);
        QVERIFY(!read.refusal.empty());
        return;
    }
    QVERIFY2(read.frames, read.refusal.c_str());
    QCOMPARE(read.frames->numbers, numbers);
    QCOMPARE(QString::fromStdString(read.frames->NameOf(numbers.front())), named);
    // Each name must come back byte for byte from its number alone. CarriedNumber is dereferenced
    // unchecked, so a row that expects frames may list only names with a number in them.
    for (const std::string& entry : entries)
        QVERIFY(read.frames->NameOf(*CarriedNumber(entry)) == entry);
}

void ClipFramesTest::framesOfRunSkipFramesNoLongerThere()
{
    RunPlan plan;
    plan.header.folder = "/clips";
    plan.header.naming.pattern = "out/shot###";
    // Entry i is named with i + 1, so the five entries run from out/shot001 to out/shot005.
    for (int i = 0; i < 5; ++i)
        plan.entries.push_back(
            {i, "c" + std::to_string(i), "out/shot00" + std::to_string(i + 1), {}, false, {}, false, false});
    // The callback stands in for the disk and is given full paths: it reports one frame, shot003,
    // as gone.
    const NumberedFramesReading read =
        FramesOfRun(plan, [](const std::string& path) { return path != "/clips/out/shot003"; });
    QVERIFY2(read.frames, read.refusal.c_str());
    // The pattern's subfolder moves into the folder, which is why NameOf(4) below gives shot004
    // without out/.
    QCOMPARE(read.frames->folder, std::string("/clips/out"));
    QCOMPARE(read.frames->numbers, (std::vector<uint64_t>{1, 2, 4, 5}));
    // Numbers 1 to 5 span five places and four are filled, which leaves one hole.
    QCOMPARE(read.frames->Missing(), uint64_t(1));
    QCOMPARE(read.frames->NameOf(4), std::string("shot004"));
}

void ClipFramesTest::frameListIsExactOverAMillionFrames()
{
    // A million numbers with every tenth dropped, at NTSC's rate: each
    // frame must start at its own number's time, to the microsecond.
    NumberedFrames frames{"/clips", "f", ".png", 7, {}, {}};
    for (uint64_t n = 1; n <= 1000000; ++n)
        if (n % 10 != 0)
            frames.numbers.push_back(n);
    // One frame lasts 1001/30000 s, or 33366.67 microseconds. Rounded singly to 33367, 900000
    // frames laid back to back would end about 0.3 s late, some nine frames.
    const FrameRate ntsc = *ReadFrameRate("30000/1001").rate;
    // Holding keeps each frame at its own number's time, so the frame before a hole lasts longer.
    // Without it the frames close up and the holes take no time.
    for (const bool hold : {true, false}) {
        uint64_t startUs = 0;
        size_t frame = 0;
        // Gathered in a flag and checked once after the list is written, because a QVERIFY inside
        // the lambda would return from the lambda alone.
        bool onTime = true;
        WriteFrameList(frames, ntsc, hold, [&](std::string_view line) {
            if (line.starts_with("file ")) {
                // Numbers start at 1, so a held frame's slot is its number less one. The tenth
                // frame is number 11: slot 10 when held, slot 9 when back to back.
                const uint64_t slot = hold ? frames.numbers[frame] - 1 : frame;
                // The exact start, slot × 1001/30000 s, in microseconds.
                const double exact = double(slot) * 1001.0 * 1e6 / 30000.0;
                // Half a microsecond is the most that rounding to six decimals can be off; the
                // rest allows for error in the double arithmetic.
                onTime = onTime && std::abs(double(startUs) - exact) <= 0.5 + 1e-6;
                ++frame;
            } else if (line.starts_with("duration ")) {
                const std::string seconds(line.substr(9));
                const size_t point = seconds.find('.');
                // The digits after the point are added as whole microseconds, which holds because
                // durations are written with six decimals: 0.080000 adds 80000.
                startUs += std::stoull(seconds.substr(0, point)) * 1000000 + std::stoull(seconds.substr(point + 1));
            }
        });
        QCOMPARE(frame, frames.numbers.size());
        QVERIFY2(onTime, hold ? "held" : "back to back");
    }
}

void ClipFramesTest::frameListQuotesNames()
{
    NumberedFrames frames{"/my clips", "it's ", ".png", 2, {1, 3}, {}};
    std::vector<std::string> lines;
    WriteFrameList(frames, *ReadFrameRate("25").rate, true, [&](std::string_view line) { lines.emplace_back(line); });
    // At 25 frames a second a slot is 0.04 s, and frame 1 is held over the missing 2 as well,
    // which gives 0.080000. The last frame has no duration line. A quote in a name is closed,
    // escaped and reopened, and the folder is part of the quoted path.
    const std::vector<std::string> expected = {
        "ffconcat version 1.0",         "file '/my clips/it'\\''s 01.png'", "option framerate 25/1",
        "duration 0.080000",            "file '/my clips/it'\\''s 03.png'", "option framerate 25/1"};
    QCOMPARE(lines, expected);
}

QTEST_APPLESS_MAIN(ClipFramesTest)
#include "tst_clip_frames.moc"
