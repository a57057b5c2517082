// The calculator's rule on its own: the texts of its fields in, the result
// field's text (or a refusal, or the number too large to convert) out.
#include "renaming/time_to_frame.h"

#include <QTest>

// Checks TimeToFrame through three table-driven tests, one for each way a calculation can end: a
// shown text, a refusal, or a number beyond 32 bits. Qt Test pairs each slot with the _data slot
// of the same name, which fills the table, and then runs the slot once per row. The row's values
// come back through QFETCH by column name, so names and types must agree between the two. The
// outcomes are checked against each other as well: a result must carry no beyond32Bits, and a
// refusal must carry neither shown text nor beyond32Bits.
class TimeToFrameTest : public QObject {
    Q_OBJECT
private slots:
    void results_data();
    void results();
    void refusals_data();
    void refusals();
    void numbersBeyond32Bits_data();
    void numbersBeyond32Bits();
};

static TimeToFrameResult Calculate(const char* m, const char* s, const char* ms, const char* rate,
                                   const char* reference)
{
    // The fields are filled by position, so the order here must stay minutes, seconds,
    // milliseconds, rate, reference; two swapped texts would still compile.
    return TimeToFrame({m, s, ms, rate, reference});
}

void TimeToFrameTest::results_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("result");
    // Values are streamed in the order the columns were added. Each const char* becomes a QString,
    // which is why the columns are declared as QString.
    auto row = [](const char* name, const char* m, const char* s, const char* ms, const char* rate,
                  const char* reference, const char* result) {
        QTest::newRow(name) << m << s << ms << rate << reference << result;
    };
    // 90.5 s × 25 = 2262.5, and the fraction is dropped. An empty reference leaves the frame
    // number alone, without a slash.
    row("1:30.500 at 25", "1", "30", "500", "25", "", "2262");
    // The part after the slash is frame minus reference with its sign: 2262 − 2000 = +262. Equal
    // numbers give a bare 0.
    row("reference below", "01", "30", "500", "25", "2000", "2262/+262");
    row("reference equal", "01", "30", "500", "25", "2262", "2262/0");
    row("reference above", "01", "30", "500", "25", "3000", "2262/-738");
    // A reference that is not made of digits alone is ignored rather than refused, so only the
    // frame is shown.
    row("reference not a number", "01", "30", "500", "25", "12a", "2262");
    row("reference with a blank", "01", "30", "500", "25", " 2000", "2262");
    row("reference with a sign", "01", "30", "500", "25", "+2000", "2262");
    row("reference with leading zeros", "01", "30", "500", "25", "002000", "2262/+262");
    // 0.040 s × 25 is exactly 1, while 39 ms gives 0.975 and stays at frame 0.
    row("one frame exactly", "0", "0", "40", "25", "", "1");
    row("just short of a frame", "0", "0", "39", "25", "", "0");
    // "5" means 5 ms, or 0.125 of a frame. Read as a decimal fraction, 0.5 s, it would give frame
    // 12.
    row("milliseconds are a count", "0", "0", "5", "25", "", "0");
    row("12.345 s at 60", "0", "12", "345", "60", "", "740");
    row("2:05.040 at 30", "2", "5", "40", "30", "", "3751");
    // 3599.999 s × 30 = 107999.97; rounding to nearest would wrongly give 108000.
    row("the last moment of the hour", "59", "59", "999", "30", "", "107999");
    row("leading zeros", "00", "07", "007", "025", "", "175");
    row("rate zero", "12", "34", "567", "0", "", "0");
    row("rate zero, reference zero", "12", "34", "567", "0", "0", "0/0");
    row("largest reference", "0", "0", "0", "25", "2147483647", "0/-2147483647");
    // Whole products that the 64-bit significand shows one frame low at zero
    // minutes and seconds, and a whole second that restores them.
    row("840 ms at 75", "0", "0", "840", "75", "", "62");
    // The exact product is 53, yet 52 is the expected answer. The 1.530 s row below has the same
    // milliseconds and rate and does reach its exact 153, so an exact integer formula for whole
    // rates would fail these rows.
    row("530 ms at 100", "0", "0", "530", "100", "", "52");
    row("590 ms at 100", "0", "0", "590", "100", "", "58");
    row("525 ms at 120", "0", "0", "525", "120", "", "62");
    row("8 ms at 125", "0", "0", "8", "125", "", "0");
    row("16 ms at 125", "0", "0", "16", "125", "", "1");
    row("504 ms at 125", "0", "0", "504", "125", "", "62");
    row("512 ms at 125", "0", "0", "512", "125", "", "63");
    row("1.530 s at 100", "0", "1", "530", "100", "", "153");
    row("1:00.840 at 75", "1", "0", "840", "75", "", "4563");
    // Where a double would give 28.
    row("580 ms at 50", "0", "0", "580", "50", "", "29");
    // The highest rates: whole seconds beyond 32 bits never wrap into a result.
    row("last moment at 596523", "59", "59", "999", "596523", "", "2147482203");
    // 2147483647 is the largest signed 32-bit number, so this frame is the last one that can be
    // shown.
    row("one second at the largest rate", "0", "1", "0", "2147483647", "", "2147483647");
    row("a millisecond at the largest rate", "0", "0", "1", "2147483647", "", "2147483");
    row("largest frame against reference 0", "0", "1", "0", "2147483647", "0", "2147483647/+2147483647");
    // The rates games are captured at, exactly: the frame shown is ⌊time × rate⌋.
    // 29.97 is 2997/100, a little slower than NTSC's 30000/1001.
    row("1:30.500 at 29.97", "1", "30", "500", "29.97", "", "2712");
    row("1:30.500 at 29.97, reference below", "01", "30", "500", "29.97", "2700", "2712/+12");
    row("1:30.500 at 30000/1001", "1", "30", "500", "30000/1001", "", "2712");
    // 233.5 × 29.97 = 6997.995, but 233.5 × 30000/1001 = 6998.002. The two rates must not be
    // treated as one, nor the product rounded.
    row("3:53.500 at 29.97", "3", "53", "500", "29.97", "", "6997");
    row("3:53.500 at 30000/1001", "3", "53", "500", "30000/1001", "", "6998");
    row("3:53.500 at 30000/1001, reference above", "3", "53", "500", "30000/1001", "7000", "6998/-2");
    row("the last moment at 29.97", "59", "59", "999", "29.97", "", "107891");
    row("the last moment at 30000/1001", "59", "59", "999", "30000/1001", "", "107892");
    row("1 s at 30000/1001", "0", "1", "0", "30000/1001", "", "29");
    // 1.001 × 30000/1001 is exactly 30, so the slightest loss of precision would show 29.
    row("1.001 s at 30000/1001, where frame 30 starts", "0", "1", "1", "30000/1001", "", "30");
    row("3:03.500 at 59.94", "3", "3", "500", "59.94", "", "10998");
    row("3:03.500 at 60000/1001", "3", "3", "500", "60000/1001", "", "10999");
    row("1:30.500 at 60000/1001, reference above", "01", "30", "500", "60000/1001", "5500", "5424/-76");
    row("3:28.500 at 23.976", "3", "28", "500", "23.976", "", "4998");
    row("3:28.500 at 24000/1001", "3", "28", "500", "24000/1001", "", "4999");
    row("1:30.500 at 24000/1001, reference equal", "1", "30", "500", "24000/1001", "2169", "2169/0");
    row("a decimal comma", "3", "53", "500", "29,97", "", "6997");
    row("half a frame a second", "1", "0", "0", "0.5", "", "30");
    // A whole rate written otherwise gives what the whole number gives.
    row("840 ms at 75.0", "0", "0", "840", "75.0", "", "62");
    // 150/2 has to reduce to the whole rate 75 and share its 62; exact fraction arithmetic would
    // give 63.
    row("840 ms at 150/2", "0", "0", "840", "150/2", "", "62");
}

void TimeToFrameTest::results()
{
    QFETCH(QString, m);
    QFETCH(QString, s);
    QFETCH(QString, ms);
    QFETCH(QString, rate);
    QFETCH(QString, reference);
    QFETCH(QString, result);
    const TimeToFrameResult got = Calculate(qPrintable(m), qPrintable(s), qPrintable(ms), qPrintable(rate),
                                            qPrintable(reference));
    // QVERIFY leaves the slot on failure, so the dereference below is reached only when there is a
    // text.
    QVERIFY(got.shown);
    QCOMPARE(QString::fromStdString(*got.shown), result);
    QVERIFY(!got.beyond32Bits);
}

void TimeToFrameTest::refusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    auto row = [](const char* field, const char* text) {
        // The tag joins field and text, as in "Min '60'", so a failure names its case. fromUtf8
        // keeps the Cyrillic letter intact.
        QTest::newRow(qPrintable(QStringLiteral("%1 '%2'").arg(field, QString::fromUtf8(text))))
            << field << QString::fromUtf8(text);
    };
    // These texts are refused in all four fields; an empty one does not count as zero.
    for (const char* field : {"Min", "Sec", "Msec", "Framerate"}) {
        row(field, "");
        row(field, "-1");
        row(field, "+1");
        row(field, " 1");
        row(field, "1 ");
        row(field, "1.");
        row(field, "1a");
        row(field, "я");
    }
    row("Framerate", "25.5.5");
    row("Framerate", "$19");
    // Refused as the ffmpeg command refuses them; a plain 0 still gives frame 0.
    for (const char* text : {"0.0", "0/1", "1/0", "29.", ".5", "abc", "30/", "2147483648.5", "1/1000000000000"})
        row("Framerate", text);
    // Minutes and seconds stop at 59; a larger value is not carried over into the next unit.
    row("Min", "60");
    row("Min", "99");
    row("Sec", "60");
    row("Sec", "99");
}

void TimeToFrameTest::refusals()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    // Every other field holds a time that has a result, and the reference too.
    TimeToFrameInput input{"1", "30", "500", "25", "2000"};
    // Both lists must keep the same order, because a name's index picks the field to overwrite. A
    // name absent from the second list would give index −1 and write outside the array.
    std::string* fields[] = {&input.minutes, &input.seconds, &input.milliseconds, &input.rate};
    const QStringList names{"Min", "Sec", "Msec", "Framerate"};
    *fields[names.indexOf(field)] = text.toStdString();
    const TimeToFrameResult got = TimeToFrame(input);
    QVERIFY(!got.shown);
    QVERIFY(!got.beyond32Bits);
    // The reason names the field, as the window labels it.
    QVERIFY(got.refusal);
    QVERIFY2(got.refusal->starts_with("В поле " + field.toStdString() + " "), got.refusal->c_str());
}

void TimeToFrameTest::numbersBeyond32Bits_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QString>("shown");  // empty: nothing
    auto row = [](const char* name, const char* m, const char* s, const char* ms, const char* rate,
                  const char* reference, const char* rejected, const char* shown) {
        QTest::newRow(name) << m << s << ms << rate << reference << rejected << shown;
    };
    // A whole rate one past the limit is reported as too large, whereas "2147483648.5" is among
    // the refusals.
    row("rate just beyond", "0", "0", "0", "2147483648", "", "2147483648", "");
    // The rejected number comes back as typed, leading zeros included.
    row("rate far beyond", "1", "2", "3", "000099999999999999999999", "12", "000099999999999999999999", "");
    // A frame number beyond 32 bits, which a 32-bit whole-second part would
    // have wrapped into a meaningless or negative frame.
    row("frame just beyond", "59", "59", "999", "596524", "", "2147485803", "");
    // 1.001 × 2147483647 = 2149631130.647: the rate fits, the frame does not, and the computed
    // frame is what gets reported.
    row("a millisecond past the largest frame", "0", "1", "1", "2147483647", "", "2149631130", "");
    row("the hour at the largest rate", "59", "59", "999", "2147483647", "5", "7730938981716", "");
    // 60 × 35791395 is 53 above the limit; wrapped to 32 bits it would turn negative.
    row("whole seconds past 32 bits", "1", "0", "0", "35791395", "", "2147483700", "");
    row("frame beyond at a decimal rate", "0", "2", "0", "1073741824.5", "", "2147483649", "");
    // The frame number is shown before the reference is converted.
    row("reference beyond", "1", "30", "500", "25", "2147483648", "2147483648", "2262/");
    // The text stops after the slash, since no difference can be formed.
    row("reference far beyond", "1", "30", "500", "25", "99999999999", "99999999999", "2262/");
    // Fields are converted in the order minutes, seconds, milliseconds, rate.
    row("minutes first", "99999999999", "0", "0", "2147483648", "", "99999999999", "");
}

void TimeToFrameTest::numbersBeyond32Bits()
{
    QFETCH(QString, m);
    QFETCH(QString, s);
    QFETCH(QString, ms);
    QFETCH(QString, rate);
    QFETCH(QString, reference);
    QFETCH(QString, rejected);
    QFETCH(QString, shown);
    const TimeToFrameResult got = Calculate(qPrintable(m), qPrintable(s), qPrintable(ms), qPrintable(rate),
                                            qPrintable(reference));
    QVERIFY(got.beyond32Bits);
    QCOMPARE(QString::fromStdString(*got.beyond32Bits), rejected);
    // An empty column demands that shown holds no value at all, not merely an empty string.
    QCOMPARE(got.shown.has_value(), !shown.isEmpty());
    if (got.shown)
        QCOMPARE(QString::fromStdString(*got.shown), shown);
}

QTEST_MAIN(TimeToFrameTest)
#include "tst_time_to_frame.moc"
