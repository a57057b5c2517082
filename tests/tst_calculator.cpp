// The time-to-frame calculator, driven as a user drives it: texts typed into its
// fields, "Посчитать" pressed, the result read from its result field.
#include "support/fixture.h"

#include "ren/ren.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

class CalculatorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fixture.reset(); }

    void results_data();
    void results();
    void refusalsClearTheResultAndSayWhy_data();
    void refusalsClearTheResultAndSayWhy();
    void numbersBeyond32BitsAreReported_data();
    void numbersBeyond32BitsAreReported();
    void aTimeTypedInOneRun();
    void fullFieldsHandTheFocusOn_data();
    void fullFieldsHandTheFocusOn();
    void keyboardFocusSelectsTheText_data();
    void keyboardFocusSelectsTheText();
    void enterInACalculatorEditRenames_data();
    void enterInACalculatorEditRenames();
    void aRateShowsFromItsStart_data();
    void aRateShowsFromItsStart();

private:
    std::unique_ptr<Fixture> fixture;
};

static const QString kUntouched = QStringLiteral("------------");

void CalculatorTest::init()
{
    fixture = std::make_unique<Fixture>();
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

// Fills the calculator's inputs; Frmt and Edit4 keep their texts when null.
static void Enter(const char* m, const char* s, const char* ms, const char* rate = nullptr,
                  const char* reference = nullptr)
{
    Form1->mint->setText(QString::fromUtf8(m));
    Form1->sect->setText(QString::fromUtf8(s));
    Form1->msect->setText(QString::fromUtf8(ms));
    if (rate)
        Form1->Frmt->setText(QString::fromUtf8(rate));
    if (reference)
        Form1->Edit4->setText(QString::fromUtf8(reference));
}

static void PressCalculate()
{
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
}

void CalculatorTest::results_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("result");
    auto row = [](const char* name, const char* m, const char* s, const char* ms, const char* rate,
                  const char* reference, const char* result) {
        QTest::newRow(name) << m << s << ms << rate << reference << result;
    };
    // The rule's whole table is the calculator rule's own test; these show
    // that the button reads every field and shows what the rule gives.
    row("1:30.500 at 25", "1", "30", "500", "25", "", "2262");
    row("reference below", "01", "30", "500", "25", "2000", "2262/+262");
    row("reference above", "01", "30", "500", "25", "3000", "2262/-738");
    row("reference not a number", "01", "30", "500", "25", "12a", "2262");
    row("rate zero, reference zero", "12", "34", "567", "0", "0", "0/0");
    row("largest frame against reference 0", "0", "1", "0", "2147483647", "0", "2147483647/+2147483647");
    row("3:53.500 at 30000/1001", "3", "53", "500", "30000/1001", "7000", "6998/-2");
}

void CalculatorTest::results()
{
    QFETCH(QString, m);
    QFETCH(QString, s);
    QFETCH(QString, ms);
    QFETCH(QString, rate);
    QFETCH(QString, reference);
    QFETCH(QString, result);
    Enter(qPrintable(m), qPrintable(s), qPrintable(ms), qPrintable(rate), qPrintable(reference));
    PressCalculate();
    QCOMPARE(Form1->Edit3->text(), result);
    QVERIFY(fixture->boxes.empty());
    // The fields are only read.
    QCOMPARE(Form1->mint->text(), m);
    QCOMPARE(Form1->Frmt->text(), rate);
    QCOMPARE(Form1->Edit4->text(), reference);
}

void CalculatorTest::refusalsClearTheResultAndSayWhy_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    auto row = [](const char* field, const char* text, const char* why) {
        QTest::newRow(qPrintable(QStringLiteral("%1 '%2'").arg(field, QString::fromUtf8(text))))
            << field << QString::fromUtf8(text) << QString::fromUtf8(why);
    };
    // Each field refused once; what else the rule refuses is in its own table.
    row("mint", "1a", "В поле Min не целое число без знака: «1a».");
    row("sect", "", "В поле Sec не целое число без знака: «».");
    row("msect", "1a", "В поле Msec не целое число без знака: «1a».");
    row("Frmt", "30/",
        "В поле Framerate не частота кадров: «30/». Частота пишется так: 25, 29.97, 29,97 или 30000/1001.");
    row("mint", "60", "В поле Min больше 59.");
    row("sect", "60", "В поле Sec больше 59.");
}

// A refused field empties the result, which would otherwise answer an earlier
// question, and the reason shows under "Посчитать".
void CalculatorTest::refusalsClearTheResultAndSayWhy()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, why);
    auto* edit = Form1->findChild<TEdit*>(field);
    QVERIFY(edit);

    // First from the start, then over an earlier result.
    for (const QString& before : {kUntouched, QStringLiteral("2262")}) {
        if (before != kUntouched) {
            Enter("1", "30", "500", "25", "");
            PressCalculate();
            QCOMPARE(Form1->Edit3->text(), before);
            Enter("1", "30", "500", "25", "2000");
        } else {
            Enter("1", "30", "500", "25", "2000");
        }
        // A refused field must stop the calculation whatever the maximum length.
        edit->setMaxLength(32767);
        edit->setText(text);
        QTest::keyClick(Form1->Button4, Qt::Key_Space);
        QCOMPARE(Form1->Edit3->text(), QString());
        QCOMPARE(NoteShown(), why);
    }
    QVERIFY(fixture->boxes.empty());
}

void CalculatorTest::numbersBeyond32BitsAreReported_data()
{
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("result");  // empty: as it was
    auto row = [](const char* name, const char* m, const char* s, const char* ms, const char* rate,
                  const char* reference, const char* rejected, const char* result) {
        QTest::newRow(name) << m << s << ms << rate << reference
                            << QStringLiteral("'%1' is not a valid integer value.").arg(rejected)
                            << result;
    };
    row("rate just beyond", "0", "0", "0", "2147483648", "", "2147483648", "");
    row("frame just beyond", "59", "59", "999", "596524", "", "2147485803", "");
    // The frame number is shown before the reference is converted.
    row("reference beyond", "1", "30", "500", "25", "2147483648", "2147483648", "2262/");
}

void CalculatorTest::numbersBeyond32BitsAreReported()
{
    QFETCH(QString, m);
    QFETCH(QString, s);
    QFETCH(QString, ms);
    QFETCH(QString, rate);
    QFETCH(QString, reference);
    QFETCH(QString, report);
    QFETCH(QString, result);
    // An earlier result, to see that it stays.
    Enter("0", "0", "40", "25", "");
    PressCalculate();
    QCOMPARE(Form1->Edit3->text(), QStringLiteral("1"));

    Enter(qPrintable(m), qPrintable(s), qPrintable(ms), qPrintable(rate), qPrintable(reference));
    PressCalculate();
    QCOMPARE(fixture->ErrorReports(), std::vector<std::string>{report.toStdString()});
    QCOMPARE(fixture->boxes.front().caption, Application->Title());
    QCOMPARE(Form1->Edit3->text(), result.isEmpty() ? QStringLiteral("1") : result);

    // The program goes on: the next calculation works.
    Enter("1", "30", "500", "25", "2000");
    PressCalculate();
    QCOMPARE(Form1->Edit3->text(), QStringLiteral("2262/+262"));
    QCOMPARE(fixture->boxes.size(), size_t(1));
}

void CalculatorTest::aTimeTypedInOneRun()
{
    // Earlier values in the fields: each is replaced as the focus reaches it.
    Enter("59", "30", "999");
    Form1->mint->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01"));
    QCOMPARE(QApplication::focusWidget(), Form1->sect);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QCOMPARE(QApplication::focusWidget(), Form1->msect);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    QCOMPARE(QApplication::focusWidget(), Form1->msect);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), Form1->Button4);
    QCOMPARE(Form1->mint->text(), QStringLiteral("01"));
    QCOMPARE(Form1->sect->text(), QStringLiteral("45"));
    QCOMPARE(Form1->msect->text(), QStringLiteral("500"));
    QCOMPARE(Form1->Edit3->text(), kUntouched);

    int renames = 0;
    Form1->Button2->OnClick = [&](TObject*) { ++renames; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(Form1->Edit3->text(), QStringLiteral("2637"));  // (60 + 45) × 25 + 12.5
    QCOMPARE(renames, 0);

    // The keypad's Enter does the same.
    Form1->Edit4->setText(QStringLiteral("2600"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Form1->Edit3->text(), QStringLiteral("2637/+37"));
    QCOMPARE(renames, 0);
}

void CalculatorTest::fullFieldsHandTheFocusOn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");
    QTest::newRow("mint") << "mint" << "sect";
    QTest::newRow("sect") << "sect" << "msect";
    QTest::newRow("msect") << "msect" << "Button4";
}

void CalculatorTest::fullFieldsHandTheFocusOn()
{
    QFETCH(QString, field);
    QFETCH(QString, next);
    auto* edit = Form1->findChild<TEdit*>(field);
    QWidget* nextControl = Form1->findChild<QWidget*>(next);
    const int full = edit->maxLength();
    const QString digits = QStringLiteral("123").left(full);
    auto focusOn = [edit] {
        edit->setFocus(Qt::MouseFocusReason);
        edit->deselect();
        edit->end(false);
        return QApplication::focusWidget() == edit;
    };

    // Typing: only the character that fills the field moves the focus.
    edit->clear();
    QVERIFY(focusOn());
    QTest::keyClicks(edit, digits.left(full - 1));
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, digits.right(1));
    QCOMPARE(edit->text(), digits);
    QCOMPARE(QApplication::focusWidget(), nextControl);

    // Deleting never moves it.
    QVERIFY(focusOn());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), digits.left(full - 1));
    QCOMPARE(QApplication::focusWidget(), edit);

    // Characters of any kind count, each as one whatever its bytes.
    edit->clear();
    QVERIFY(focusOn());
    const QString letters = QStringLiteral("я я").left(full);
    for (QChar c : letters) {
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c), {});
    }
    QCOMPARE(edit->text(), letters);
    QCOMPARE(QApplication::focusWidget(), nextControl);

    // Pasting a whole value, into an empty field and over a full one whose text
    // is selected: the field changes while full, so the focus moves again.
    QApplication::clipboard()->setText(QStringLiteral("987").left(full));
    for (bool startFull : {false, true}) {
        QVERIFY(focusOn());
        if (startFull)
            edit->selectAll();
        else
            edit->clear();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("987").left(full));
        QCOMPARE(QApplication::focusWidget(), nextControl);
    }

    // Pasting part of a value does not.
    QApplication::clipboard()->setText(QStringLiteral("4"));
    edit->clear();
    QVERIFY(focusOn());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void CalculatorTest::keyboardFocusSelectsTheText_data()
{
    QTest::addColumn<QString>("field");
    for (const char* field : {"mint", "sect", "msect", "Frmt", "Edit4"})
        QTest::newRow(field) << field;
}

void CalculatorTest::keyboardFocusSelectsTheText()
{
    QFETCH(QString, field);
    auto* edit = Form1->findChild<TEdit*>(field);
    edit->setText(QStringLiteral("12"));

    // A click places the cursor where it lands.
    Form1->Button4->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!edit->hasSelectedText());

    // Tab into it selects the whole text, so typing replaces it.
    Form1->Button4->setFocus();
    QTest::keyClick(Form1->Button4, Qt::Key_Tab);
    QWidget* previous = Form1->Button4;
    while (QApplication::focusWidget() != edit) {
        QVERIFY2(QApplication::focusWidget() != previous, "Tab does not reach the field");
        previous = QApplication::focusWidget();
        QTest::keyClick(previous, Qt::Key_Tab);
    }
    QCOMPARE(edit->selectedText(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_7);
    QCOMPARE(edit->text(), QStringLiteral("7"));
}

void CalculatorTest::enterInACalculatorEditRenames_data()
{
    QTest::addColumn<QString>("field");
    for (const char* field : {"mint", "sect", "msect", "Frmt", "Edit4", "Edit3"})
        QTest::newRow(field) << field;
}

void CalculatorTest::enterInACalculatorEditRenames()
{
    QFETCH(QString, field);
    int renames = 0;
    Form1->Button2->OnClick = [&](TObject*) { ++renames; };
    Enter("1", "30", "500", "25", "");
    auto* edit = Form1->findChild<QWidget*>(field);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(renames, 1);
    QCOMPARE(Form1->Edit3->text(), kUntouched);
}

void CalculatorTest::aRateShowsFromItsStart_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("typed");   // typed into the field and left with Tab; else read from the settings
    QTest::addColumn<QString>("tip");  // the field's tooltip
    QTest::newRow("typed, wider than the field") << "30000/1001" << true << "30000/1001";
    QTest::newRow("read, wider than the field") << "24000/1001" << false << "24000/1001";
    QTest::newRow("typed, fits") << "50" << true << "";
}

// "Framerate" is narrower than a rate such as 30000/1001: the field shows the
// rate from its first digit, not "00/1001", and its tooltip and its value for a
// screen reader give it whole.
void CalculatorTest::aRateShowsFromItsStart()
{
    QFETCH(QString, rate);
    QFETCH(bool, typed);
    QFETCH(QString, tip);
    TEdit* field = Form1->Frmt;
    if (typed) {
        field->setFocus();
        QTest::keyClicks(field, rate);
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
    } else {
        Form1->mint->setFocus();
        field->SetText(rate.toStdString());
    }
    QCOMPARE(field->text(), rate);
    const QImage shown = field->grab().toImage();
    // The same field scrolled to its first character.
    field->home(false);
    QCOMPARE(field->grab().toImage(), shown);
    QCOMPARE(field->toolTip(), tip);
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), rate);
}

QTEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
