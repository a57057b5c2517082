// Name patterns, kept extensions and the digit check, on raw bytes.
#include "renaming/pattern.h"

#include <QTest>
#include <climits>

// Qt Test stores table cells by meta type, so std::string must be declared before
// addColumn<std::string> and QFETCH can use it. Each _data slot fills a table of inputs and
// expected results; the slot of the same name without the suffix runs once per row and compares
// what the tested function returns. Text stays std::string throughout, so bytes outside ASCII are
// compared without conversion.
Q_DECLARE_METATYPE(std::string)

class PatternTest : public QObject {
    Q_OBJECT
private slots:
    void isDigitString_data();
    void isDigitString();
    void expandPattern_data();
    void expandPattern();
    void extractSuffix_data();
    void extractSuffix();
};

// Makes the cell a std::string. A bare literal streamed into a row would be stored as a QString
// and not match the column's type. Copying stops at the first NUL.
static std::string Bytes(const char* s) { return std::string(s); }

void PatternTest::isDigitString_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("digits");
    QTest::newRow("empty") << Bytes("") << false;
    QTest::newRow("single zero") << Bytes("0") << true;
    QTest::newRow("leading zeros") << Bytes("000120") << true;
    // Fits no 64-bit integer either, so the answer has to come from the characters and not from a
    // conversion.
    QTest::newRow("beyond 32 bits") << Bytes("99999999999999999999999999") << true;
    QTest::newRow("leading blank") << Bytes(" 12") << false;
    QTest::newRow("trailing blank") << Bytes("12 ") << false;
    QTest::newRow("plus sign") << Bytes("+12") << false;
    QTest::newRow("minus sign") << Bytes("-12") << false;
    QTest::newRow("decimal point") << Bytes("1.5") << false;
    QTest::newRow("decimal comma") << Bytes("1,5") << false;
    QTest::newRow("letter first") << Bytes("a12") << false;
    QTest::newRow("letter inside") << Bytes("1a2") << false;
    QTest::newRow("letter last") << Bytes("12a") << false;
    QTest::newRow("hex prefix") << Bytes("0x1") << false;
    // The characters on either side of '0'..'9' in the code table.
    QTest::newRow("slash") << Bytes("1/") << false;
    QTest::newRow("colon") << Bytes("1:") << false;
    // A high byte must not pass as a digit whatever the signedness of char.
    QTest::newRow("cp1251 byte") << Bytes("1\xB9") << false;
    // Built with an explicit length of 3, since Bytes would stop at the NUL and leave "1", which
    // is all digits. The literal is split because "\02" would be read as one octal escape.
    QTest::newRow("embedded NUL") << std::string("1\0" "2", 3) << false;
}

void PatternTest::isDigitString()
{
    QFETCH(std::string, text);
    QFETCH(bool, digits);
    QCOMPARE(IsDigitString(text), digits);
}

void PatternTest::expandPattern_data()
{
    QTest::addColumn<std::string>("pattern");
    QTest::addColumn<int>("n");
    QTest::addColumn<std::string>("result");
    QTest::newRow("padded") << Bytes("frame####") << 7 << Bytes("frame0007");
    QTest::newRow("exact width") << Bytes("frame####") << 1234 << Bytes("frame1234");
    QTest::newRow("high digits dropped") << Bytes("##") << 1234 << Bytes("34");
    QTest::newRow("places apart") << Bytes("a#b#") << 12 << Bytes("a1b2");
    QTest::newRow("literal minus between") << Bytes("#-#") << 5 << Bytes("0-5");
    QTest::newRow("zero") << Bytes("###") << 0 << Bytes("000");
    QTest::newRow("no places") << Bytes("clip") << 5 << Bytes("clip");
    QTest::newRow("no places, negative") << Bytes("clip") << -5 << Bytes("clip");
    // Places are filled from the right with the remainder of n by 10, which is negative here: -12
    // gives -2, then -1, then 0, hence "0-1-2". The result is longer than the pattern.
    QTest::newRow("negative") << Bytes("###") << -12 << Bytes("0-1-2");
    QTest::newRow("single place") << Bytes("#") << 98765 << Bytes("5");
    QTest::newRow("empty pattern") << Bytes("") << 42 << Bytes("");
    QTest::newRow("largest") << Bytes("##########") << INT_MAX << Bytes("2147483647");
    // No overflow at the bottom of the range: every remainder stays in -9..0.
    QTest::newRow("smallest") << Bytes("##########") << INT_MIN
                              << Bytes("-2-1-4-7-4-8-3-6-4-8");
    QTest::newRow("dots, blanks, backslashes kept")
        << Bytes("a b.\\##.tga") << 7 << Bytes("a b.\\07.tga");
    // The split literal ends the hex escape after F0; joined to "03" it would take those digits in
    // as well.
    QTest::newRow("cp1251 bytes kept")
        << Bytes("\xEA\xE0\xE4\xF0##") << 3 << Bytes("\xEA\xE0\xE4\xF0" "03");
}

void PatternTest::expandPattern()
{
    QFETCH(std::string, pattern);
    QFETCH(int, n);
    QFETCH(std::string, result);
    QCOMPARE(ExpandPattern(pattern, n), result);
}

void PatternTest::extractSuffix_data()
{
    QTest::addColumn<std::string>("entry");
    QTest::addColumn<std::string>("suffix");
    QTest::newRow("extension") << Bytes("shot0001.tga") << Bytes(".tga");
    QTest::newRow("last dot") << Bytes("a.b.tga") << Bytes(".tga");
    QTest::newRow("ends in dot") << Bytes("name.") << Bytes(".");
    QTest::newRow("leading dot") << Bytes(".cfg") << Bytes(".cfg");
    QTest::newRow("backslash") << Bytes("frames\\shot") << Bytes(".shot");
    // The last dot, slash or backslash decides: what follows it is the suffix, always put behind a
    // dot. A dot in the folder part therefore does not count here, and "frames/" gives just ".".
    QTest::newRow("dot before backslash") << Bytes("frames.old\\shot") << Bytes(".shot");
    QTest::newRow("slash") << Bytes("frames/shot") << Bytes(".shot");
    QTest::newRow("dot before slash") << Bytes("frames.old/shot0001") << Bytes(".shot0001");
    QTest::newRow("dot after slash") << Bytes("frames.old/shot.tga") << Bytes(".tga");
    QTest::newRow("ends in slash") << Bytes("frames/") << Bytes(".");
    QTest::newRow("no stop") << Bytes("shot") << Bytes(".shot");
    QTest::newRow("empty") << Bytes("") << Bytes(".");
    QTest::newRow("dot alone") << Bytes(".") << Bytes(".");
    QTest::newRow("cp1251 extension") << Bytes("\xEA\xE0\xE4\xF0.\xF2\xE3\xE0")
                                      << Bytes(".\xF2\xE3\xE0");
}

void PatternTest::extractSuffix()
{
    QFETCH(std::string, entry);
    QFETCH(std::string, suffix);
    const std::string got = ExtractSuffix(entry);
    QCOMPARE(got, suffix);
    // States the rule apart from the table: even an empty entry gives a suffix that starts with a
    // dot. The empty() test comes first because front() needs at least one character.
    QVERIFY(!got.empty() && got.front() == '.');
}

QTEST_GUILESS_MAIN(PatternTest)
#include "tst_pattern.moc"
