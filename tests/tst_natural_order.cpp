// Names with their digit runs compared by value: the comparison, the 8-byte
// key that lets a million names sort mostly on numbers, and the keyed sort.
#include "engine/natural_order.h"

#include <QTest>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
// QTest finds column values by meta type, so std::string needs one before addColumn and QFETCH can
// carry it. A vector of a declared type then gets its own from Qt, which the Names column further
// down relies on.
Q_DECLARE_METATYPE(std::string)

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size:
// for 7 it gives 1 - 0 = 1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Names around the edges the key has to keep: runs of every length class,
// zeros, runs past 64 bits and past 264 digits, bytes that are not UTF-8,
// and a common prefix that ends in a run.
Names Awkward()
{
    // Some literals are split, as in "f\xff" "2", because a hex escape would otherwise take the
    // digit after it as its own. '/' and ':' are the bytes just below '0' and just above '9'.
    // 18446744073709551615 is the largest 64-bit value, and the name after it is one more.
    Names names = {"",         "0",        "00",          "1",           "01",        "9",        "10",
                   "a",        "A",        "a0",          "a00",         "a1",        "A1",       "a01",
                   "a2",       "a10",      "a010",        "a9.png",      "a10.png",   "a1b",      "a1b2",
                   "a1b10",    "a/",       "a:",          "frame_",      "frame_7",   "frame_07", "frame_70",
                   "f\xff",    "f\xff" "2", "f\xff" "10", "f\xc3\xa9" "3", "12345678", "123456789",
                   "0123456789", "1234567890", "99999999999999999999", "100000000000000000000",
                   "18446744073709551615", "18446744073709551616", "x" + std::string(300, '9'),
                   "x" + std::string(301, '1'), "x1" + std::string(299, '0'), "x" + std::string(300, '0') + "5"};
    return names;
}

}  // namespace

class NaturalOrderTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a table with its test by name: compare_data fills the rows that compare runs
    // on, so the two have to be renamed together.
    void compare_data();
    void compare();
    void keysAgreeWithTheComparison();
    void sortIsTheComparisonsOrderAndKeepsTies();
    void keyStartKeepsRunsWhole_data();
    void keyStartKeepsRunsWhole();
};

void NaturalOrderTest::compare_data()
{
    QTest::addColumn<std::string>("a");
    QTest::addColumn<std::string>("b");
    QTest::addColumn<int>("order");  // the sign of CompareNatural(a, b)
    QTest::newRow("a counter without zeros") << std::string("shot_2.png") << std::string("shot_10.png") << -1;
    QTest::newRow("equal runs, the rest decides") << std::string("shot_10.jpg") << std::string("shot_10.png") << -1;
    // Both runs are worth 7, so only the count of leading zeros is left to decide.
    QTest::newRow("fewer leading zeros first") << std::string("f7") << std::string("f007") << -1;
    // 07 and 7 tie by value, so 2 against 10 decides before any zeros are looked at. Settling the
    // zeros at the first run would give 1 here.
    QTest::newRow("zeros then a later run") << std::string("f07_2") << std::string("f7_10") << -1;
    // Every run ties by value, so zeros decide, and the first run that differs in them wins: 07
    // has more than 7, whatever 1 against 01 would say.
    QTest::newRow("the first run with other zeros decides") << std::string("f07_1") << std::string("f7_01") << 1;
    QTest::newRow("zeros alone") << std::string("f0") << std::string("f000") << -1;
    QTest::newRow("case folds") << std::string("Shot_3") << std::string("shot_20") << -1;
    QTest::newRow("equal but for case") << std::string("SHOT_3") << std::string("shot_3") << 0;
    QTest::newRow("no digits, as text") << std::string("beta") << std::string("Alpha") << 1;
    QTest::newRow("a prefix first") << std::string("shot") << std::string("shot_1") << -1;
    QTest::newRow("a digit against a letter, as bytes") << std::string("a1") << std::string("ab") << -1;
    QTest::newRow("a digit against a dot, as bytes") << std::string("a1") << std::string("a.") << 1;
    // The left number is 2 to the power 64. Kept in 64 bits it would wrap to 0 and sort first.
    QTest::newRow("past 64 bits") << std::string("f18446744073709551616") << std::string("f18446744073709551615") << 1;
    // Both runs have 40 digits, so their length can't decide; the leading 9 against 1 does.
    QTest::newRow("long runs of one length") << "f" + std::string(40, '9') << "f1" + std::string(39, '0') << 1;
    // The run is 31 digits long but worth 2, so lengths may only be compared once leading zeros
    // are set aside.
    QTest::newRow("long run with zeros") << "f" + std::string(30, '0') + "2" << std::string("f10") << -1;
    QTest::newRow("not UTF-8, as bytes") << std::string("f\xff" "2") << std::string("f\xfe" "10") << 1;
    QTest::newRow("not UTF-8 before the run") << std::string("\xe9t\xe9_9") << std::string("\xe9t\xe9_10") << -1;
    QTest::newRow("both empty") << std::string() << std::string() << 0;
}

void NaturalOrderTest::compare()
{
    QFETCH(std::string, a);
    QFETCH(std::string, b);
    QFETCH(int, order);
    QCOMPARE(Sign(CompareNatural(a, b)), order);
    // Swapping the names must flip the sign, since a sort needs both directions to agree.
    QCOMPARE(Sign(CompareNatural(b, a)), -order);
}

void NaturalOrderTest::keysAgreeWithTheComparison()
{
    // Every pair, from the start and past a shared prefix: different keys
    // must order as the names do, or a keyed sort would misplace names.
    const Names names = Awkward();
    for (size_t skip : {size_t(0), size_t(1)}) {
        for (const std::string& a : names) {
            for (const std::string& b : names) {
                // substr throws when it starts past the end, so names shorter than skip are left
                // out. A name of exactly skip bytes stays in, with an empty tail.
                if (a.size() < skip || b.size() < skip)
                    continue;
                const uint64_t ka = NaturalKey(a, skip), kb = NaturalKey(b, skip);
                // Equal keys promise nothing about the names; the sort has to fall back on the
                // full comparison for them.
                if (ka == kb)
                    continue;
                const int byKey = ka < kb ? -1 : 1;
                const int byName = Sign(CompareNatural(std::string_view(a).substr(skip), std::string_view(b).substr(skip)));
                QVERIFY2(byKey == byName, qPrintable(QString::fromLatin1((a + " | " + b).c_str())));
            }
        }
    }
}

void NaturalOrderTest::sortIsTheComparisonsOrderAndKeepsTies()
{
    for (const std::string prefix : {"", "screenshot_", "IMG_2024_"}) {
        Names names;
        // 251 is prime, so the first 251 steps give each number once and the last 49 repeat some.
        // Step 0 makes 0.PNG and step 251 makes 0.png, a tie by case that the sort must leave in
        // input order.
        for (int i = 0; i < 300; ++i)
            names.push_back(prefix + std::to_string(i * 7 % 251) + (i % 5 == 0 ? ".PNG" : ".png"));
        names.push_back(prefix + "007.png");
        names.push_back(prefix + "7.png");
        names.push_back(prefix + "7.PNG");
        for (const std::string& odd : Awkward())
            names.push_back(prefix + odd);
        // The fixed seed gives the same shuffle on each run, so a failure can be repeated.
        std::shuffle(names.begin(), names.end(), std::mt19937(42));

        NameArena arena;
        for (const std::string& name : names)
            arena.Add(name);
        Names sorted;
        for (uint32_t ref : SortedNatural(arena))
            sorted.emplace_back(arena.Get(ref));
        Names expected = names;
        // The reference is a stable sort with the plain comparison. Tied names such as 7.png and
        // 7.PNG differ in bytes, so comparing the two lists shows a swapped tie.
        std::stable_sort(expected.begin(), expected.end(), LessNatural());
        QCOMPARE(sorted, expected);
    }
}

void NaturalOrderTest::keyStartKeepsRunsWhole_data()
{
    QTest::addColumn<Names>("names");
    QTest::addColumn<int>("start");
    QTest::newRow("a shared word") << Names{"screenshot_1", "Screenshot_20", "screenshot_3"} << 11;
    // All three share "shot1", five bytes, but starting there would cut 12 and 13 in two. The
    // start goes back to where the run begins, at 4.
    QTest::newRow("a run the prefix would cut") << Names{"shot12", "shot13", "shot1"} << 4;
    QTest::newRow("a shared run and more") << Names{"IMG_2024_1", "IMG_2024_2"} << 9;
    // A lone name shares all of itself, yet the start stops before its run, so the key still has
    // digits to hold.
    QTest::newRow("one name keeps its digits") << Names{"f0001"} << 1;
    QTest::newRow("nothing shared") << Names{"a1", "b1"} << 0;
    QTest::newRow("no names") << Names{} << 0;
}

void NaturalOrderTest::keyStartKeepsRunsWhole()
{
    QFETCH(Names, names);
    QFETCH(int, start);
    NameArena arena;
    for (const std::string& name : names)
        arena.Add(name);
    QCOMPARE(int(NaturalKeyStart(arena)), start);
}

QTEST_APPLESS_MAIN(NaturalOrderTest)
#include "tst_natural_order.moc"
