// The picker slide and the job list fold: where every moved thing ends up.
#include "support/fixture.h"
#include "support/layout.h"

#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/fold_animation.h"
#include "ren/ren.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>

// Drives the main window's real buttons and list, then compares the final geometry, window
// regions, focus and flags with fixed pixel values. The geometry is read straight after a click
// returns, with no waiting, so the tests rely on a slide or fold finishing inside its own handler.
// Presses that must land in the middle of one are queued beforehand and arrive when the running
// animation serves the event queue. The tests share the globals Form1, Form2, PickerShown and
// ListHidden, and the fixture made before each test gives them their starting state.
class AnimationsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just each function. So "folded
    // again" has to do all three double clicks itself and can't build on the row before.
    void init() { fixture = std::make_unique<Fixture>(); }
    // Without this reset, the assignment in init would construct the new Fixture while the old one
    // was still alive.
    void cleanup() { fixture.reset(); }

    void formulas_data();
    void formulas();
    void foldAndUnfold_data();
    void foldAndUnfold();
    void openAndShut();
    void openingAfterAFoldStartsAtTheNewBottom();
    void theKeyboardFollowsThePicker();
    void pressDuringASlideRunsAWholeSlideInside_data();
    void pressDuringASlideRunsAWholeSlideInside();
    void doubleClickDuringAFoldRunsTheUnfoldInside();
    void everyPressResetsTheGauge();

private:
    std::unique_ptr<Fixture> fixture;
};

void AnimationsTest::formulas_data()
{
    QTest::addColumn<int>("which");  // 0 list width, 1 remove button top, 2 calculator edit left
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    // The first and last rows are the ends of the fold: 134 high goes with 169 wide when unfolded,
    // and 50 with 398 when folded. The same holds for the two tables below, whose end values come
    // back in the rows of foldAndUnfold_data.
    const int list[][2] = {{134, 169}, {133, 171}, {100, 262}, {50, 398}};
    // These figures fit 168 less two sevenths of the way moved from 176, with the fraction
    // dropped. At 173 that is 6/7, so the top stays at 168; at 100 it is 152/7, cut to 21, which
    // gives 147.
    const int button[][2] = {{176, 168}, {173, 168}, {172, 167}, {100, 147}, {8, 120}};
    // These fit 224 less ten elevenths of the way moved from 280, again cut to a whole number: at
    // 200 it is 800/11, cut to 72, which gives 152.
    const int edit[][2] = {{280, 224}, {279, 224}, {278, 223}, {200, 152}, {104, 64}};
    for (auto [in, out] : list)
        QTest::addRow("list width at %d", in) << 0 << in << out;
    for (auto [in, out] : button)
        QTest::addRow("button top at %d", in) << 1 << in << out;
    for (auto [in, out] : edit)
        QTest::addRow("edit left at %d", in) << 2 << in << out;
}

void AnimationsTest::formulas()
{
    QFETCH(int, which);
    QFETCH(int, input);
    QFETCH(int, expected);
    const int actual = which == 0   ? ListWidthForHeight(input)
                       : which == 1 ? RemoveButtonTopForLabelLeft(input)
                                    : CalculatorEditLeftForEditLeft(input);
    QCOMPARE(actual, expected);
}

// The rows fill this by position and nearly all of it is int, so a changed field order would still
// compile and compare the wrong things. The corner is a quarter of the outline's height in both
// states: 284 / 4 = 71 and 224 / 4 = 56.
struct Layout {
    int windowHeight, shapeHeight, regionHeight, corner;
    QRect list;
    int labelsLeft, removeTop, patternLeft, patternWidth, calculatorLeft;
};

// Test columns carry their values through Qt's meta-type system. The macro belongs at global
// scope, after the complete struct and before the first addColumn<Layout>.
Q_DECLARE_METATYPE(Layout)

void AnimationsTest::foldAndUnfold_data()
{
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Layout>("layout");
    // The list keeps whole items: 50 pixels asked give 3 rows and the frame.
    QTest::newRow("folded") << 1 << true << Layout{286, 284, 285, 71, {8, 230, 398, 43}, 8, 120, 104, 301, 64};
    // The region is 3 pixels higher than the outline here (227 against 224) but only 1 when folded
    // (285 against 284), so regionHeight can't be worked out from shapeHeight. The pattern edits'
    // right edge differs too: 280 + 129 = 409 against 104 + 301 = 405.
    QTest::newRow("unfolded") << 2 << false << Layout{226, 224, 227, 56, {8, 32, 169, 134}, 176, 168, 280, 129, 224};
    QTest::newRow("folded again") << 3 << true << Layout{286, 284, 285, 71, {8, 230, 398, 43}, 8, 120, 104, 301, 64};
}

void AnimationsTest::foldAndUnfold()
{
    QFETCH(int, doubleClicks);
    QFETCH(bool, hidden);
    QFETCH(Layout, layout);
    // Each double click toggles the fold, so an odd count ends folded and an even one unfolded.
    // The next click needs the previous animation to be over, which holds because it runs within
    // the event.
    for (int i = 0; i < doubleClicks; ++i)
        QTest::mouseDClick(Form1->List1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));

    QCOMPARE(ListHidden, hidden);
    QCOMPARE(Form1->Height(), layout.windowHeight);
    QCOMPARE(Form1->Shape1->height(), layout.shapeHeight);
    QCOMPARE(Form1->WindowRgn(), CreateRoundRectRgn(0, 0, 418, layout.regionHeight, layout.corner, layout.corner));
    // Docked exactly, after an unfold as after a fold.
    QCOMPARE(Form2->Top(), Form1->Top() + Form1->Height());
    QCOMPARE(Form1->List1->geometry(), layout.list);
    for (QWidget* label : {Form1->Label1, Form1->Label2, Form1->Label3, Form1->Label8})
        QCOMPARE(label->x(), layout.labelsLeft);
    QCOMPARE(Form1->BitBtn1->pos(), QPoint(8, layout.removeTop));
    QCOMPARE(Form1->Edit1->geometry(), QRect(layout.patternLeft, 32, layout.patternWidth, 21));
    QCOMPARE(Form1->Edit2->geometry(), QRect(layout.patternLeft, 48, layout.patternWidth, 21));
    QCOMPARE(Form1->Edit4->pos(), QPoint(layout.calculatorLeft, 144));
    QCOMPARE(Form1->Frmt->pos(), QPoint(layout.calculatorLeft, 168));
    // Everything else stays put.
    QCOMPARE(Form1->Button2->geometry(), QRect(176, 120, 97, 25));
    QCOMPARE(Form1->Edit3->geometry(), QRect(264, 192, 145, 21));
}

// Reads the pointers from Form2 at each call, so they belong to the form of the current test.
static QList<QWidget*> PickerControls()
{
    return {Form2->BitBtn1, Form2->dir1, Form2->File1, Form2->drive1, Form2->CheckBox1};
}

void AnimationsTest::openAndShut()
{
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(PickerShown);
    QVERIFY(Form2->Visible());
    // The first number is the main window's height, which the picker docks under, and the second
    // is the picker's own: 213 when out, 27 when in.
    QCOMPARE(Form2->geometry(), PickerRect(226, 213));
    QCOMPARE(Form2->Shape1->size(), QSize(417, 185));
    QCOMPARE(Form2->WindowRgn(), CreateRoundRectRgn(0, 0, 418, 186, 45, 45));
    for (QWidget* control : PickerControls()) {
        QVERIFY(!control->isHidden());
        // QRect::bottom() is the last row inside the rectangle, so 185 is still within a region
        // 186 high.
        QVERIFY(control->geometry().bottom() < 186);
    }

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(!PickerShown);
    QVERIFY(!Form2->Visible());
    QCOMPARE(Form2->geometry(), PickerRect(226, 27));
    // The outline can't be -1 pixels high; it stops at 0.
    QCOMPARE(Form2->Shape1->size(), QSize(417, 0));
    QCOMPARE(Form2->WindowRgn(), CreateRoundRectRgn(0, 0, 418, 1, 47, 47));
    // isHidden() asks about the control itself. isVisible() would be false here anyway, because
    // the form around the controls is not shown.
    for (QWidget* control : PickerControls())
        QVERIFY(control->isHidden());
}

// "Выбрать файло" pressed from the keyboard: the picker takes the focus, F6
// goes between the two windows while it is out, and shutting it gives the
// focus back where it was in the main window.
void AnimationsTest::theKeyboardFollowsThePicker()
{
    // Without an active window QApplication::focusWidget() is null, and the focus checks below
    // would have nothing to compare.
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Edit2->setFocus();
    QTest::keyClick(Form1->Edit2, Qt::Key_F6);  // nothing to go to while the picker is in
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit2));

    // A screen reader hears the button as one that opens a part of the window.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Form1->Button1);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Выбрать файло"));
    QVERIFY(button->state().expandable && button->state().collapsed && !button->state().expanded);
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QVERIFY(PickerShown);
    QVERIFY(button->state().expanded && !button->state().collapsed);
    // Activation can arrive later from the window system, so each change of window is polled for.
    // The focus is compared only after that.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->File1));

    // Tab takes the focus off File1, where opening the picker put it. The later F6 must come back
    // to BitBtn1, so a return that simply started at File1 again would fail.
    QTest::keyClick(Form2->File1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button1));
    QTest::keyClick(Form1->Button1, Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->BitBtn1));

    QTest::keyClick(Form2->BitBtn1, Qt::Key_F6);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    // This is the press a screen reader makes, without mouse or key. PickerShown is read on the
    // next line, so the whole shutting has to run before doAction returns.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!PickerShown);
    QVERIFY(button->state().collapsed);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button1));
}

void AnimationsTest::openingAfterAFoldStartsAtTheNewBottom()
{
    QTest::mouseDClick(Form1->List1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // 286 is the folded window's height; a picker still placed for the unfolded window would be at
    // 226.
    QCOMPARE(Form2->geometry(), PickerRect(286, 213));
}

void AnimationsTest::pressDuringASlideRunsAWholeSlideInside_data()
{
    QTest::addColumn<bool>("startOpen");
    QTest::newRow("two openings") << false;
    QTest::newRow("two shuttings") << true;
}

void AnimationsTest::pressDuringASlideRunsAWholeSlideInside()
{
    QFETCH(bool, startOpen);
    if (startOpen)
        Form1->Button1->click();
    // The second press arrives while the first slide serves the queue, at its
    // first step: the first serve belongs to the press's UnlockInputs.
    int nestedAt = -1;
    int serves = 0;
    std::function<void()> press = [&] {
        // The first call only queues itself again, so the click happens at the second serve. The
        // lambda holds references to locals, which works because both calls run before the outer
        // click returns.
        if (++serves < 2) {
            QMetaObject::invokeMethod(Form1, press, Qt::QueuedConnection);
            return;
        }
        nestedAt = Form2->Height();
        Form1->Button1->click();
    };
    QMetaObject::invokeMethod(Form1, press, Qt::QueuedConnection);
    Form1->Button1->click();
    // Still -1 if the queued press never ran inside the outer click, in which case the checks
    // below would describe a single slide.
    QVERIFY(nestedAt > 0);
    // The nested press goes the same way as the outer one, so the end state is that of one press:
    // from shut the picker ends out at 213, where two presses one after the other would leave it
    // in at 27.
    QCOMPARE(PickerShown, !startOpen);
    QCOMPARE(Form2->Visible(), !startOpen);
    QCOMPARE(Form2->Height(), startOpen ? 27 : 213);
    QCOMPARE(Form2->WindowRgn(), startOpen ? CreateRoundRectRgn(0, 0, 418, 1, 47, 47)
                                           : CreateRoundRectRgn(0, 0, 418, 186, 45, 45));
}

void AnimationsTest::doubleClickDuringAFoldRunsTheUnfoldInside()
{
    // The unfold runs to its end inside the fold's first step; the fold then goes
    // on from where it stood, starting its window phase from the shrunk height.
    QTimer::singleShot(0, Form1, [] { Form1->List1DblClick(Form1->List1); });
    // Calls the handler directly, so the queued double click is first served by the fold itself.
    Form1->List1DblClick(Form1->List1);
    // The expected end is a mixture. The flag, the window's 226 and the outline's 224 are the
    // unfolded values, while the list and Edit1 have their folded places. The region takes 224 + 1
    // = 225 for its height but the folded corner of 71.
    QVERIFY(!ListHidden);
    QCOMPARE(Form1->Height(), 226);
    QCOMPARE(Form1->Shape1->height(), 224);
    QCOMPARE(Form1->List1->geometry(), QRect(8, 230, 398, 43));
    QCOMPARE(Form1->Edit1->geometry(), QRect(104, 32, 301, 21));
    QCOMPARE(Form1->WindowRgn(), CreateRoundRectRgn(0, 0, 418, 225, 71, 71));
}

void AnimationsTest::everyPressResetsTheGauge()
{
    // Moves the gauge off 0 first, so that the 0 read afterwards can only come from the press.
    Form1->Gauge1->SetProgress(60);
    Form1->Button1->click();
    QCOMPARE(Form1->Gauge1->Progress(), 0);
}

QTEST_MAIN(AnimationsTest)
#include "tst_animations.moc"
