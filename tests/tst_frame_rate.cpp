// The "Framerate" text as the calculator and the ffmpeg command both read it:
// the exact rate it names, or why it names none.
#include "renaming/frame_rate.h"

#include <QTest>

// Feeds texts to ReadFrameRate in two data-driven tests: one checks the rate that comes back, the
// other the exact refusal. An accepted rate is held as whole frames plus a fraction over a
// denominator, so no rounding enters the comparison. Each _data method fills the table from which
// the test of the same name takes its rows, and the input text doubles as the row's name.
class FrameRateTest : public QObject {
    Q_OBJECT
private slots:
    void rates_data();
    void rates();
    void refusals_data();
    void refusals();
};

void FrameRateTest::rates_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<qulonglong>("fraction");
    QTest::addColumn<qulonglong>("denominator");
    QTest::addColumn<QByteArray>("forFfmpeg");
    // Without a fifth argument the row expects ffmpeg to get the text exactly as typed, so 007.500
    // keeps its zeros.
    auto row = [](const char* text, int whole, qulonglong fraction, qulonglong denominator,
                  const char* forFfmpeg = nullptr) {
        QTest::newRow(text) << QByteArray(text) << whole << fraction << denominator
                            << QByteArray(forFfmpeg ? forFfmpeg : text);
    };
    row("25", 25, 0, 1);
    // A decimal is what it says: 29.97 is 2997/100, a little below NTSC.
    row("29.97", 29, 97, 100);
    // Fractions are expected in lowest terms: 94/100 becomes 47/50.
    row("59.94", 59, 47, 50);
    row("23.976", 23, 122, 125);
    // A ratio is split the same way: 29 * 1001 = 29029, which leaves 971 of 1001.
    row("30000/1001", 29, 971, 1001);
    row("60000/1001", 59, 941, 1001);
    row("24000/1001", 23, 977, 1001);
    // A Russian desktop writes a decimal comma; ffmpeg reads only the point.
    row("29,97", 29, 97, 100, "29.97");
    row("30.0", 30, 0, 1);
    row("60/2", 30, 0, 1);
    row("0.5", 0, 1, 2);
    row("007.500", 7, 1, 2);
    // Trailing zeros don't count towards the limit of 12 decimals, nor do leading zeros towards
    // the length of a number.
    row("29.9700000000000000", 29, 97, 100);
    row("0.000000000001", 0, 1, 1000000000000);
    row("1/999999999999", 0, 1, 999999999999);
    row("000000000000000000000025", 25, 0, 1);
    row("2147483647", INT32_MAX, 0, 1);
    // The upper limit applies to the quotient, not to the numerator, which here is past 32 bits.
    row("4294967294/2", INT32_MAX, 0, 1);
}

void FrameRateTest::rates()
{
    QFETCH(QByteArray, text);
    QFETCH(int, whole);
    QFETCH(qulonglong, fraction);
    QFETCH(qulonglong, denominator);
    QFETCH(QByteArray, forFfmpeg);
    const FrameRateReading reading = ReadFrameRate(text.toStdString());
    // QVERIFY2 leaves the test when there is no rate, so the lines below never dereference an
    // empty one.
    QVERIFY2(reading.rate, reading.refusal.c_str());
    QCOMPARE(reading.rate->whole, whole);
    QCOMPARE(qulonglong(reading.rate->fraction), fraction);
    QCOMPARE(qulonglong(reading.rate->denominator), denominator);
    QCOMPARE(QByteArray::fromStdString(reading.rate->forFfmpeg), forFfmpeg);
}

void FrameRateTest::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    auto row = [](const char* text, const char* reason) {
        // The refusal quotes the text as typed, so a comma stays a comma in it.
        QTest::newRow(text) << QByteArray(text) << QString::fromUtf8(reason).arg(QString::fromUtf8(text));
    };
    const char* notARate =
        "В поле Framerate не частота кадров: «%1». Частота пишется так: 25, 29.97, 29,97 или 30000/1001.";
    for (const char* text : {"", "abc", "29.", ".5", "30/", "/1001", "1.2.3", "1/2/3", "29,97.5", "-25", "+25",
                             " 25", "25 ", "29.97fps", "1e3", "30000:1001", "２５"})
        row(text, notARate);
    const char* zero = "В поле Framerate частота равна нулю: «%1».";
    for (const char* text : {"0", "0.0", "0,000", "0/1", "000/5"})
        row(text, zero);
    const char* overZero = "В поле Framerate деление на ноль: «%1».";
    // A zero denominator is reported ahead of a zero numerator: 0/0 is a division by zero, not a
    // zero rate.
    for (const char* text : {"1/0", "0/0", "30000/000"})
        row(text, overZero);
    const char* tooLarge = "В поле Framerate больше 2147483647 кадров в секунду: «%1».";
    // The largest whole part is accepted only without a fraction, so 2147483647.5 is already too
    // large.
    for (const char* text : {"2147483648", "2147483647.5", "2147483647,000001", "99999999999999999999",
                             "99999999999.5", "4294967296/2", "999999999999/1"})
        row(text, tooLarge);
    row("0.0000000000001", "В поле Framerate больше 12 знаков после запятой: «%1».");
    row("29.9700000000001", "В поле Framerate больше 12 знаков после запятой: «%1».");
    const char* tooLong = "В поле Framerate в отношении число длиннее 12 цифр: «%1».";
    // The length limit belongs to ratios: twenty nines alone are too large, but on both sides of a
    // slash they are too long.
    for (const char* text : {"1/1000000000000", "1000000000000/1", "99999999999999999999/99999999999999999999"})
        row(text, tooLong);
}

void FrameRateTest::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const FrameRateReading reading = ReadFrameRate(text.toStdString());
    QVERIFY(!reading.rate);
    QCOMPARE(QString::fromStdString(reading.refusal), reason);
}

QTEST_APPLESS_MAIN(FrameRateTest)
#include "tst_frame_rate.moc"
