// Moraven speaks Russian, its own language, and English to everyone else: the
// environment chooses, every text fits its control in either language at the
// designed sizes, and nothing stored changes with the language.
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "engine/messages_language.h"
#include "platform/bitbtn.h"
#include "run/job_owner.h"
#include "ren/language.h"
#include "ren/ren.h"
#include "renaming/wording.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <map>

// Runs Qt Test cases on how the interface language is picked and what the windows, boxes and saved
// settings look like in each. Cases that need a language call Speak before they build a Fixture,
// so the forms come up in it. Misfits measures every visible control of a window, while
// LookAtNextBox queues a look at a message box whose opening call blocks. The chosen language
// outlives a test, so cleanup puts Russian back. The declaration below lets a Language travel
// through a data column.
Q_DECLARE_METATYPE(Language)

namespace {

// The result is UseLanguage's alone. The toolkit call takes no language, so it has to come after
// the switch to pick up the one just chosen.
bool Speak(Language language)
{
    const bool ok = UseLanguage(language);
    InstallLanguageInToolkit();
    return ok;
}

// Falls back to the class name, so that a misfit in an unnamed control can still be traced.
QString Named(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Where a control's text needs more room than the control gives it: one line
// for each, "c2 «Keep extensions»: 96×13 in 80×13".
QStringList Misfits(const QWidget* window)
{
    QStringList misfits;
    // An exact fit passes; being over in either direction is enough to report, so 96 wide in 80 is
    // a misfit even when the heights agree.
    const auto check = [&](const QWidget* w, const QString& text, QSize need, QSize room) {
        if (need.width() > room.width() || need.height() > room.height())
            misfits << QStringLiteral("%1 «%2»: %3×%4 in %5×%6")
                           .arg(Named(w), text)
                           .arg(need.width())
                           .arg(need.height())
                           .arg(room.width())
                           .arg(room.height());
    };
    // The search is recursive, so controls inside panels and group boxes are measured too; the
    // window itself is not among them.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A control kept out of sight beneath the window's edge shows nothing.
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        // isVisibleTo() answers as if the window were shown, so a form need not be on the screen
        // to be measured. The rectangle must lie wholly inside the window for the control to
        // count.
        if (!w->isVisibleTo(window) || !window->rect().contains(place))
            continue;
        const QFontMetrics fm(w->font());
        const auto textSize = [&fm](const QString& text) { return QSize(fm.horizontalAdvance(text), fm.height()); };
        // Where the style draws a button's or a check box's caption.
        const auto captionRoom = [w](QStyle::SubElement element, const QString& text) {
            // The style works from the control's own rectangle, state and font, which initFrom()
            // copies; without it the returned caption area would not belong to this control.
            QStyleOptionButton option;
            option.initFrom(w);
            option.text = text;
            return w->style()->subElementRect(element, &option, w).size();
        };
        // Asked before QPushButton, so that a button which is both is measured by its own
        // ContentSize and not by its bare caption.
        if (auto* bit = qobject_cast<const TBitBtn*>(w)) {
            check(bit, bit->text(), bit->ContentSize(), captionRoom(QStyle::SE_PushButtonContents, bit->text()));
        } else if (auto* button = qobject_cast<const QPushButton*>(w)) {
            check(button, button->text(), textSize(button->text()),
                  captionRoom(QStyle::SE_PushButtonContents, button->text()));
        } else if (auto* box = qobject_cast<const QCheckBox*>(w)) {
            check(box, box->text(), textSize(box->text()), captionRoom(QStyle::SE_CheckBoxContents, box->text()));
        } else if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) {
            // A wrapping label grows to its text within its layout; only
            // the fixed one-line captions have a designed width.
            if (!label->wordWrap())
                check(label, label->text(), textSize(label->text()), label->contentsRect().size());
        }
    }
    return misfits;
}

// Shows the next box for real and hands it to `look` before pressing its
// Escape button.
void LookAtNextBox(const std::function<void(QMessageBox*)>& look)
{
    // The timer fires in the box's own event loop, so this must be called before the box is
    // opened. `look` is copied, but whatever it captures by reference must live until then.
    QTimer::singleShot(0, [look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        look(box);
        // A failed check inside `look` leaves only `look`, so this line still runs and ends the
        // modal loop; otherwise the test would hang.
        box->reject();
    });
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void followsTheEnvironment_data();
    void followsTheEnvironment();
    void fillsValuesAndCounts_data();
    void fillsValuesAndCounts();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void theWindowsAndBoxesSpeakIt();
    void settingsDoNotChangeWithTheLanguage();
};

// Qt Test calls this after every data row, failed ones included, so no row inherits English from
// the one before.
void LanguageTest::cleanup()
{
    QVERIFY(Speak(Language::Russian));
}

void LanguageTest::followsTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");  // NAME=value, in any order
    QTest::addColumn<Language>("language");
    QTest::newRow("nothing set") << QStringList{} << Language::Russian;
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << Language::Russian;
    // C and POSIX name no language and give Russian, yet they count as set: LC_ALL=POSIX stops the
    // search, and LANG's English is never reached.
    QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX", "LANG=en_US.UTF-8"} << Language::Russian;
    QTest::newRow("Russian") << QStringList{"LANG=ru_RU.UTF-8"} << Language::Russian;
    QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"} << Language::English;
    QTest::newRow("German: English") << QStringList{"LANG=de_DE.UTF-8"} << Language::English;
    QTest::newRow("empty ones skipped") << QStringList{"LANGUAGE=", "LC_ALL=", "LANG=en_GB"} << Language::English;
    QTest::newRow("LANGUAGE's first entry") << QStringList{"LANGUAGE=ru:en", "LANG=en_US.UTF-8"} << Language::Russian;
    // This row and the next two set a pair of variables that disagree, so only the right
    // precedence gives the expected language: LANGUAGE, LC_ALL, LC_MESSAGES, then LANG.
    QTest::newRow("LANGUAGE over LC_ALL") << QStringList{"LANGUAGE=en", "LC_ALL=ru_RU.UTF-8"} << Language::English;
    QTest::newRow("LC_ALL over LC_MESSAGES") << QStringList{"LC_ALL=ru_UA", "LC_MESSAGES=fr_FR"} << Language::Russian;
    QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LC_MESSAGES=en_US", "LANG=ru_RU.UTF-8"} << Language::English;
    QTest::newRow("a modifier") << QStringList{"LANG=ru_RU@euro"} << Language::Russian;
}

void LanguageTest::followsTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(Language, language);
    std::map<std::string, std::string> values;
    for (const QString& setting : environment)
        values[setting.section('=', 0, 0).toStdString()] = setting.section('=', 1).toStdString();
    // Stands in for getenv, leaving the real environment alone: null for an unset name, an empty
    // string for a setting like "LC_ALL=". The pointers lead into `values`, which outlives the
    // call.
    const std::string asked = MessagesLanguage([&](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    });
    QCOMPARE(LanguageFor(asked), language);
}

void LanguageTest::fillsValuesAndCounts_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const std::string& made, const char* expected) {
        QTest::newRow(name) << QString::fromStdString(made) << QString::fromUtf8(expected);
    };
    row("values where they stand", Filled("%2 after %1", {"a", "b"}), "b after a");
    // Values go in by a single pass: the "%2" that came in for %1 is not filled again with "x".
    row("a value holding a slot stays", Filled("%1 and %2", {"%2", "x"}), "%2 and x");
    row("no value for a slot", Filled("%1 %3 100%", {"a"}), "a %3 100%");
    // No language is switched between these rows, so the forms passed in decide the counting rule.
    // With three forms 21 counts like 1, and 12 takes the last form although it ends in 2; with
    // two forms 21 is plural.
    row("Russian one", CountOf(21, "файл|файла|файлов"), "21 файл");
    row("Russian few", CountOf(3, "файл|файла|файлов"), "3 файла");
    row("Russian many", CountOf(12, "файл|файла|файлов"), "12 файлов");
    row("Russian none", CountOf(0, "файл|файла|файлов"), "0 файлов");
    row("English one", CountOf(1, "file|files"), "1 file");
    row("English many", CountOf(21, "file|files"), "21 files");
    row("English none", CountOf(0, "file|files"), "0 files");
}

void LanguageTest::fillsValuesAndCounts()
{
    QFETCH(QString, made);
    QFETCH(QString, expected);
    QCOMPARE(made, expected);
}

void LanguageTest::everyTextFitsItsControl_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Russian") << Language::Russian;
    QTest::newRow("English") << Language::English;
}

void LanguageTest::everyTextFitsItsControl()
{
    QFETCH(Language, language);
    QVERIFY(Speak(language));
    Fixture fixture;
    // Taken before measuring and compared afterwards, so a text cannot pass by making its window
    // grow.
    const QSize form1 = Form1->size(), form2 = Form2->size();
    QCOMPARE(Misfits(Form1), QStringList());
    QCOMPARE(Misfits(Form2), QStringList());
    QCOMPARE(Form1->size(), form1);
    QCOMPARE(Form2->size(), form2);

    // The preview lays itself out around its texts.
    Form1->List1->Add("a.png");
    // trigger() returns with the preview still open, so it can be examined straight away, without
    // LookAtNextBox.
    Form1->N2->trigger();
    auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(preview);
    QCOMPARE(Misfits(preview), QStringList());
    preview->close();

    // A question box and the "ErRoR" box, shown for real: their buttons hold
    // their texts, and each box stays on the screen.
    Application->SetAnswerer({});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The empty string makes the plain question under "Moraven", the other one the "ErRoR" box. Tr
    // runs after Speak, so the long text is in the language under test.
    for (const std::string& okDoes : {std::string(), Tr("Run", "Пропустить этот файл и продолжить")}) {
        bool looked = false;
        LookAtNextBox([&](QMessageBox* box) {
            QCOMPARE(Misfits(box), QStringList());
            QVERIFY(screen.contains(box->frameGeometry()));
            looked = true;
        });
        Application->MessageBox(Tr("Run", "Всё равно переименовать?"), okDoes.empty() ? "Moraven" : "ErRoR",
                                MB_OKCANCEL, okDoes);
        // A check that fails in the callback leaves only the callback. `looked` then stays false
        // and stops the test here, as it does when no box appeared.
        QVERIFY(looked);
    }
}

void LanguageTest::theWindowsAndBoxesSpeakIt()
{
    QVERIFY(Speak(Language::English));
    Fixture fixture;
    QCOMPARE(Form1->Button2->text(), QStringLiteral("Rename"));
    QCOMPARE(Form1->c4->text(), QStringLiteral("Overwrite"));
    QCOMPARE(Form2->BitBtn1->text(), QStringLiteral("Add to list"));
    QCOMPARE(Form1->List1->accessibleName(), QStringLiteral("File list"));
    QCOMPARE(Form1->Label3->text(), QStringLiteral("Framerate"));

    // A run refused for each entry tells why in English; the box's own
    // buttons follow.
    Form1->Edit1->SetText("shot####");
    Form1->Edit2->SetText("1");
    // Kept, so that nothing is asked before the run meets the missing file.
    Form1->c2->SetChecked(true);
    // The name goes into the job without a file being made for it, which is what makes the run
    // fail on it.
    QVERIFY(TheJob().Add(Form2->Folder(), {"missing.png"}));
    // Cancel ends the run at the first refusal, hence exactly one box below.
    fixture.answer = IDCANCEL;
    Form1->Button2->click();
    QCOMPARE(fixture.boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(fixture.boxes[0].text),
             QStringLiteral("Can't rename file missing.png! ::]\nNo such file or folder.\n\n"
                            "OK skips this file and goes on, Cancel stops the run."));
    QCOMPARE(fixture.boxes[0].caption, std::string("ErRoR"));

    Application->SetAnswerer({});
    QString cancel;
    // If no box is seen, `cancel` stays empty and the comparison below fails.
    LookAtNextBox([&](QMessageBox* box) { cancel = box->button(QMessageBox::Cancel)->text(); });
    Application->MessageBox("?", "Moraven", MB_OKCANCEL);
    QCOMPARE(cancel, QStringLiteral("Cancel"));
}

void LanguageTest::settingsDoNotChangeWithTheLanguage()
{
    // The same settings saved by an English and by a Russian Moraven.
    QByteArray saved[2];
    // A fresh Fixture for each language keeps the second save from starting with the first one's
    // settings.
    for (const Language language : {Language::English, Language::Russian}) {
        QVERIFY(Speak(language));
        Fixture fixture;
        Form1->Edit1->SetText("shot####");
        Form1->c3->SetChecked(true);
        Form1->c4->SetChecked(true);
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        QFile ini(fixture.Dir() + "/config/moraven/renamer.ini");
        QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(ini.fileName()));
        // Each start has a folder of its own, which the picker's folder names.
        saved[language == Language::Russian] = ini.readAll().replace(fixture.Dir().toUtf8(), "<folder>");
    }
    // Guards the comparison below, which two files lacking the settings would pass as well.
    QVERIFY(saved[0].contains("shot####"));
    QCOMPARE(saved[0], saved[1]);
}

// QTEST_MAIN creates the QApplication that the windows and boxes need. The .moc include has to
// follow because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
