// The new name of each job-list entry: numbering in either order, kept
// endings, and the numbers that leave the 32-bit range.
#include "renaming/new_name.h"

#include <QTest>
#include <climits>

Q_DECLARE_METATYPE(std::string)

class NewNameTest : public QObject {
    Q_OBJECT
private slots:
    void newName_data();
    void newName();
};

// Put in place of a missing result, so rows that expect a name and rows that expect none share one
// column.
static const std::string kOutOfRange = "<out of range>";

void NewNameTest::newName_data()
{
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<int>("first");
    // Counted from 0; lastIndex is the index of the last entry, not the number of entries.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("keepExtension");
    QTest::addColumn<std::string>("entry");
    QTest::addColumn<std::string>("expected");

    QTest::newRow("first entry") << std::string("shot####") << 1 << 0 << 4 << false << false
                                 << std::string("a.bmp") << std::string("shot0001");
    QTest::newRow("third entry") << std::string("shot####") << 1 << 2 << 4 << false << false
                                 << std::string("c.bmp") << std::string("shot0003");
    // The number is first + lastIndex - index, here 1 + 4 - 0 = 5, filled with zeros to the four
    // places of the pattern.
    QTest::newRow("reverse: first entry gets the last number")
        << std::string("shot####") << 1 << 0 << 4 << true << false << std::string("a.bmp") << std::string("shot0005");
    QTest::newRow("reverse: last entry gets the first number")
        << std::string("shot####") << 1 << 4 << 4 << true << false << std::string("e.bmp") << std::string("shot0001");
    QTest::newRow("single entry, reverse") << std::string("f##") << 7 << 0 << 0 << true << false
                                           << std::string("x") << std::string("f07");
    QTest::newRow("extension kept") << std::string("shot###") << 10 << 1 << 2 << false << true
                                    << std::string("frame.BMP") << std::string("shot011.BMP");
    QTest::newRow("last dot only") << std::string("s#") << 0 << 0 << 0 << false << true
                                   << std::string("a.tar.gz") << std::string("s0.gz");
    QTest::newRow("no dot: the whole entry follows a dot")
        << std::string("s#") << 0 << 0 << 0 << false << true << std::string("frame") << std::string("s0.frame");
    QTest::newRow("extension off keeps none") << std::string("s#") << 0 << 0 << 0 << false << false
                                              << std::string("frame.png") << std::string("s0");
    // The only dot in the entry belongs to its folder, so the ending must be looked for after the
    // last slash. Otherwise ".old/frame" would be taken for it.
    QTest::newRow("folder in the pattern") << std::string("out/s##") << 5 << 0 << 0 << false << true
                                           << std::string("in.old/frame") << std::string("out/s05.frame");
    // 99 + 1 = 100 needs three digits and the pattern has two, so only the lowest two remain.
    QTest::newRow("more digits than places") << std::string("s##") << 99 << 1 << 1 << false << false
                                             << std::string("x") << std::string("s00");
    // INT_MAX - 2 + 2 is exactly INT_MAX, 2147483647, whose last digit is the 7 expected here.
    QTest::newRow("top of the range") << std::string("n#") << INT_MAX - 2 << 2 << 2 << false << false
                                      << std::string("x") << std::string("n7");
    // One index further gives INT_MAX + 1, which must come back as no name and not as a wrapped
    // number.
    QTest::newRow("past the top") << std::string("n#") << INT_MAX - 2 << 3 << 3 << false << false
                                  << std::string("x") << kOutOfRange;
    // In reverse the first entry takes the highest number, INT_MAX + 1 - 0, so it is this entry
    // that fails.
    QTest::newRow("past the top in reverse") << std::string("n#") << INT_MAX << 0 << 1 << true << false
                                             << std::string("x") << kOutOfRange;
    // INT_MAX + 1 - 1 is back in range. The sum on the way is not, so the arithmetic has to be
    // wider than int.
    QTest::newRow("reverse: last entry in range") << std::string("n#") << INT_MAX << 1 << 1 << true << false
                                                  << std::string("x") << std::string("n7");
    // These bytes are not valid UTF-8 in the pattern or in the ending, so a detour through a text
    // type would change them.
    QTest::newRow("bytes kept as they are") << std::string("\xCA\xE0\xE4\xF0-#") << 3 << 0 << 0 << false << true
                                            << std::string("f.\xFF\xFE") << std::string("\xCA\xE0\xE4\xF0-3.\xFF\xFE");
}

void NewNameTest::newName()
{
    QFETCH(std::string, pattern);
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(int, lastIndex);
    QFETCH(bool, reverse);
    QFETCH(bool, keepExtension);
    QFETCH(std::string, entry);
    QFETCH(std::string, expected);
    // Filled by position: pattern, first, reverse, keepExtension. The two flags are neighbours of
    // one type, so swapping them would still compile.
    const NamingOptions options{pattern, first, reverse, keepExtension};
    QCOMPARE(NewName(options, index, lastIndex, entry).value_or(kOutOfRange), expected);
}

// The tests only call a function on plain values, so no application object is made.
QTEST_APPLESS_MAIN(NewNameTest)
#include "tst_new_name.moc"
