// Frame numbers from the three roundings in a 64-bit significand: the results
// users have always seen, and the integer emulation kept in step with the
// 80-bit long double.
#include "renaming/frame_arithmetic_internal.h"

#include <QTest>
#include <cfenv>
#include <cmath>
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<fpu_control.h>)
#include <fpu_control.h>
#endif
#include <random>
#include <set>

// Checks the frame number FrameAt makes from milliseconds, a rate and a count of whole frames
// against exact integer arithmetic, then checks the integer emulation against long double. Fixed
// cases pin known results, while sweeps and random runs compare FrameAtEmulated with
// FrameAtLongDouble and the single extended operations with the same long double steps. One case
// changes the floating-point mode and must put it back for those that follow. Without the
// emulation the last three cases are compiled out; without an 80-bit long double the two
// comparisons are skipped.
class FrameArithmeticTest : public QObject {
    Q_OBJECT
private slots:
    void wholeProductsShownOneLow_data();
    void wholeProductsShownOneLow();
    void aWholeSecondRestoresTheLostFrame();
    void notADoubleComputation();
    void anotherFloatingPointModeChangesNothing();
    void largestWholeSeconds();
#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
    void truncatingAZeroOfAnyExponent();
    void emulationMatchesEveryCalculatorInput();
    void emulatedOperationsMatchLongDouble();
#endif
};

using MsSet = std::set<int>;
// Test data columns travel through Qt's meta-type system, so this has to stand before the first
// addColumn or QFETCH of the set.
Q_DECLARE_METATYPE(MsSet)

// Every millisecond count at which ms × rate ÷ 1000 is a whole number k that the
// calculator shows as k − 1, at zero minutes and seconds.
void FrameArithmeticTest::wholeProductsShownOneLow_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<MsSet>("low");
    for (int rate : {24, 25, 30, 48, 50, 60})
        QTest::newRow(QByteArray::number(rate)) << rate << MsSet{};
    // 840 × 75 ÷ 1000 is exactly 63, yet the calculator shows 62.
    QTest::newRow("75") << 75 << MsSet{840};
    QTest::newRow("100") << 100 << MsSet{530, 590};
    QTest::newRow("120") << 120 << MsSet{525};
    QTest::newRow("125") << 125 << MsSet{8, 16, 32, 64, 128, 256, 504, 512};
}

// Sorts each millisecond into one of two outcomes: a whole product shown one low is collected, and
// anything else must equal the integer quotient. Comparing the collected set at the end also
// catches a listed value that is no longer low.
void FrameArithmeticTest::wholeProductsShownOneLow()
{
    QFETCH(int, rate);
    QFETCH(MsSet, low);
    MsSet seen;
    for (int ms = 0; ms <= 999; ++ms) {
        const int64_t exact = int64_t(ms) * rate / 1000;
        const int64_t shown = FrameAt(ms, rate, 0);
        if (shown == exact - 1 && exact * 1000 == int64_t(ms) * rate)
            seen.insert(ms);
        else
            QCOMPARE(shown, exact);
#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
        QCOMPARE(FrameAtEmulated(ms, rate, 0), shown);
#endif
    }
    QCOMPARE(seen, low);
}

void FrameArithmeticTest::aWholeSecondRestoresTheLostFrame()
{
    // Passing the rate as the whole frames means one second. Adding it rounds once more at a
    // larger magnitude, which lifts a product just under a whole number back up: 840 ms at 75
    // gives 62 alone, but 138 = 75 + 63 here.
    for (int rate = 1; rate <= 1000; ++rate)
        for (int ms = 0; ms <= 999; ++ms) {
            const int64_t exact = (int64_t(1000) * rate + int64_t(ms) * rate) / 1000;
            if (FrameAt(ms, rate, rate) != exact)
                QFAIL(qPrintable(QStringLiteral("1 s %1 ms at %2").arg(ms).arg(rate)));
        }
}

void FrameArithmeticTest::notADoubleComputation()
{
    // 580 ÷ 1000 rounds up in 64 bits and down in 53.
    volatile double a = 580 / 1000.0;
    // The volatile variables force each step to be stored as a double, so no wider register
    // precision can carry over into the product.
    volatile double b = a * 50;
    QCOMPARE(int64_t(b), int64_t(28));
    QCOMPARE(FrameAt(580, 50, 0), int64_t(29));
#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
    QCOMPARE(FrameAtEmulated(580, 50, 0), int64_t(29));
#endif
}

void FrameArithmeticTest::anotherFloatingPointModeChangesNothing()
{
#if !defined(MORAVEN_HAVE_EXTENDED_LONG_DOUBLE) || !defined(MORAVEN_HAVE_EXTENDED_EMULATION)
    QSKIP("frame numbers do not use the floating-point unit on this target");
#else
    QVERIFY(FloatingPointUnitRoundsToExtended());
    // A failed check returns from the function at once, so the destructor is what brings the
    // rounding direction back on that path.
    struct Restore {
        ~Restore() { std::fesetround(FE_TONEAREST); }
    } restore;

    // Rounding upward would make 840 ms at 75 fps the exact 63.
    QCOMPARE(std::fesetround(FE_UPWARD), 0);
    QVERIFY(!FloatingPointUnitRoundsToExtended());
    QCOMPARE(FrameAtLongDouble(840, 75, 0), int64_t(63));
    QCOMPARE(FrameAt(840, 75, 0), int64_t(62));
    QCOMPARE(FrameAt(580, 50, 0), int64_t(29));
    std::fesetround(FE_TONEAREST);

#ifdef _FPU_GETCW
    // Double precision in the unit would give 28 for 580 ms at 50 fps.
    fpu_control_t saved;
    _FPU_GETCW(saved);
    // The mask clears the whole precision field before the double setting goes in; the other
    // control bits stay as they were.
    fpu_control_t shorter = (saved & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(shorter);
    // Results are held in variables and checked only after the control word is restored, because a
    // failing check would return with the unit still in double precision.
    const bool noticed = !FloatingPointUnitRoundsToExtended();
    const int64_t longDouble = FrameAtLongDouble(580, 50, 0);
    const int64_t shown = FrameAt(580, 50, 0);
    _FPU_SETCW(saved);
    QVERIFY(noticed);
    QCOMPARE(longDouble, int64_t(28));
    QCOMPARE(shown, int64_t(29));
#endif
    QVERIFY(FloatingPointUnitRoundsToExtended());
#endif
}

// The last time position with a 64-bit result at the highest rate: 999 ms
// after 2^63 - 2^31 frames at 2^31 - 1 fps adds 2,145,336,163.353 frames.
void FrameArithmeticTest::largestWholeSeconds()
{
    const int64_t whole = INT64_MAX - (int64_t(1) << 31) + 1;
    // The sum is 2,147,485 below 2^63, where a 64-bit significand has steps of one half. The
    // fraction .353 therefore rounds to .5, and truncation still drops it.
    const int64_t expected = whole + 2145336163;
    QCOMPARE(FrameAt(999, INT32_MAX, whole), expected);
#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
    QCOMPARE(FrameAtEmulated(999, INT32_MAX, whole), expected);
#endif
}

#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
void FrameArithmeticTest::truncatingAZeroOfAnyExponent()
{
    // With a zero significand the exponent must not matter, even where it is far outside the shift
    // counts a 64-bit integer allows.
    for (int exponent : {-1000, -64, -1, 0, 1, 63, 64, 1000})
        QCOMPARE(extended::Truncate({0, exponent}), int64_t(0));
}

void FrameArithmeticTest::emulationMatchesEveryCalculatorInput()
{
#ifndef MORAVEN_HAVE_EXTENDED_LONG_DOUBLE
    QSKIP("no 80-bit long double to compare with on this target");
#else
    // qFail records the failure but does not leave the test, so the result tells the loops to
    // stop.
    auto check = [](int32_t ms, int32_t rate, int64_t whole) {
        if (FrameAtEmulated(ms, rate, whole) != FrameAtLongDouble(ms, rate, whole)) {
            QTest::qFail(qPrintable(QStringLiteral("%1 ms at %2 after %3")
                                        .arg(ms).arg(rate).arg(whole)),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    };
    // Every millisecond at the everyday rates, with and without whole seconds.
    for (int32_t rate = 0; rate <= 300; ++rate)
        for (int32_t ms = 0; ms <= 999; ++ms)
            for (int64_t seconds : {0, 1, 59, 3599})
                if (!check(ms, rate, seconds * rate))
                    return;
    // Random times at rates up to the 32-bit limit, the widest whole seconds included.
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int32_t> anyRate(0, INT32_MAX);
    std::uniform_int_distribution<int32_t> anyMs(0, 999);
    std::uniform_int_distribution<int64_t> anySeconds(0, 3599);
    for (int i = 0; i < 1'000'000; ++i) {
        const int32_t rate = anyRate(random);
        if (!check(anyMs(random), rate, anySeconds(random) * rate))
            return;
    }
    // These rates straddle the signed 32-bit limit of 2,147,483,647. 3599 × 596688 = 2,147,480,112
    // fits and 3599 × 596689 = 2,147,483,711 does not; with 999 ms added, the total already passes
    // the limit at 596524.
    for (int32_t rate : {596523, 596524, 596688, 596689, INT32_MAX})
        for (int32_t ms : {0, 1, 500, 999})
            if (!check(ms, rate, int64_t(3599) * rate))
                return;
#endif
}

void FrameArithmeticTest::emulatedOperationsMatchLongDouble()
{
#ifndef MORAVEN_HAVE_EXTENDED_LONG_DOUBLE
    QSKIP("no 80-bit long double to compare with on this target");
#else
    using namespace extended;
    // Exact, since a 64-bit significand fits the long double and scaling by a power of two changes
    // only the exponent.
    auto value = [](Number x) { return std::ldexp(static_cast<long double>(x.significand), x.exponent); };
    auto same = [&](Number got, long double expected, const char* what, int i) {
        if (value(got) != expected)
            QTest::qFail(qPrintable(QStringLiteral("%1, case %2").arg(what).arg(i)), __FILE__, __LINE__);
        return value(got) == expected;
    };
    std::mt19937_64 random(4242);
    std::uniform_int_distribution<int> exponent(-90, 10);
    // Gaps beyond 64 put the smaller operand wholly below the larger one's last bit.
    std::uniform_int_distribution<int> gap(0, 140);
    std::uniform_int_distribution<int> lowBits(0, 64);
    for (int i = 0; i < 2'000'000; ++i) {
        // Significands with a random number of trailing zeros, so exact halves
        // and ties to even come up as often as inexact sums.
        auto significand = [&] {
            const int zeros = lowBits(random);
            uint64_t s = random() | (uint64_t(1) << 63);
            // Shifting a 64-bit value by 64 is undefined, so that draw yields the lone top bit
            // directly.
            return zeros >= 64 ? uint64_t(1) << 63 : (s >> zeros) << zeros;
        };
        const Number x{significand(), exponent(random)};
        Number y{significand(), x.exponent - gap(random)};
        // The top bit was set, so a shift of at most 63 leaves y nonzero.
        if (i % 2)
            y.significand >>= lowBits(random) % 64;  // not normalised
        volatile long double sum = value(x) + value(y);
        volatile long double product = value(x) * value(y);
        if (!same(Sum(x, y), sum, "sum", i) || !same(Sum(y, x), sum, "sum swapped", i)
            || !same(Product(x, y), product, "product", i))
            return;
        const uint64_t n = random() >> (random() % 64);
        // Setting the lowest bit keeps the divisor from being zero.
        const uint64_t d = (random() >> 32) | 1;
        volatile long double quotient = static_cast<long double>(n) / static_cast<long double>(d);
        if (!same(Quotient(n, d), quotient, "quotient", i))
            return;
        volatile long double integer = static_cast<long double>(n);
        if (!same(FromInteger(n), integer, "integer", i))
            return;
    }
#endif
}
#endif

QTEST_GUILESS_MAIN(FrameArithmeticTest)
#include "tst_frame_arithmetic.moc"
