// Where the keyboard is can be seen: the control with the focus, and only it,
// shows a ring at least two pixels wide whose colour stands out at least 3:1
// from what those pixels show without the focus and from the colours on
// either side of it. Each case compares the window drawn with the control
// focused against the window drawn with the focus nowhere in it.
#include "support/files.h"
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "run/job_owner.h"
#include "ren/ren.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <cmath>

class FocusVisibleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fixture.reset(); }
    void theFocusedControlShowsARing_data();
    void theFocusedControlShowsARing();
    void theRingLeavesWithTheFocus_data();
    void theRingLeavesWithTheFocus();

private:
    std::unique_ptr<Fixture> fixture;
};

namespace {

double Luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Drawn(QWidget* window)
{
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels that differ between the two images.
QRect Changed(const QImage& a, const QImage& b, int* count)
{
    QRect box;
    *count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
                ++*count;
            }
    return box;
}

// Going in from the ring's edge at `from` by `step`: whether the changed
// pixels there hold a band at least two pixels wide of one colour that stands
// out 3:1 from what those pixels showed without the focus and from the
// pixels on either side of the band.
bool BandFrom(const QImage& focused, const QImage& plain, QPoint from, QPoint step)
{
    QStringList path;  // what was crossed, for the failure's message
    for (QPoint q = from - step; focused.rect().contains(q) && path.size() < 10; q += step)
        path << QString::asprintf("%06x/%06x", focused.pixel(q) & 0xffffff, plain.pixel(q) & 0xffffff);
    QPoint p = from;
    while (focused.rect().contains(p) && focused.pixel(p) == plain.pixel(p))
        p += step;
    while (focused.rect().contains(p) && focused.pixel(p) != plain.pixel(p)) {
        const QRgb color = focused.pixel(p);
        const QPoint start = p;
        int width = 0;
        bool standsOut = true;
        for (; focused.rect().contains(p) && focused.pixel(p) == color && plain.pixel(p) != color; p += step, ++width)
            standsOut = standsOut && Contrast(color, plain.pixel(p)) >= 3.0;
        const QPoint before = start - step;
        const bool apart = (!focused.rect().contains(before) || Contrast(color, focused.pixel(before)) >= 3.0) &&
                           (!focused.rect().contains(p) || Contrast(color, focused.pixel(p)) >= 3.0);
        if (width >= 2 && standsOut && apart)
            return true;
    }
    qWarning().noquote() << "focused/plain from" << from << "on:" << path.join(' ');
    return false;
}

}  // namespace

void FocusVisibleTest::init()
{
    fixture = std::make_unique<Fixture>(Fixture::Drives::System, [](Fixture&) {
        for (const char* name : {"f1.jpg", "f2.jpg", "f3.jpg"})
            WriteFile(name, "x");
    });
}

void FocusVisibleTest::theFocusedControlShowsARing_data()
{
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("currentEntry");  // lists: whether an entry is the focused one
    QTest::newRow("pattern, half covered by the edit below") << false << "Маска:" << false;
    QTest::newRow("first number") << false << "Первое значение:" << false;
    QTest::newRow("Переименовать") << false << "Переименовать" << false;
    QTest::newRow("check box") << false << "Копировать" << false;
    QTest::newRow("job list, no entry focused") << false << "Список файлов" << false;
    QTest::newRow("job list, on a selected entry") << false << "Список файлов" << true;
    QTest::newRow("file list") << true << "Файлы" << true;
    QTest::newRow("folder list") << true << "Папки" << true;
    QTest::newRow("drive box") << true << "Диск" << false;
    QTest::newRow("Добавить в список") << true << "Добавить в список" << false;
}

void FocusVisibleTest::theFocusedControlShowsARing()
{
    QFETCH(bool, picker);
    QFETCH(QString, control);
    QFETCH(bool, currentEntry);
    QVERIFY(TheJob().Add(fixture->Dir().toStdString(), {"f1.jpg", "f2.jpg", "f3.jpg"}));
    QWidget* window = Form1;
    if (picker) {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        window = Form2;
    }
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* target = ControlNamed(window, control);
    QVERIFY2(target, qPrintable(control));
    if (auto* list = qobject_cast<TCustomListBox*>(target); list && currentEntry) {
        list->SetItemIndex(1);
        list->SetSelected(1, true);
    } else if (list) {
        list->SetItemIndex(-1);
    }

    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const QImage plain = Drawn(window);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const QImage focused = Drawn(window);
    const auto keep = [&] {
        plain.save(QDir::temp().filePath("focus-plain.png"));
        focused.save(QDir::temp().filePath("focus-focused.png"));
        return qPrintable(control + ": the two drawings are in " + QDir::tempPath() + " as focus-*.png");
    };

    // Once, and on the control: nothing changes outside it.
    int count = 0;
    const QRect changed = Changed(plain, focused, &count);
    const QRect place(target->mapTo(window, QPoint(0, 0)), target->size());
    QVERIFY2(count > 0, keep());
    QVERIFY2(place.contains(changed), keep());
    // In a list the ring is on the focused row, or on the first where none
    // is; the list's border beside it may change colour, nothing else in it.
    QRect ring = changed;
    if (auto* list = qobject_cast<TCustomListBox*>(target)) {
        const QPoint viewport = list->viewport()->mapTo(window, QPoint(0, 0));
        const QRect row = list->ItemRect(currentEntry ? 1 : 0).translated(viewport);
        const QRect inside(viewport, list->viewport()->size());
        ring = Changed(plain.copy(inside), focused.copy(inside), &count).translated(viewport);
        QVERIFY2(row.contains(ring), keep());
    }

    // Two pixels or more on each side, at its middle, standing out 3:1 from
    // what was there and from what lies beside it.
    const QPoint middle = ring.center();
    QVERIFY2(BandFrom(focused, plain, {middle.x(), ring.top()}, {0, 1}), keep());
    QVERIFY2(BandFrom(focused, plain, {middle.x(), ring.bottom()}, {0, -1}), keep());
    QVERIFY2(BandFrom(focused, plain, {ring.left(), middle.y()}, {1, 0}), keep());
    QVERIFY2(BandFrom(focused, plain, {ring.right(), middle.y()}, {-1, 0}), keep());
}

void FocusVisibleTest::theRingLeavesWithTheFocus_data()
{
    QTest::addColumn<bool>("fromPicker");
    QTest::addColumn<QString>("from");  // a list, which has the focus first
    QTest::addColumn<bool>("click");    // the focus moves by a click on the pattern, else by Tab
    QTest::newRow("job list, click on the pattern") << false << "Список файлов" << true;
    QTest::newRow("job list, Tab") << false << "Список файлов" << false;
    QTest::newRow("folder list, the main window activated") << true << "Папки" << true;
    QTest::newRow("file list, the main window activated") << true << "Файлы" << true;
}

// What the screen shows of a list once the focus has left it is what the list
// draws without the focus: no ring stays behind on the screen, in the list's
// rows or its border, whichever way the focus went.
void FocusVisibleTest::theRingLeavesWithTheFocus()
{
    QFETCH(bool, fromPicker);
    QFETCH(QString, from);
    QFETCH(bool, click);
    QVERIFY(TheJob().Add(fixture->Dir().toStdString(), {"f1.jpg", "f2.jpg", "f3.jpg"}));
    QWidget* window = Form1;
    if (fromPicker) {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        window = Form2;
    }
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* list = qobject_cast<TCustomListBox*>(ControlNamed(window, from));
    QVERIFY2(list, qPrintable(from));
    if (list->Count() > 1)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(1).center());
    list->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QTest::qWait(50);

    if (fromPicker) {
        QApplication::setActiveWindow(Form1);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    if (click)
        QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    else
        QTest::keyClick(list, Qt::Key_Tab);
    QTRY_VERIFY(!list->hasFocus());
    QTest::qWait(50);

    // The screen holds what was last painted; a fresh drawing is what the
    // list would show now.
    const QRect place(list->mapTo(window, QPoint(0, 0)), list->size());
    const QImage shown = window->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(place);
    const QImage fresh = Drawn(window).copy(place);
    int count = 0;
    Changed(shown, fresh, &count);
    if (count != 0) {
        shown.save(QDir::temp().filePath("ring-shown.png"));
        fresh.save(QDir::temp().filePath("ring-fresh.png"));
    }
    QVERIFY2(count == 0, qPrintable(QString::number(count) + " pixels of a ring stay on the screen; see ring-*.png in " +
                                    QDir::tempPath()));
}

QTEST_MAIN(FocusVisibleTest)
#include "tst_focus_visible.moc"
