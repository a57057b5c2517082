// The ffmpeg command for a run's frames: what it says, and what it refuses.
#include "renaming/clip_command.h"

#include <QProcess>
#include <QTest>

// Compares the text FfmpegCommand builds for a run's frames with the exact line expected, and
// checks the reasons it gives when it builds none. A method ending in _data fills a table, and the
// slot named without that ending runs once for each row, so a new case is a new row. The result
// carries a command and a refusal, and the command and refusals slots each check that the other
// half is empty. The quoting slot also passes names through /bin/sh, so ShellQuoted is held to
// what a shell makes of its words and not just to a literal. ffmpeg itself is not run and the
// folders named need not exist.
class ClipCommandTest : public QObject {
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void refusals_data();
    void refusals();
    void quoting_data();
    void quoting();
};

void ClipCommandTest::command_data()
{
    // Values in a row are matched to columns by order and by exact type. QTest turns a bare string
    // literal into a QString, so the rows wrap each text in QByteArray.
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("extension");
    QTest::addColumn<QByteArray>("rate");
    QTest::addColumn<QByteArray>("expected");

    // A first number of 0 adds no -start_number. The run of # becomes %04d for four places, and
    // the clip takes the pattern's text without the run.
    QTest::newRow("from 0: image2 finds the first frame itself")
        << QByteArray("/f") << QByteArray("shot####") << 0 << 10 << QByteArray(".png") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -f image2 -i 'shot%04d.png' -pix_fmt yuv420p 'shot.mp4'");
    // image2 looks for its first file from number 0 upwards, so a stray shot0000.png would be
    // taken as the start if the command did not name 1.
    QTest::newRow("from 1, inside image2's search window, still named")
        << QByteArray("/f") << QByteArray("shot####") << 1 << 10 << QByteArray(".png") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -start_number 1 -f image2 -i 'shot%04d.png' -pix_fmt yuv420p 'shot.mp4'");
    QTest::newRow("from 5, past the window")
        << QByteArray("/f") << QByteArray("shot####") << 5 << 3 << QByteArray(".png") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -start_number 5 -f image2 -i 'shot%04d.png' -pix_fmt yuv420p 'shot.mp4'");
    // Ten frames from 0 end at 9, the largest number one place can hold.
    QTest::newRow("one place, numbers up to 9")
        << QByteArray("/f") << QByteArray("#a") << 0 << 10 << QByteArray() << QByteArray("60")
        << QByteArray("cd '/f' && ffmpeg -framerate 60 -f image2 -i '%01da' -pix_fmt yuv420p 'a.mp4'");
    // The last number is 2147483000 + 599 = 2147483599, still inside a 32-bit int and ten digits
    // long. Text on both sides of the run is joined for the clip's name: f_ and _x give f__x.
    QTest::newRow("ten places, no extension kept")
        << QByteArray("/f") << QByteArray("f_##########_x") << 2147483000 << 600 << QByteArray()
        << QByteArray("29.97")
        << QByteArray("cd '/f' && ffmpeg -framerate 29.97 -start_number 2147483000 -f image2 -i 'f_%010d_x' -pix_fmt yuv420p "
                      "'f__x.mp4'");
    // A pattern of nothing but # leaves no text to name the clip, so the name becomes clip.mp4.
    QTest::newRow("a rate as a fraction")
        << QByteArray("/f") << QByteArray("####") << 0 << 1 << QByteArray(".tga") << QByteArray("30000/1001")
        << QByteArray("cd '/f' && ffmpeg -framerate 30000/1001 -f image2 -i '%04d.tga' -pix_fmt yuv420p 'clip.mp4'");
    QTest::newRow("a decimal comma, as ffmpeg reads it")
        << QByteArray("/f") << QByteArray("####") << 0 << 1 << QByteArray(".tga") << QByteArray("29,97")
        << QByteArray("cd '/f' && ffmpeg -framerate 29.97 -f image2 -i '%04d.tga' -pix_fmt yuv420p 'clip.mp4'");
    // image2 reads % in the input name as the start of a number field, so a literal one is doubled
    // in both the pattern and the extension. The output is a plain name and keeps a single %. The
    // underscore left at its end is dropped: 50%_ gives 50%.
    QTest::newRow("% in the pattern and the extension")
        << QByteArray("/f") << QByteArray("50%_###") << 0 << 3 << QByteArray(".p%g") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -f image2 -i '50%%_%03d.p%%g' -pix_fmt yuv420p '50%.mp4'");
    // The clip's name comes from the last part of the pattern alone, so it lands in the folder the
    // command changes to and not in out/.
    QTest::newRow("a pattern into a subfolder, the clip beside it")
        << QByteArray("/f") << QByteArray("out/take-###") << 0 << 3 << QByteArray(".png") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -f image2 -i 'out/take-%03d.png' -pix_fmt yuv420p 'take.mp4'");
    // The input follows -i and is read as that option's value, dash or not. The output stands
    // alone, where a leading dash would make it an option; here the dash is trimmed, nothing is
    // left, and the name becomes clip.mp4.
    QTest::newRow("a leading dash never reaches ffmpeg as an option")
        << QByteArray("/f") << QByteArray("-####") << 0 << 3 << QByteArray(".png") << QByteArray("25")
        << QByteArray("cd '/f' && ffmpeg -framerate 25 -f image2 -i '-%04d.png' -pix_fmt yuv420p 'clip.mp4'");
}

void ClipCommandTest::command()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, pattern);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QByteArray, extension);
    QFETCH(QByteArray, rate);
    QFETCH(QByteArray, expected);
    // The first number and the count are both int and sit side by side, so swapping them would
    // still compile.
    const ClipCommand clip = FfmpegCommand(
        {folder.toStdString(), pattern.toStdString(), first, count, extension.toStdString()}, rate.toStdString());
    // Compared before the command, so a row refused by mistake reports the reason and not just an
    // empty command.
    QCOMPARE(QByteArray::fromStdString(clip.refusal), QByteArray());
    QCOMPARE(QByteArray::fromStdString(clip.command), expected);
}

void ClipCommandTest::refusals_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("rate");
    // Holds a fragment of the message, which is searched for inside the refusal.
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("two runs of #") << QByteArray("a##b##") << 0 << 3 << QByteArray("25") << QByteArray("не подряд");
    QTest::newRow("no #") << QByteArray("abc") << 0 << 3 << QByteArray("25") << QByteArray("нет ни одного");
    QTest::newRow("rate 0") << QByteArray("##") << 0 << 3 << QByteArray("0") << QByteArray("Framerate");
    QTest::newRow("rate 0.0") << QByteArray("##") << 0 << 3 << QByteArray("0.0") << QByteArray("Framerate");
    QTest::newRow("rate empty") << QByteArray("##") << 0 << 3 << QByteArray("") << QByteArray("Framerate");
    QTest::newRow("rate negative") << QByteArray("##") << 0 << 3 << QByteArray("-25") << QByteArray("Framerate");
    // The rate is not trimmed: a trailing space is enough to refuse it.
    QTest::newRow("rate with a space") << QByteArray("##") << 0 << 3 << QByteArray("25 ") << QByteArray("Framerate");
    QTest::newRow("rate over 0") << QByteArray("##") << 0 << 3 << QByteArray("25/0") << QByteArray("Framerate");
    // The rate stands unquoted in the command, so its text must be a plain number or fraction
    // before it gets there.
    QTest::newRow("rate that would be a shell word") << QByteArray("##") << 0 << 3 << QByteArray("25;rm")
                                                     << QByteArray("Framerate");
    // The first number, 95, fits two places, but the last is 95 + 10 - 1 = 104 and needs three.
    // The check has to look at the end of the run.
    QTest::newRow("numbers wider than the places") << QByteArray("##") << 95 << 10 << QByteArray("25")
                                                   << QByteArray("не помещаются в 2");
}

void ClipCommandTest::refusals()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QByteArray, rate);
    QFETCH(QByteArray, reason);
    // Folder and extension are the same for each row, since the refusals here depend on the
    // pattern, the numbers and the rate.
    const ClipCommand clip = FfmpegCommand({"/f", pattern.toStdString(), first, count, ""}, rate.toStdString());
    QCOMPARE(QByteArray::fromStdString(clip.command), QByteArray());
    QVERIFY2(QByteArray::fromStdString(clip.refusal).contains(reason), clip.refusal.c_str());
}

void ClipCommandTest::quoting_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("spaces") << QByteArray("/my frames") << QByteArray("my shot ###")
                            << QByteArray("cd '/my frames' && ffmpeg -framerate 25 -f image2 -i 'my shot %03d' -pix_fmt yuv420p "
                                          "'my shot.mp4'");
    // Nothing can be escaped inside single quotes, so a quote in a name closes the quoted part,
    // adds \' and opens a new one: it's becomes 'it'\''s'. The C++ literals double each backslash.
    QTest::newRow("quotes") << QByteArray("/it's") << QByteArray("'a'\"b\"###")
                            << QByteArray("cd '/it'\\''s' && ffmpeg -framerate 25 -f image2 -i ''\\''a'\\''\"b\"%03d' -pix_fmt "
                                          "yuv420p ''\\''a'\\''\"b\".mp4'");
    // The folder ends in a backslash and the letter n, two characters and not a newline. Single
    // quotes keep the shell from expanding $( ), backquotes and the backslash.
    QTest::newRow("shell characters") << QByteArray("/$(x) `y` \\n") << QByteArray("a;b&&c|###")
                                      << QByteArray("cd '/$(x) `y` \\n' && ffmpeg -framerate 25 -f image2 -i 'a;b&&c|%03d' "
                                                    "-pix_fmt yuv420p 'a;b&&c|.mp4'");
}

// Whatever the names hold, a POSIX shell hands each word to ffmpeg as it is.
void ClipCommandTest::quoting()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, expected);
    const ClipCommand clip = FfmpegCommand({folder.toStdString(), pattern.toStdString(), 0, 3, ""}, "25");
    QCOMPARE(QByteArray::fromStdString(clip.command), expected);

    // The shell itself reads the words back.
    const std::string words = "printf '%s\\n' " + ShellQuoted(folder.toStdString()) + " " +
                              ShellQuoted(pattern.toStdString());
    QProcess shell;
    shell.start("/bin/sh", {"-c", QString::fromStdString(words)});
    // Blocks until the shell ends and gives false if it could not start or ran past the default
    // timeout.
    QVERIFY(shell.waitForFinished());
    // printf repeats its format for each argument, so two words give two lines. A word split at a
    // space would add a line, and an expanded one would change its text.
    QCOMPARE(shell.readAllStandardOutput(), folder + "\n" + pattern + "\n");
}

// No application object is created; waitForFinished does its own waiting and needs no event loop.
QTEST_APPLESS_MAIN(ClipCommandTest)
#include "tst_clip_command.moc"
