// Frames in the order they were taken: "Числа по значению" in the file list's
// menu, the preview of a run ("Предпросмотр", F3 in the job list), and the one
// question before a run that would scramble the clip, outgrow the pattern or
// leave the files without their extensions.
#include "support/files.h"
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "ren/preview.h"
#include "ren/ren.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QAccessible>
#include <QTest>
#include <algorithm>
#include <memory>

using Names = std::vector<std::string>;

namespace {

// A capture tool's unpadded counter, and a file the pattern will meet.
const Names kCapture = {"shot_1.png", "shot_10.png", "shot_2.png", "shot_4.png", "f8.png", "cover.png"};

Names FileList()
{
    Names names;
    for (int i = 0; i < Form2->File1->Count(); ++i)
        names.push_back(Form2->File1->Item(i));
    return names;
}

void Type(TEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Selects the files of the file list whose names start with prefix and adds them.
void AddFromPicker(const std::string& prefix)
{
    for (int i = 0; i < Form2->File1->Count(); ++i)
        if (Form2->File1->Item(i).starts_with(prefix))
            Form2->File1->SetSelected(i, true);
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    Form2->File1->ClearSelection();
}

QPushButton* ButtonOf(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// F3 with the focus in the job list, as a keyboard user opens the preview:
// the dialog once the focus is in it, or nullptr.
QDialog* PreviewByKey()
{
    QApplication::setActiveWindow(Form1);
    if (!QTest::qWaitForWindowActive(Form1))
        return nullptr;
    Form1->List1->setFocus();
    QTest::keyClick(Form1->List1, Qt::Key_F3);
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const bool focused = dialog && QTest::qWaitFor([dialog] {
        return QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog;
    });
    return focused ? dialog : nullptr;
}

// The dialog's one text: a screen reader reads it as the dialog opens.
QString SummaryOf(QWidget* dialog)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    return labels.size() == 1 ? labels[0]->text() : "<no summary>";
}

QStringList Column(QTableView* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

}  // namespace

class FrameOrderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { fixture.reset(); }

    void numbersByValueOrderBothLists();
    void previewSummarisesWhatTheRunWouldMeet();
    void previewByKeyboard();
    void questionBeforeAScrambledOrOverflowingRun_data();
    void questionBeforeAScrambledOrOverflowingRun();
    void questionBeforeARunThatLosesExtensions_data();
    void questionBeforeARunThatLosesExtensions();

private:
    std::unique_ptr<Fixture> fixture;
};

void FrameOrderTest::init()
{
    fixture = std::make_unique<Fixture>(Fixture::Drives::System, [](Fixture&) {
        for (const std::string& name : kCapture)
            WriteFile(name, name);
    });
    Form1->Show();
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void FrameOrderTest::numbersByValueOrderBothLists()
{
    QCOMPARE(Form2->N4->text(), QStringLiteral("Числа по значению"));
    QVERIFY(Form2->N4->isCheckable());
    QVERIFY(!Form2->N4->isChecked());
    QVERIFY(Form2->PopupMenu1->actions().contains(Form2->N4));
    // Byte by byte, without regard to case, as the file list always ordered names.
    QCOMPARE(FileList(), (Names{"cover.png", "f8.png", "shot_1.png", "shot_10.png", "shot_2.png", "shot_4.png"}));
    QTest::mouseClick(Form1->c5, Qt::LeftButton);
    AddFromPicker("shot_");
    Form1->List1->SetSelected(0, true);

    Form2->N4->trigger();
    QVERIFY(Form2->N4->isChecked());
    QCOMPARE(FileList(), (Names{"cover.png", "f8.png", "shot_1.png", "shot_2.png", "shot_4.png", "shot_10.png"}));
    // The sorted job list follows, its selection lost as on any re-sort.
    QCOMPARE(Form1->List1->Items(), (Names{"shot_1.png", "shot_2.png", "shot_4.png", "shot_10.png"}));
    QCOMPARE(Form1->List1->SelCount(), 0);
    // Added entries take their place by value.
    WriteFile("shot_3.png", "");
    Form2->N2->trigger();
    AddFromPicker("shot_3");
    QCOMPARE(Form1->List1->Items(), (Names{"shot_1.png", "shot_2.png", "shot_3.png", "shot_4.png", "shot_10.png"}));

    // Unsorted, the job list keeps the order it has, whatever the menu says.
    QTest::mouseClick(Form1->c5, Qt::LeftButton);
    Form2->N4->trigger();
    QVERIFY(!Form2->N4->isChecked());
    QCOMPARE(FileList(), (Names{"cover.png", "f8.png", "shot_1.png", "shot_10.png", "shot_2.png", "shot_3.png", "shot_4.png"}));
    QCOMPARE(Form1->List1->Items(), (Names{"shot_1.png", "shot_2.png", "shot_3.png", "shot_4.png", "shot_10.png"}));
    QVERIFY(fixture->boxes.empty());
}

void FrameOrderTest::previewSummarisesWhatTheRunWouldMeet()
{
    AddFromPicker("shot_");
    Type(Form1->Edit1, "f#");
    Type(Form1->Edit2, "7");
    QTest::mouseClick(Form1->c2, Qt::LeftButton);

    Form1->N2->trigger();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Предпросмотр"));
    QCOMPARE(SummaryOf(dialog),
             QStringLiteral("В списке 4 файла.\n"
                            "Пропуски в номерах: 3, 5–9; не хватает 6 номеров. Команда для ffmpeg оборвёт ролик на "
                            "первом пропуске; «Собрать ролик» держит на месте пропуска кадр перед ним.\n"
                            "Номера идут не по порядку: «shot_2.png» стоит после «shot_10.png». Кадры лягут в ролик "
                            "вперемешку.\n"
                            "Новые имена шире маски «f#»: у 1 записи номер длиннее 1 знака, старшие цифры пропадут, и "
                            "имена повторят начало ряда.\n"
                            "Уже есть в папке: 1 новое имя (f8.png); переименование их не тронет и скажет об ошибке."));
    auto* table = dialog->findChild<QTableView*>();
    QCOMPARE(Column(table, 0), QStringList({"shot_1.png", "shot_10.png", "shot_2.png", "shot_4.png"}));
    QCOMPARE(Column(table, 1), QStringList({"f7.png", "f8.png", "f9.png", "f0.png"}));

    // One click puts the numbers in order: both lists by value, the job list sorted.
    QPushButton* natural = ButtonOf(dialog, "Числа по значению");
    QVERIFY(natural && natural->isEnabled());
    QTest::mouseClick(natural, Qt::LeftButton);
    QVERIFY(Form2->N4->isChecked());
    QVERIFY(Form1->c5->Checked());
    QCOMPARE(Form1->List1->Items(), (Names{"shot_1.png", "shot_2.png", "shot_4.png", "shot_10.png"}));
    QCOMPARE(Column(table, 0), QStringList({"shot_1.png", "shot_2.png", "shot_4.png", "shot_10.png"}));
    QVERIFY(SummaryOf(dialog).contains("\nНомера идут по порядку.\n"));
    QVERIFY(!natural->isEnabled());

    // A copy replaces only with "Переписать" ticked, and says which it does;
    // a pattern without '#' names nothing.
    QTest::mouseClick(ButtonOf(dialog, "Закрыть"), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QTest::mouseClick(Form1->c3, Qt::LeftButton);
    Form1->N2->trigger();
    dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(SummaryOf(dialog).endsWith(
        "Уже есть в папке: 1 новое имя (f8.png); копирование их не тронет и скажет об ошибке."));
    dialog->close();
    QTest::mouseClick(Form1->c4, Qt::LeftButton);
    Form1->N2->trigger();
    dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(SummaryOf(dialog).endsWith("Уже есть в папке: 1 новое имя (f8.png); копия заменит эти файлы."));
    dialog->close();
    Type(Form1->Edit1, "f");
    Form1->N2->trigger();
    dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(SummaryOf(dialog).endsWith("\nВ маске нет ни одного #: переименование не начнётся."));
    QCOMPARE(Column(dialog->findChild<QTableView*>(), 1), QStringList({"", "", "", ""}));
    dialog->close();
    QVERIFY(fixture->boxes.empty());
}

void FrameOrderTest::previewByKeyboard()
{
    AddFromPicker("shot_");
    Type(Form1->Edit1, "r##");
    Type(Form1->Edit2, "1");
    // F3 acts while the job list has the focus, as the menu's other keys do.
    Form1->Edit1->setFocus();
    QVERIFY(!QApplication::activeModalWidget());
    QTest::keyClick(Form1->Edit1, Qt::Key_F3);
    QVERIFY(!QApplication::activeModalWidget());
    QDialog* dialog = PreviewByKey();
    QVERIFY(dialog);
    // The focus lands on the first file, which a screen reader reads with its new name.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(dialog->findChild<QTableView*>())->focusChild();
    QVERIFY(first);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("shot_1.png"));

    // Esc closes it, and so does Enter on "Закрыть"; nothing is renamed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!QApplication::activeModalWidget());
    dialog = PreviewByKey();
    QVERIFY(dialog);
    ButtonOf(dialog, "Закрыть")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Form1->List1->Items(), (Names{"shot_1.png", "shot_10.png", "shot_2.png", "shot_4.png"}));

    // Tab reaches every button, each with a name a screen reader reads; Enter
    // starts the run, which asks nothing more: the findings were in view.
    dialog = PreviewByKey();
    QVERIFY(dialog);
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Предпросмотр"));
    QStringList reached;
    for (int i = 0; i < 5; ++i) {
        QWidget* focus = QApplication::focusWidget();
        reached << (focus->accessibleName().isEmpty() ? focus->property("text").toString() : focus->accessibleName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(reached, QStringList({"Файлы и новые имена", "Числа по значению", "Собрать ролик", "Переименовать", "Закрыть"}));
    QWidget* table = dialog->findChild<QTableView*>();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(fixture->boxes.empty());
    QCOMPARE(Form1->List1->Items(), (Names{"r01", "r02", "r03", "r04"}));
    QCOMPARE(ReadFile("r02"), std::string("shot_10.png"));
}

void FrameOrderTest::questionBeforeAScrambledOrOverflowingRun_data()
{
    QTest::addColumn<QString>("added");   // files added from the picker, by prefix
    QTest::addColumn<bool>("byValue");    // "Числа по значению" and "Сортировать" first
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("asked");   // the start of the question; empty for none
    QTest::newRow("scrambled") << "shot_" << false << "r##"
                               << "Номера идут не по порядку: «shot_2.png» стоит после «shot_10.png». Кадры лягут в ролик вперемешку.\n\n"
                                  "По номерам их расставят «Числа по значению» в меню списка «Файлы» окна «Выбор файлов» и «Сортировать» в главном окне.";
    QTest::newRow("in order by value") << "shot_" << true << "r##" << "";
    QTest::newRow("no numbers in the names") << "cover" << false << "r#" << "";
    QTest::newRow("outgrowing the pattern") << "shot_" << true << "r#"
                                            << "Новые имена шире маски «r#»: у 1 записи номер длиннее 1 знака";
}

void FrameOrderTest::questionBeforeAScrambledOrOverflowingRun()
{
    QFETCH(QString, added);
    QFETCH(bool, byValue);
    QFETCH(QString, pattern);
    QFETCH(QString, asked);
    // The two orderings the question points to are where it says; the
    // picker is shut, so its list is found by its name alone.
    const QList<QWidget*> pickerControls = Form2->findChildren<QWidget*>();
    const auto fileListAt = std::ranges::find_if(pickerControls, [](QWidget* w) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        return iface && iface->text(QAccessible::Name) == "Файлы";
    });
    QVERIFY(fileListAt != pickerControls.end() && Form2->windowTitle() == "Выбор файлов");
    QWidget* fileList = *fileListAt;
    QVERIFY(std::ranges::any_of(fileList->findChildren<QMenu*>(), [](const QMenu* menu) {
        return std::ranges::any_of(menu->actions(), [](const QAction* a) { return a->text() == "Числа по значению"; });
    }));
    QVERIFY(ControlNamed(Form1, "Сортировать"));
    if (byValue) {
        Form2->N4->trigger();
        QTest::mouseClick(Form1->c5, Qt::LeftButton);
    }
    // Kept, so that only the order and the pattern's width are asked about.
    if (asked.isEmpty())
        QTest::mouseClick(Form1->c2, Qt::LeftButton);
    AddFromPicker(added.toStdString());
    Type(Form1->Edit1, pattern.toUtf8().constData());
    Type(Form1->Edit2, "7");
    const Names before = Form1->List1->Items();

    // Cancel leaves everything as it was; OK runs as a run always did.
    fixture->answer = IDCANCEL;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    if (asked.isEmpty()) {
        QVERIFY(fixture->boxes.empty());
        QVERIFY(Form1->List1->Items() != before);
        return;
    }
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(fixture->boxes[0].kind, BoxRequest::Question);
    QCOMPARE(fixture->boxes[0].caption, std::string("Moraven"));
    const QString text = QString::fromStdString(fixture->boxes[0].text);
    QVERIFY2(text.startsWith(asked), qPrintable(text));
    QVERIFY(text.endsWith("Всё равно переименовать?"));
    QCOMPARE(Form1->List1->Items(), before);
    QVERIFY(Form1->Button2->isEnabled());
    for (const std::string& name : before)
        QCOMPARE(ReadFile(name), name);

    fixture->answer = IDOK;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(fixture->boxes.size(), size_t(2));
    QCOMPARE(fixture->boxes[1].text, fixture->boxes[0].text);
    QCOMPARE(ReadFile(pattern == "r#" ? "r7" : "r07"), before[0]);
}

void FrameOrderTest::questionBeforeARunThatLosesExtensions_data()
{
    QTest::addColumn<QString>("added");        // files added from the picker, by prefix
    QTest::addColumn<bool>("keep");            // "Хранить расширения"
    QTest::addColumn<bool>("answeredBefore");  // the question was put and answered OK in an earlier run
    QTest::addColumn<QString>("asked");        // the question's text before its last line; empty for none
    const QString lost = "Расширение пропадёт у 4 записей: «shot_1.png» станет «r07». Программы перестанут узнавать "
                         "картинки в файлах без расширения. Чтобы расширения остались, отметьте «Хранить расширения».";
    QTest::newRow("extensions lost") << "shot_" << false << false << lost;
    QTest::newRow("none to lose") << "take" << false << false << "";
    QTest::newRow("option ticked") << "shot_" << true << false << "";
    QTest::newRow("answered once already") << "shot_" << false << true << "";
}

void FrameOrderTest::questionBeforeARunThatLosesExtensions()
{
    QFETCH(QString, added);
    QFETCH(bool, keep);
    QFETCH(bool, answeredBefore);
    QFETCH(QString, asked);
    for (const char* name : {"take1", "take2", "pic_1.jpg"})
        WriteFile(name, name);
    Form2->N2->trigger();
    // In order by their numbers: the question is about extensions alone.
    Form2->N4->trigger();
    QTest::mouseClick(Form1->c5, Qt::LeftButton);
    if (keep)
        QTest::mouseClick(Form1->c2, Qt::LeftButton);
    Type(Form1->Edit1, "r##");
    Type(Form1->Edit2, "7");
    if (answeredBefore) {
        // "Чистить список" empties the list after that run.
        QTest::mouseClick(Form2->CheckBox1, Qt::LeftButton);
        AddFromPicker("pic_");
        fixture->answer = IDOK;
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QCOMPARE(fixture->boxes.size(), size_t(1));
        QVERIFY(fixture->boxes[0].text.starts_with("Расширение пропадёт у 1 записи: «pic_1.jpg» станет «r07»."));
        QCOMPARE(ReadFile("r07"), std::string("pic_1.jpg"));
        QVERIFY(Form1->List1->Items().empty());
        QTest::mouseClick(Form2->CheckBox1, Qt::LeftButton);
        fixture->boxes.clear();
        Type(Form1->Edit2, "20");
    }
    AddFromPicker(added.toStdString());
    const Names before = Form1->List1->Items();
    QVERIFY(!before.empty());

    fixture->answer = IDCANCEL;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    if (asked.isEmpty()) {
        QVERIFY(fixture->boxes.empty());
        QVERIFY(Form1->List1->Items() != before);
        return;
    }
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(fixture->boxes[0].kind, BoxRequest::Question);
    QCOMPARE(QString::fromStdString(fixture->boxes[0].text), asked + "\n\nВсё равно переименовать?");
    QCOMPARE(Form1->List1->Items(), before);
    for (const std::string& name : before)
        QCOMPARE(ReadFile(name), name);

    fixture->answer = IDOK;
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(fixture->boxes.size(), size_t(2));
    QCOMPARE(ReadFile("r07"), std::string("shot_1.png"));
}

QTEST_MAIN(FrameOrderTest)
#include "tst_frame_order.moc"
