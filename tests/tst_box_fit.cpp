// A message box fits the screen's work area: its sentences wrap whole, a name
// too wide for the box on its own is shortened in its middle, and a text too
// tall shows its first lines with the whole of it behind the details button.
// A screen reader gets the whole text either way.
#include "platform/box_fit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

class BoxFitTest : public QObject {
    Q_OBJECT
private slots:
    void fitsTheWorkArea_data();
    void fitsTheWorkArea();
};

namespace {

QString Repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The box's text as a user sees it: its one label with text in it.
QLabel* TextLabel(const QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            return label;
    return nullptr;
}

QAbstractButton* ButtonCaptioned(const QMessageBox& box, const QString& caption)
{
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        if (button->text().remove('&') == caption)
            return button;
    return nullptr;
}

// Whether the box lies within the work area, and its label is tall and wide
// enough for every line of its text as it wraps.
QByteArray Misfit(const QMessageBox& box, const QLabel& label)
{
    const QRect area = box.screen()->availableGeometry();
    if (box.width() > area.width() || box.height() > area.height())
        return QString("the box is %1×%2 in a work area of %3×%4")
            .arg(box.width()).arg(box.height()).arg(area.width()).arg(area.height()).toUtf8();
    if (label.heightForWidth(label.width()) > label.height())
        return QString("the text takes %1 px and its label is %2 px high")
            .arg(label.heightForWidth(label.width())).arg(label.height()).toUtf8();
    if (label.minimumSizeHint().width() > label.width())
        return QString("a piece of the text is %1 px wide and its label %2 px")
            .arg(label.minimumSizeHint().width()).arg(label.width()).toUtf8();
    return {};
}

}  // namespace

void BoxFitTest::fitsTheWorkArea_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shows");  // each of these is in the label as it stands
    QTest::addColumn<QStringList>("hides");  // none of these is
    QTest::addColumn<bool>("detailed");      // the whole text is behind the details button

    const QString question =
        "Номера идут не по порядку: «cap_2.png» стоит после «cap_12.png». Кадры лягут в ролик вперемешку.\n\n"
        "Новые имена шире маски «s#»: у 11 записей номер длиннее 1 знака, старшие цифры пропадут, "
        "и имена повторят начало ряда.\n\nВсё равно переименовать?";
    QTest::newRow("a question with its figures") << question << QStringList{question} << QStringList{} << false;

    const QString name = "frame_" + QString(150, '0') + "1.png";
    QTest::newRow("a sentence holding a name wider than the box")
        << "Не удалось переименовать «" + name + "»: файл занят другой программой."
        << QStringList{"Не удалось переименовать «frame_0000", "0001.png»: файл занят другой программой.", "…"}
        << QStringList{name} << false;

    // Wider than the box as a whole, but broken at its slashes and spaces.
    const QString command =
        "Команда скопирована в буфер обмена:\n\ncd '/home/user/Captures/Some Game (2024)/" +
        Repeated("session_2024-05-01/", 12) +
        "frames' && ffmpeg -framerate 30 -start_number 7 -f image2 -i 'shot%04d.png' -pix_fmt yuv420p 'shot.mp4'";
    QTest::newRow("a command with a long folder path") << command << QStringList{command} << QStringList{} << false;

    const QString folder = "capture_" + QString(140, 'x') + "_end";
    QTest::newRow("a command in a folder whose name alone is wider than the box")
        << "cd '/home/user/" + folder + "/frames' && ffmpeg -framerate 30 -start_number 7 -f image2 -i 'shot%04d.png' "
           "-pix_fmt yuv420p 'shot.mp4'"
        << QStringList{"cd '/home/user/capture_xxxx", "…",
                       "xxxx_end/frames' && ffmpeg -framerate 30 -start_number 7 -f image2 -i 'shot%04d.png' "
                       "-pix_fmt yuv420p 'shot.mp4'"}
        << QStringList{folder} << false;

    QStringList list{"Не добавлены в список:"};
    for (int i = 1; i <= 200; ++i)
        list << QString("frame_%1.png — не найден").arg(i);
    QTest::newRow("a list too tall for the screen")
        << list.join('\n') << QStringList{"Не добавлены в список:\nframe_1.png — не найден\n", "\n…"}
        << QStringList{"frame_200.png"} << true;

    QTest::newRow("one paragraph too tall for the screen")
        << Repeated("кадр 0001 пропал, ", 3000) + "конец." << QStringList{"кадр 0001 пропал, кадр 0001", "\n…"}
        << QStringList{"конец."} << true;
}

void BoxFitTest::fitsTheWorkArea()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    QFETCH(bool, detailed);

    QMessageBox box(QMessageBox::NoIcon, "Moraven", text, QMessageBox::Ok | QMessageBox::Cancel);
    FitBoxToScreen(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel* label = TextLabel(box);
    QVERIFY(label);

    for (const QString& piece : shows)
        QVERIFY2(label->text().contains(piece), qPrintable("«" + piece + "» is not in\n" + label->text()));
    for (const QString& piece : hides)
        QVERIFY2(!label->text().contains(piece), qPrintable("«" + piece + "» is in\n" + label->text()));
    const QByteArray misfit = Misfit(box, *label);
    QVERIFY2(misfit.isEmpty(), misfit);
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), text);
    QCOMPARE(box.detailedText(), detailed ? text : QString());

    if (detailed) {
        QAbstractButton* details = ButtonCaptioned(box, "Show Details...");
        QVERIFY(details);
        details->click();
        QTRY_VERIFY(ButtonCaptioned(box, "Hide Details..."));
        const QByteArray open = Misfit(box, *label);
        QVERIFY2(open.isEmpty(), "with the details open, " + open);
    }
}

QTEST_MAIN(BoxFitTest)
#include "tst_box_fit.moc"
