// What a look at the job list finds before a run: holes in the numbers the
// names carry, entries behind a higher number of their series, new names wider
// than the pattern, taken in the folder when the run reaches them, or out of
// range. One table, each row a list and what is found in it.
#include "renaming/list_findings.h"

#include <QTest>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
// Test columns carry file names as std::string, so bytes that are not UTF-8 reach the code
// unchanged, and Qt needs the type declared before QFETCH can read it back. Names needs no
// declaration of its own, because Qt handles a std::vector of a declared type.
Q_DECLARE_METATYPE(std::string)

namespace {

// At most three places of each finding, then "+" and how many more.
constexpr size_t kShown = 3;

// Joins the stored places with commas, each turned to text by show, so the same code serves
// indexes and number ranges. Four single holes at 2, 4, 6 and 8 with three stored give "2,4,6+1".
template <class Where, class Show>
std::string Places(const Finding<Where>& found, Show show)
{
    std::string text;
    for (const Where& at : found.at)
        text += (text.empty() ? "" : ",") + show(at);
    // count covers what was found and at holds just the places kept, so the difference is what the
    // limit left out. The test also keeps the subtraction from going below zero.
    if (found.count > found.at.size())
        text += "+" + std::to_string(found.count - found.at.size());
    return text;
}

// "holes 3-4,9 (3 missing) | disorder 2 | overflow | existing 0 | range": a
// finding's shown places, entries by index.
std::string Describe(const ListFindings& f)
{
    const auto index = [](size_t i) { return std::to_string(i); };
    const auto range = [](const NumberRange& r) {
        // A hole of one number reads "9", not "9-9".
        return r.first == r.last ? std::to_string(r.first) : std::to_string(r.first) + "-" + std::to_string(r.last);
    };
    std::string text = "holes " + Places(f.holes, range);
    // missing counts numbers while the "+" counts ranges. Holes 5-9 and 12-19 are two places but 5
    // + 8 = 13 missing.
    if (f.holes.missing)
        text += " (" + std::to_string(f.holes.missing) + " missing)";
    return text + " | disorder " + Places(f.disorder, index) + " | overflow " + Places(f.overflow, index) +
           " | existing " + Places(f.existing, index) + " | range " + Places(f.outOfRange, index);
}

// What Describe gives when nothing is found. The comparison is exact, so the double spaces and the
// one at the end have to stay, and a change to the wording in Describe has to be made here and in
// the rows too.
const std::string kClean = "holes  | disorder  | overflow  | existing  | range ";

}  // namespace

// Each test slot is paired with a _data slot of the same name that fills its table; Qt Test
// matches them by that name and runs the test once for each row. Renaming one of a pair without
// the other leaves the test without its rows.
class ListFindingsTest : public QObject {
    Q_OBJECT
private slots:
    void carriedNumber_data();
    void carriedNumber();
    void findings_data();
    void findings();
    void mayBeNewName_data();
    void mayBeNewName();
    void lostExtensions_data();
    void lostExtensions();
};

void ListFindingsTest::carriedNumber_data()
{
    QTest::addColumn<std::string>("name");
    QTest::addColumn<qint64>("number");  // -1 for none
    QTest::newRow("before the extension") << std::string("shot_12.png") << qint64(12);
    // Of several digit runs the last counts: 0007 gives 7, and 2024 is passed over.
    QTest::newRow("the last run") << std::string("IMG_2024_0007.jpg") << qint64(7);
    QTest::newRow("digits in the extension only") << std::string("clip.mp4") << qint64(-1);
    QTest::newRow("no extension") << std::string("frame120") << qint64(120);
    // With the dot first there is no stem before it, so the whole name is searched for digits.
    QTest::newRow("a leading dot is no extension") << std::string(".7") << qint64(7);
    QTest::newRow("text after the run") << std::string("f12_final.png") << qint64(12);
    QTest::newRow("no digits") << std::string("cover.png") << qint64(-1);
    // The column is signed and can't hold 2^64 - 1, so -2 stands for that value.
    QTest::newRow("64 bits hold it") << std::string("f18446744073709551615") << qint64(-2);
    // One more than the row above. A number that doesn't fit is reported as none, not wrapped
    // round to 0.
    QTest::newRow("past 64 bits") << std::string("f18446744073709551616") << qint64(-1);
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the 5
    // would become part of \xfe.
    QTest::newRow("not UTF-8 around it") << std::string("\xff\xfe" "5\xe9.png") << qint64(5);
}

void ListFindingsTest::carriedNumber()
{
    QFETCH(std::string, name);
    QFETCH(qint64, number);
    const std::optional<uint64_t> found = CarriedNumber(name);
    if (number == -1)
        QVERIFY(!found);
    else if (number == -2)
        QCOMPARE(found, std::optional<uint64_t>(UINT64_MAX));
    else
        QCOMPARE(found, std::optional<uint64_t>(uint64_t(number)));
}

// Entry i of n takes the number first + i, or first + n - 1 - i in reverse. The rows go from the
// numbers in the old names, through width and range of the new ones, to names already in the
// folder.
void ListFindingsTest::findings_data()
{
    QTest::addColumn<Names>("entries");
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("copying");
    QTest::addColumn<bool>("fromLast");
    QTest::addColumn<Names>("folder");  // every name in the folder, the entries' own included
    QTest::addColumn<std::string>("found");

    const Names shots = {"s_1.png", "s_2.png", "s_3.png"};
    QTest::newRow("a clean run") << shots << std::string("shot####") << 1 << false << false << false << shots << kClean;
    QTest::newRow("no names") << Names{} << std::string("shot####") << 1 << false << false << false << Names{} << kClean;
    QTest::newRow("names without numbers") << Names{"b.png", "a.png"} << std::string("f#") << 0 << false << false
                                           << false << Names{"a.png", "b.png"} << kClean;

    // The numbers 1, 2, 5, 9 leave out 3-4 and 6-8, whatever their order in the list. Just entry 1
    // is out of order: it follows 9, while 2 and 5 each come after a lower number.
    QTest::newRow("holes, one and a range, in any order")
        << Names{"s_9.png", "s_1.png", "s_2.png", "s_5.png"} << std::string("f##") << 1 << false << false << false
        << Names{} << std::string("holes 3-4,6-8 (5 missing) | disorder 1 | overflow  | existing  | range ");
    QTest::newRow("more holes than shown")
        << Names{"a1", "a3", "a5", "a7", "a9"} << std::string("f#") << 1 << false << false << false << Names{}
        << std::string("holes 2,4,6+1 (4 missing) | disorder  | overflow  | existing  | range ");
    QTest::newRow("repeated numbers are no hole") << Names{"a1.png", "a1.jpg", "a2.png"} << std::string("f#") << 1
                                                  << false << false << false << Names{} << kClean;

    // Shot_20 belongs to the same series as shot_4 despite the capital, so entry 6 is out of order
    // behind 20. Were case to matter, 4 would follow 3 and only entry 3 would be reported.
    QTest::newRow("byte order of an unpadded counter")
        << Names{"shot_1.png", "shot_10.png", "shot_11.png", "shot_2.png", "shot_3.png", "Shot_20.png", "shot_4.png"}
        << std::string("f##") << 1 << false << false << false << Names{}
        << std::string("holes 5-9,12-19 (13 missing) | disorder 3,6 | overflow  | existing  | range ");
    // Order is judged within a series, so b_1 after a_5 is fine. Holes are looked for across the
    // whole list: 1, 2, 5, 6 leave 3-4.
    QTest::newRow("other series may start lower")
        << Names{"a_5.png", "b_1.png", "b_2.png", "a_6.png"} << std::string("f##") << 1 << false << false << false
        << Names{} << std::string("holes 3-4 (2 missing) | disorder  | overflow  | existing  | range ");
    QTest::newRow("numbered in reverse, a descending list lands in order")
        << Names{"r120.png", "r119.png", "r118.png", "r117.png"} << std::string("f###") << 1 << true << false << false
        << Names{} << kClean;
    // The new numbers are 3, 2, 1, so r2 and r3 each land ahead of the entry listed before them.
    QTest::newRow("numbered in reverse, an ascending list lands backwards")
        << Names{"r1.png", "r2.png", "r3.png"} << std::string("f#") << 1 << true << false << false << Names{}
        << std::string("holes  | disorder 1,2 | overflow  | existing  | range ");
    QTest::newRow("leading zeros count by value")
        << Names{"f009.png", "f10.png", "f0011.png"} << std::string("f##") << 1 << false << false << false << Names{}
        << kClean;

    // The numbers run 98, 99, 100, 101; the last two need three digits where the pattern has two
    // places.
    QTest::newRow("outgrowing the pattern")
        << Names{"a", "b", "c", "d"} << std::string("f##") << 98 << false << false << false << Names{}
        << std::string("holes  | disorder  | overflow 2,3 | existing  | range ");
    QTest::newRow("outgrowing it in reverse")
        << Names{"a", "b", "c", "d"} << std::string("f##") << 98 << true << false << false << Names{}
        << std::string("holes  | disorder  | overflow 0,1 | existing  | range ");
    QTest::newRow("ten places hold every number")
        << Names{"a", "b"} << std::string("##########") << 2147483646 << false << false << false << Names{} << kClean;
    // Entry 2 would get 2147483648, one past the largest signed 32-bit number. It is listed under
    // range alone, although it is wider than the one place as well.
    QTest::newRow("past 32 bits: no name, and no overflow counted")
        << Names{"a", "b", "c"} << std::string("f#") << 2147483646 << false << false << false << Names{}
        << std::string("holes  | disorder  | overflow 0,1 | existing  | range 2");
    // In reverse the first entry takes the highest number, so that is the one out of range.
    QTest::newRow("past 32 bits in reverse")
        << Names{"a", "b", "c"} << std::string("f##########") << 2147483646 << true << false << false << Names{}
        << std::string("holes  | disorder  | overflow  | existing  | range 0");

    QTest::newRow("a target another file holds")
        << Names{"a", "b"} << std::string("f#") << 1 << false << false << false << Names{"a", "b", "f2", "x"}
        << std::string("holes  | disorder  | overflow  | existing 1 | range ");
    Names crowded;
    for (int i = 0; i < 40; ++i)
        crowded.push_back("g" + std::to_string(i));
    // The targets are g38 and g39, the last two of the forty names in the folder.
    QTest::newRow("a target among many names")
        << Names{"g3", "g5"} << std::string("g##") << 38 << false << false << false << crowded
        << std::string("holes 4 (1 missing) | disorder  | overflow  | existing 0,1 | range ");
    QTest::newRow("a folder of that name counts too")
        << Names{"a"} << std::string("f#") << 1 << false << false << false << Names{"a", "f1"}
        << std::string("holes  | disorder  | overflow  | existing 0 | range ");
    // f1 wants f2 and f2 wants f3 while both are still there; f3 goes to f4, which is free.
    QTest::newRow("moving up in place, first to last: each meets the next")
        << Names{"f1", "f2", "f3"} << std::string("f#") << 2 << false << false << false << Names{"f1", "f2", "f3"}
        << std::string("holes  | disorder  | overflow  | existing 0,1 | range ");
    // f3 leaves for f4 first, then f2 takes f3 and f1 takes f2, each just vacated.
    QTest::newRow("moving up in place from the last: every name free by then")
        << Names{"f1", "f2", "f3"} << std::string("f#") << 2 << false << false << true << Names{"f1", "f2", "f3"}
        << kClean;
    QTest::newRow("moving down in place, first to last: free by then")
        << Names{"f2", "f3", "f4"} << std::string("f#") << 1 << false << false << false << Names{"f2", "f3", "f4"}
        << kClean;
    // f2 is copied to the free f1, but f3 and f4 want f2 and f3, which a copy doesn't vacate.
    QTest::newRow("copying leaves every name taken")
        << Names{"f2", "f3", "f4"} << std::string("f#") << 1 << false << true << false << Names{"f2", "f3", "f4"}
        << std::string("holes  | disorder  | overflow  | existing 1,2 | range ");
    QTest::newRow("renaming an entry onto its own name")
        << Names{"f1"} << std::string("f#") << 1 << false << false << false << Names{"f1"}
        << std::string("holes  | disorder  | overflow  | existing 0 | range ");
    QTest::newRow("names that are not UTF-8")
        << Names{"\xff" "1", "\xff" "3"} << std::string("\xfe#") << 1 << false << false << false
        << Names{"\xff" "1", "\xff" "3", "\xfe" "2"}
        << std::string("holes 2 (1 missing) | disorder  | overflow  | existing 1 | range ");
}

void ListFindingsTest::findings()
{
    QFETCH(Names, entries);
    QFETCH(std::string, pattern);
    QFETCH(int, first);
    QFETCH(bool, reverse);
    QFETCH(bool, copying);
    QFETCH(bool, fromLast);
    QFETCH(Names, folder);
    QFETCH(std::string, found);

    // The views point into the strings of entries, which must stay alive and unchanged until
    // FindAll is done.
    const std::vector<std::string_view> views(entries.begin(), entries.end());
    // Only what the preview indexes: the names the run could give.
    NameIndex taken;
    // Filtering the folder tests the filter as well: if MayBeNewName turned down a name the run
    // does give, that entry would be missing from "existing".
    for (const std::string& name : folder)
        if (MayBeNewName(name, NamingOptions{pattern, first, reverse, false}))
            taken.Insert(name);
    const NamingOptions naming{pattern, first, reverse, false};
    const ListFindings findings = FindAll(views, naming, RunShape{copying, fromLast}, taken, kShown);
    QCOMPARE(findings.files, entries.size());
    QCOMPARE(Describe(findings), found);
}

void ListFindingsTest::mayBeNewName_data()
{
    QTest::addColumn<std::string>("name");
    QTest::addColumn<bool>("keepExtension");
    QTest::addColumn<bool>("may");  // under the pattern "shot_##"
    QTest::newRow("digits at the places") << std::string("shot_07") << false << true;
    QTest::newRow("a letter at a place") << std::string("shot_0x") << false << false;
    // The fixed characters of the pattern are compared with case.
    QTest::newRow("another character") << std::string("shoT_07") << false << false;
    QTest::newRow("too long without extensions") << std::string("shot_07.png") << false << false;
    QTest::newRow("too short") << std::string("shot_7") << false << false;
    QTest::newRow("an extension kept") << std::string("shot_07.png") << true << true;
    // The kept extension may be empty, but the dot has to be there, as the next row shows.
    QTest::newRow("a bare dot kept") << std::string("shot_07.") << true << true;
    QTest::newRow("no dot where one is kept") << std::string("shot_07") << true << false;
    QTest::newRow("something else before the dot") << std::string("shot_07x.png") << true << false;
}

void ListFindingsTest::mayBeNewName()
{
    QFETCH(std::string, name);
    QFETCH(bool, keepExtension);
    QFETCH(bool, may);
    QCOMPARE(MayBeNewName(name, NamingOptions{"shot_##", 1, false, keepExtension}), may);
    // A negative first number may put a sign anywhere: every name may be one.
    QVERIFY(MayBeNewName(name, NamingOptions{"shot_##", -5, false, keepExtension}));
}

void ListFindingsTest::lostExtensions_data()
{
    QTest::addColumn<Names>("entries");
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<bool>("keep");  // "Хранить расширения"
    QTest::addColumn<std::string>("found");
    // Only a.png and c.tar.gz have an extension to lose. A leading dot, a dot at the end and a dot
    // with a backslash somewhere after it don't make one.
    const Names mixed = {"a.png", "b", "c.tar.gz", ".hidden", "d.", "e.f\\g"};
    QTest::newRow("unticked: names with an extension") << mixed << std::string("f#") << false << std::string("0,2");
    QTest::newRow("ticked: nothing lost") << mixed << std::string("f#") << true << std::string();
    QTest::newRow("more than shown") << Names(5, "x.png") << std::string("f#") << false << std::string("0,1,2+2");
    const Names shots = {"a.png", "b.PNG", "c.jpg", "d.tar.png", "e"};
    // The pattern's own .png makes up for the lost one, whatever its case, and for d.tar.png it is
    // the last part that counts. Just c.jpg changes its kind, and e had nothing to lose.
    QTest::newRow("the pattern writes the extension") << shots << std::string("f#.png") << false << std::string("2");
    QTest::newRow("a dot before the places is no extension") << shots << std::string("f.#") << false << std::string("0,1,2+1");
    QTest::newRow("the pattern's extension differs") << shots << std::string("f#.gz") << false << std::string("0,1,2+1");
}

// The names whose extension the new name goes without.
void ListFindingsTest::lostExtensions()
{
    QFETCH(Names, entries);
    QFETCH(std::string, pattern);
    QFETCH(bool, keep);
    QFETCH(std::string, found);
    const std::vector<std::string_view> views(entries.begin(), entries.end());
    const Finding<size_t> lost = FindLostExtensions(views, NamingOptions{pattern, 1, false, keep}, kShown);
    QCOMPARE(Places(lost, [](size_t i) { return std::to_string(i); }), found);
}

// The tests use plain data and no windows or event loop, so no application object is made.
QTEST_APPLESS_MAIN(ListFindingsTest)
#include "tst_list_findings.moc"
