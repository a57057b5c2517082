// The main window: its controls, keyboard, shape, dragging, docking and ways out.
#include "support/controls_table.h"
#include "support/fixture.h"
#include "support/layout.h"

#include "Unit2/Unit2.h"
#include "engine/numbers.h"
#include "platform/region.h"
#include "platform/toolkit_language.h"
#include "ren/ren.h"
#include "run/job_owner.h"
#include "ren/rename_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

// Drives the program's real windows through clicks, keys, moves and close requests, and compares
// what they show and do with the design. Every test, and every row of a table, runs between init
// and cleanup with a Fixture of its own, which supplies the settings folder, answers message boxes
// and records them. The tests then work on the shared Form1, Form2, Application and TheJob(), so
// what one test changes must not be counted on by the next. Tests that depend on focus first
// activate Form1 and wait for it, since activation arrives as an event.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture = std::make_unique<Fixture>(); }
    // The old Fixture is destroyed here, before init makes another, so two never exist together.
    // Qt Test calls this after a failed test as well.
    void cleanup() { fixture.reset(); }

    void controls_data();
    void controls();
    void controlsAsDesigned();
    void overlapsAreDrawnAsDesigned();
    void labelsShowTheirWholeText();
    void startsShownAndShaped();
    void firstActivationFocusesThePattern();
    void tabFollowsTheTabOrder();
    void focusOnTheEmptyJobListIsSeen();
    void enterAndEsc_data();
    void enterAndEsc();
    void regionCornersAreCut_data();
    void regionCornersAreCut();
    void pickerDocksAfterAMove();
    void pressOnAFreeSpotDragsTheWindow_data();
    void pressOnAFreeSpotDragsTheWindow();
    void errorInAHandlerIsReportedAndTheProgramGoesOn();
    void waysOut_data();
    void waysOut();
    void sessionEndAsksTheCloseQueries();
    void closingTheMainFormEndsTheProgram();
    void boxesAfterExitStillWaitForTheirAnswer();
    void toolkitTextsAreRussian();

private:
    // Tests have the settings write refused by making a directory at this very path, so it must be
    // the file the program writes.
    QString SettingsPath() const { return fixture->Dir() + "/config/moraven/renamer.ini"; }
    std::unique_ptr<Fixture> fixture;
};

// Looks a control up by its object name at any depth below Form1 and gives null when there is
// none. The names in the focus column of enterAndEsc_data therefore have to match existing
// controls.
static QWidget* Control(const char* name)
{
    return Form1->findChild<QWidget*>(QString::fromLatin1(name));
}


// Each row gives a control's name, class, place and size in Form1, and caption. The other tests
// take their points from these numbers, so moving a control here can mean moving a press or a
// pixel there.
void MainWindowTest::controls_data()
{
    AddControlColumns();
    AddControlRow("Shape1", "TShape", {0, 0, 417, 225}, "");
    AddControlRow("Label1", "TLabel", {176, 32, 36, 13}, "Маска:");
    AddControlRow("Label2", "TLabel", {176, 48, 91, 13}, "Первое значение:");
    AddControlRow("Gauge1", "TGauge", {176, 72, 225, 17}, "");
    AddControlRow("Label3", "TLabel", {176, 168, 47, 13}, "Framerate");
    AddControlRow("Label4", "TLabel", {80, 192, 17, 13}, "Min");
    AddControlRow("Label5", "TLabel", {136, 192, 19, 13}, "Sec");
    AddControlRow("Label6", "TLabel", {192, 192, 26, 13}, "Msec");
    AddControlRow("Shape2", "TShape", {0, 24, 417, 1}, "");
    AddControlRow("Label8", "TLabel", {176, 152, 28, 13}, "Кадр:");
    AddControlRow("Button1", "TButton", {176, 88, 97, 25}, "Выбрать файло");
    AddControlRow("Edit1", "TEdit", {280, 32, 129, 21}, "");
    AddControlRow("Button2", "TButton", {176, 120, 97, 25}, "Переименовать");
    AddControlRow("Edit2", "TEdit", {280, 48, 129, 21}, "");
    AddControlRow("List1", "TListBox", {8, 32, 169, 134}, "");
    AddControlRow("c1", "TCheckBox", {272, 104, 121, 17}, "Обратный порядок");
    AddControlRow("c2", "TCheckBox", {272, 120, 129, 17}, "Хранить расширения");
    AddControlRow("c3", "TCheckBox", {272, 136, 81, 17}, "Копировать");
    // The extra false is for a control that starts disabled, which is why the tab order test
    // passes c4 by until it enables it.
    AddControlRow("c4", "TCheckBox", {272, 152, 81, 17}, "Переписать", false);
    AddControlRow("c5", "TCheckBox", {272, 88, 89, 17}, "Сортировать");
    AddControlRow("c6", "TCheckBox", {272, 168, 89, 17}, "Сдвиг вверх");
    AddControlRow("Frmt", "TEdit", {224, 168, 49, 21}, "25");
    AddControlRow("mint", "TEdit", {104, 192, 25, 21}, "");
    AddControlRow("Edit3", "TEdit", {264, 192, 145, 21}, "------------");
    AddControlRow("sect", "TEdit", {160, 192, 25, 21}, "");
    AddControlRow("msect", "TEdit", {224, 192, 25, 21}, "");
    AddControlRow("Button4", "TButton", {8, 192, 65, 25}, "Посчитать");
    AddControlRow("Edit4", "TEdit", {224, 144, 49, 21}, "");
    AddControlRow("Button3", "TBitBtn", {368, 144, 49, 41}, "Выход");
    AddControlRow("BitBtn1", "TBitBtn", {8, 168, 169, 25}, "Убрать из списка");
}

void MainWindowTest::controls()
{
    CheckControlRow(Form1);
}

void MainWindowTest::controlsAsDesigned()
{
    QVERIFY(Form1->Edit3->isReadOnly());
    QCOMPARE(Form1->Edit3->toolTip(), QStringLiteral("Результат"));
    // Two characters for minutes and seconds and three for milliseconds let in at most 99, 99 and
    // 999.
    QCOMPARE(Form1->mint->maxLength(), 2);
    QCOMPARE(Form1->sect->maxLength(), 2);
    QCOMPARE(Form1->msect->maxLength(), 3);
    QCOMPARE(Form1->List1->ItemHeight(), 13);
    QCOMPARE(Form1->N1->text(), QStringLiteral("Выбрать все"));
    QCOMPARE(Form1->N1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Moraven"));
    QCOMPARE(Form1->Label7->pos(), QPoint(40, 8));
    QCOMPARE(Form1->Label7->height(), 19);
}

// Where controls overlap, by a pixel at their edges or, for the pattern, by its
// lowest five rows, the one that shows is the one the window was designed with.
void MainWindowTest::overlapsAreDrawnAsDesigned()
{
    // Each line names a control and those it covers. BitBtn1 ends at 168 + 25 = 193 and so covers
    // row 192, where Button4 and the controls beside it begin. The list is compared as a whole, so
    // its order matters too.
    const QStringList expected = {
        "BitBtn1 over Button4, Label3, Label4, Label5, mint, sect",
        "Button1 over Gauge1",
        "c1 over Button1, Button2",
        "c2 over Button2, c1",
        "c3 over Button2, c2",
        "c4 over c3",
        "c5 over Button1, c1, Gauge1",
        "c6 over c4",
        "Edit2 over Edit1",
        "Edit4 over Button2, c3, c4",
        "Frmt over c4, c6",
        "List1 over Button1, Button2, Gauge1, Label1, Label2, Label8",
        "Shape2 over Label7",
    };
    // Shape1 lies behind nearly the whole window and would overlap almost everything, so it is
    // passed in to be left out.
    QCOMPARE(Overlaps(Form1, Form1->Shape1), expected);
    // A press on the pattern's lowest five rows goes to the first number.
    QCOMPARE(Form1->childAt(300, 47), static_cast<QWidget*>(Form1->Edit1));
    // Edit1 covers rows 32 to 52 and Edit2 starts at 48, so rows 48 to 52 are shared. The two
    // points lie on either side of that border.
    QCOMPARE(Form1->childAt(300, 48), static_cast<QWidget*>(Form1->Edit2));
}

void MainWindowTest::labelsShowTheirWholeText()
{
    // The controls beside the labels sit where the designed widths end, so a
    // text drawn wider would lose its last letters under them.
    for (auto* label : Form1->findChildren<TLabel*>()) {
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        // The label's name goes into the message because the loop checks many labels in one test,
        // and a bare failure wouldn't tell which.
        QVERIFY2(textWidth <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(label->objectName()));
    }
}

void MainWindowTest::startsShownAndShaped()
{
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->geometry(), MainRect());
    QVERIFY(!ListHidden);
    // The right and bottom edges of a region are exclusive, so 418 by 226 covers pixels 0 to 417
    // and 0 to 225. The ellipse of 56 by 56 rounds each corner with a radius of 28.
    QCOMPARE(Form1->WindowRgn(), CreateRoundRectRgn(0, 0, 418, 226, 56, 56));
    // The picker is the application's main form; it exists with no size and shows nothing.
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form2));
    QCOMPARE(Form2->size(), QSize(0, 0));
    Form2->Show();
    // Visible() is the form's own state and isVisible() is Qt's. After Show on a form with no size
    // the first is true and the second stays false, so code that asks whether the picker is open
    // gets different answers from the two.
    QVERIFY(Form2->Visible());
    QVERIFY(!Form2->isVisible());
    // Each window's default button is drawn as one.
    QVERIFY(Form1->Button2->isDefault());
    QVERIFY(Form2->BitBtn1->isDefault());
}

void MainWindowTest::firstActivationFocusesThePattern()
{
    // The pattern as the settings leave it; the window then comes to the front
    // for the first time.
    Form1->Edit1->setText(QStringLiteral("shot####"));
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit1));
    // Selected as the first control of the tab order, so typing replaces it.
    QCOMPARE(Form1->Edit1->selectedText(), QStringLiteral("shot####"));

    // Coming back to the window leaves the text and cursor as they were.
    Form1->Edit1->setCursorPosition(3);
    // Activating no window makes Form1 lose its active state, so that the next activation is a
    // return and not the first one.
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!Form1->isActiveWindow());
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit1));
    QVERIFY(!Form1->Edit1->hasSelectedText());
    QCOMPARE(Form1->Edit1->cursorPosition(), 3);
    // Typing shows both at once: a selection would have been replaced, and a moved cursor would
    // have put the x elsewhere than after "sho".
    QTest::keyClicks(Form1->Edit1, QStringLiteral("x"));
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("shoxt####"));
}

void MainWindowTest::tabFollowsTheTabOrder()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Edit1->setFocus();
    // The whole round from Edit1 back to Edit1. The disabled c4 is missing, while Edit3 is a stop
    // although it is read-only.
    const QStringList expected = {"Edit2", "Button1", "Button2", "List1", "c5", "c1", "c2", "c3", "c6", "Edit4",
                                  "Frmt", "mint", "sect", "msect", "Button4", "Edit3", "Button3", "BitBtn1", "Edit1"};
    QStringList actual;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever control has the focus at that moment, so each step starts
        // where the last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        actual << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(actual, expected);

    // A click still puts the focus on the job list, and Shift+Tab goes back the same way.
    QTest::mouseClick(Form1->List1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->List1));
    // Shift+Tab reaches a widget as Key_Backtab, so that is the key sent.
    QTest::keyClick(Form1->List1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button2));

    // An enabled c4 takes its place between c3 and c6.
    Form1->c4->setEnabled(true);
    Form1->c3->setFocus();
    QTest::keyClick(Form1->c3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->c4));
}

// Tab stops on the job list even while it is empty; the focus ring on its
// first row shows where the keyboard is.
void MainWindowTest::focusOnTheEmptyJobListIsSeen()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Counts white pixels in the top row of the list's viewport, where the ring's upper edge runs.
    // The test relies on nothing else there being pure white, which the check for 0 before the
    // focus arrives confirms.
    const auto ringInFirstRow = [] {
        const QImage shot = Form1->List1->viewport()->grab().toImage();
        int ring = 0;
        for (int x = 0; x < shot.width(); ++x)
            ring += shot.pixelColor(x, 0) == QColor(Qt::white);
        return ring;
    };
    QCOMPARE(ringInFirstRow(), 0);
    // Button2 comes just before List1 in the tab order, so one Tab gets there by keyboard, as a
    // user would.
    Form1->Button2->setFocus();
    QTest::keyClick(Form1->Button2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->List1));
    QVERIFY(ringInFirstRow() > 10);
}

void MainWindowTest::enterAndEsc_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("defaultEnabled");
    QTest::addColumn<QString>("pressed");  // empty: no button
    QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << true << "Button2";
    QTest::newRow("keypad Enter in Edit2") << "Edit2" << int(Qt::Key_Enter) << true << "Button2";
    QTest::newRow("Enter in a calculator edit") << "msect" << int(Qt::Key_Return) << true << "Button2";
    QTest::newRow("Enter on a check box") << "c1" << int(Qt::Key_Return) << true << "Button2";
    // A focused button takes Enter itself, so the default Button2 must not be pressed here.
    QTest::newRow("Enter on a focused button") << "Button1" << int(Qt::Key_Return) << true << "Button1";
    QTest::newRow("Enter on Button4") << "Button4" << int(Qt::Key_Return) << true << "Button4";
    // With Button2 disabled Enter does nothing at all; it doesn't pass to some other button.
    QTest::newRow("disabled default button") << "Edit1" << int(Qt::Key_Return) << false << "";
    QTest::newRow("Esc in Edit1") << "Edit1" << int(Qt::Key_Escape) << true << "Button3";
    QTest::newRow("Esc on the job list") << "List1" << int(Qt::Key_Escape) << true << "Button3";
    QTest::newRow("Esc on a button") << "Button2" << int(Qt::Key_Escape) << true << "Button3";
}

void MainWindowTest::enterAndEsc()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, defaultEnabled);
    QFETCH(QString, pressed);

    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Button2->setEnabled(defaultEnabled);
    // Count presses without running the handlers behind them.
    QMap<QString, int> presses;
    for (auto* b : Form1->findChildren<TButton*>()) {
        // b is captured by value because the loop moves on, and presses by reference so that the
        // counts reach this function. The handlers must not run after it returns.
        b->OnClick = [&presses, b](TObject*) { ++presses[b->objectName()]; };
    }
    QWidget* w = Control(focus.toLatin1().constData());
    w->setFocus();
    QTest::keyClick(w, Qt::Key(key));

    QMap<QString, int> expected;
    if (!pressed.isEmpty())
        expected[pressed] = 1;
    // Comparing the whole map catches a second button pressed by the same key, and one button
    // pressed twice, as well as a missing press.
    QCOMPARE(presses, expected);
}

void MainWindowTest::regionCornersAreCut_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-right corner") << QPoint(417, 0) << false;
    QTest::newRow("bottom-left corner") << QPoint(0, 225) << false;
    QTest::newRow("bottom-right corner") << QPoint(417, 225) << false;
    QTest::newRow("row 0 before the curve") << QPoint(22, 0) << false;
    // Row 0 is inside from 23 to 394. That leaves 23 pixels cut at each end, 0 to 22 and 395 to
    // 417, so the two corners mirror each other.
    QTest::newRow("row 0 first pixel") << QPoint(23, 0) << true;
    QTest::newRow("row 0 last pixel") << QPoint(394, 0) << true;
    QTest::newRow("row 0 after the curve") << QPoint(395, 0) << false;
    QTest::newRow("bottom row first pixel") << QPoint(23, 225) << true;
    QTest::newRow("bottom row before the curve") << QPoint(22, 225) << false;
    QTest::newRow("left edge mid-height") << QPoint(0, 113) << true;
    QTest::newRow("right edge mid-height") << QPoint(417, 113) << true;
    QTest::newRow("right edge is exclusive") << QPoint(418, 113) << false;
    QTest::newRow("bottom edge is exclusive") << QPoint(209, 226) << false;
    // With a radius of 28 the curve takes up rows 0 to 27, and from row 28 the left edge is
    // straight.
    QTest::newRow("left column where the curve ends") << QPoint(0, 28) << true;
    // From the middle of pixel (9, 9) to the corner's centre at (28, 28) is about 26.2, within the
    // radius of 28. From pixel (7, 7) it is about 29, so the next row is outside.
    QTest::newRow("diagonal inside the curve") << QPoint(9, 9) << true;
    QTest::newRow("diagonal outside the curve") << QPoint(7, 7) << false;
}

void MainWindowTest::regionCornersAreCut()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    QCOMPARE(Form1->WindowRgn().contains(pixel), inside);
}

void MainWindowTest::pickerDocksAfterAMove()
{
    Form2->SetBounds(0, 0, 418, 50);
    Form1->move(300, 200);
    // The picker sits right below the main window: 200 + 226 = 426. Its own size is left alone.
    QCOMPARE(Form2->pos(), QPoint(300, 426));
    QCOMPARE(Form2->size(), QSize(418, 50));
    // The next move has to use the new height: 210 + 286 = 496. With the height from the start it
    // would be 436.
    Form1->SetHeight(286);
    Form1->move(310, 210);
    QCOMPARE(Form2->pos(), QPoint(310, 496));
}

void MainWindowTest::pressOnAFreeSpotDragsTheWindow_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("drags");
    QTest::newRow("background") << QPoint(300, 12) << true;
    QTest::newRow("title") << QPoint(50, 14) << true;
    QTest::newRow("label") << QPoint(180, 36) << true;
    QTest::newRow("gauge") << QPoint(250, 80) << true;
    // Shape2 is one pixel high, so 24 is the only row where a press can hit it.
    QTest::newRow("lime line") << QPoint(100, 24) << true;
    QTest::newRow("edit") << QPoint(300, 36) << false;
    QTest::newRow("button") << QPoint(200, 95) << false;
    QTest::newRow("check box") << QPoint(280, 110) << false;
    QTest::newRow("job list") << QPoint(50, 60) << false;
}

void MainWindowTest::pressOnAFreeSpotDragsTheWindow()
{
    QFETCH(QPoint, press);
    QFETCH(bool, drags);
    // The child under the point gets the press, as the window system would deliver it.
    QWidget* target = Form1->childAt(press);
    // childAt finds controls that let the mouse through as well, but a real press goes on to their
    // parent. The loop climbs until a control takes the press, and ends with null when it gets to
    // Form1.
    while (target && target->testAttribute(Qt::WA_TransparentForMouseEvents))
        target = target->parentWidget() == Form1 ? nullptr : target->parentWidget();
    // Null comes either from a point with no child under it or from the loop above; in both cases
    // the form itself gets the press.
    if (!target)
        target = Form1;
    const QPoint local = target->mapFrom(Form1, press);
    const QPoint before = Form1->pos();
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseMove(target, local + QPoint(40, 25));
    QTest::mouseRelease(target, Qt::LeftButton, {}, local + QPoint(40, 25));
    QCOMPARE(Form1->pos(), drags ? before + QPoint(40, 25) : before);
    // The picker has to be docked in every row: it follows a drag, and stays below the window when
    // nothing moved.
    QCOMPARE(Form2->pos(), QPoint(Form1->x(), Form1->y() + Form1->height()));
}

void MainWindowTest::errorInAHandlerIsReportedAndTheProgramGoesOn()
{
    int calls = 0;
    Form1->Button4->OnClick = [&](TObject*) {
        ++calls;
        // The number is beyond the signed 32-bit maximum of 2147483647, so the conversion fails
        // and the error leaves the handler.
        StrToInt("99999999999");
    };
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    // The second click shows that the first error neither ended event handling nor disconnected
    // the button.
    QCOMPARE(calls, 2);
    const std::vector<std::string> expected(2, "'99999999999' is not a valid integer value.");
    QCOMPARE(fixture->ErrorReports(), expected);
    QCOMPARE(fixture->boxes.front().caption, Application->Title());
    QVERIFY(!Application->Terminated());
}

void MainWindowTest::waysOut_data()
{
    QTest::addColumn<bool>("byCloseCommand");
    QTest::addColumn<bool>("writeRefused");
    QTest::newRow("Выход") << false << false;
    QTest::newRow("the system's close command") << true << false;
    QTest::newRow("Выход, settings refused") << false << true;
    QTest::newRow("the system's close command, settings refused") << true << true;
}

void MainWindowTest::waysOut()
{
    // "Выход" and the system's close command (Alt+F4, the task bar, the window
    // manager) alike write the settings, raise the stop flag and end the
    // program; a refused write asks, and "Отмена" keeps it running with the
    // window open.
    QFETCH(bool, byCloseCommand);
    QFETCH(bool, writeRefused);
    // A directory where the file should be makes the write fail. mkpath makes the missing parents
    // too.
    if (writeRefused)
        QVERIFY(QDir().mkpath(SettingsPath()));
    // Set in every row, but it matters just where a box comes up; the count of boxes below shows
    // that the other rows ask nothing.
    fixture->answer = IDCANCEL;
    if (byCloseCommand)
        Form1->close();
    else
        Form1->Button3->click();
    QCOMPARE(Application->Terminated(), !writeRefused);
    QCOMPARE(TheJob().StopRequested(), !writeRefused);
    // A successful close hides the window, while "Выход" ends the program and leaves the window
    // showing. After a refused write both leave it open.
    QCOMPARE(Form1->isVisible(), writeRefused || !byCloseCommand);
    // isFile is false for the directory that blocks the write, so this holds for the refused rows
    // although the path exists.
    QCOMPARE(QFileInfo(SettingsPath()).isFile(), !writeRefused);
    QCOMPARE(fixture->boxes.size(), size_t(writeRefused ? 1 : 0));
    if (writeRefused)
        QVERIFY(fixture->boxes.back().text.starts_with("Unable to write to renamer.ini."));
}

void MainWindowTest::sessionEndAsksTheCloseQueries()
{
    // The session ending asks the close queries, which write the settings and let it go.
    QVERIFY(Application->QueryEndSession());
    QVERIFY(QFileInfo(SettingsPath()).isFile());
    // Asking whether the session may end must not end the program, since the session could still
    // go on.
    QVERIFY(!Application->Terminated());
    // Settings that can't be written hold nothing up, and ask nothing.
    QVERIFY(QFile::remove(SettingsPath()));
    QVERIFY(QDir().mkpath(SettingsPath()));
    QVERIFY(Application->QueryEndSession());
    QVERIFY(fixture->boxes.empty());
}

void MainWindowTest::closingTheMainFormEndsTheProgram()
{
    // The picker is the main form: closing it ends the program as "Выход" does.
    Form2->Show();
    QVERIFY(Form2->close());
    QVERIFY(Application->Terminated());
    QVERIFY(TheJob().StopRequested());
    QVERIFY(QFileInfo(SettingsPath()).isFile());
}

void MainWindowTest::boxesAfterExitStillWaitForTheirAnswer()
{
    // "Выход" pressed from inside a running handler: the program ends once that
    // handler is done, and a real box it shows meanwhile waits for its answer.
    Application->SetAnswerer({});
    bool boxWaited = false;
    int answer = 0;
    QTimer answering;
    answering.setSingleShot(true);
    connect(&answering, &QTimer::timeout, [&] {
        // Runs inside the box's own event loop. If exiting had closed the box or kept it from
        // opening, there would be no modal box to find and boxWaited would stay false.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxWaited = box != nullptr;
        if (box)
            box->button(QMessageBox::Ok)->click();
    });
    Form1->Button4->OnClick = [&](TObject*) {
        Form1->Button3->click();
        // Started before the box opens, because MessageBox doesn't return until the box is
        // answered and this timer is what answers it.
        answering.start(200);
        answer = Application->MessageBox("still here?", "ErRoR", MB_OKCANCEL);
    };
    // The click is put off until Run is handling events, so the handler, the exit and the box all
    // happen inside the main loop.
    QTimer::singleShot(0, Form1->Button4, [] { Form1->Button4->click(); });
    // Returns only because the exit was asked for in the handler.
    Application->Run();
    QVERIFY(Application->Terminated());
    QVERIFY(boxWaited);
    QCOMPARE(answer, int(IDOK));
}

void MainWindowTest::toolkitTextsAreRussian()
{
    // The "ErRoR" box answers with OK or Cancel, in the program's language.
    QVERIFY(InstallToolkitLanguage("ru"));
    // The box is made after the language is installed, because the standard buttons take their
    // texts when they are created.
    QMessageBox box(QMessageBox::NoIcon, "ErRoR", "?", QMessageBox::Ok | QMessageBox::Cancel);
    // The ampersand marks the button's shortcut letter and isn't part of the word.
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
    // A language with no texts to install is reported as a failure, so a caller can tell that
    // nothing was loaded.
    QVERIFY(!InstallToolkitLanguage("xx"));
}

// Real widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
