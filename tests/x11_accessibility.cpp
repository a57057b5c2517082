// The real program as a screen reader sees it over the desktop's accessibility
// bus: a session bus of the test's own, the bus launcher and registry it
// starts, and an assistive client (pyatspi) that reads the windows, selects
// the picker's files through the list's interface and adds them.
#include "support/files.h"
#include "support/real_window.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Drives a real program process through commands to an assistive client (press, select, list,
// tree, value) and judges it by the JSON that comes back. One bus is started before the first test
// and serves them all, while each test, and each data row, gets a new folder and a new program.
// The bus has to run before a program starts, and a program has to end before its folder is
// removed. What a command sets off may show later than its answer, so results are polled for until
// they appear.
class RealAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyControlIsNamedAsTheScreenShowsIt();
    void picksFilesThroughTheListAndAddsThem();
    void speaksTheDesktopsLanguage_data();
    void speaksTheDesktopsLanguage();

private:
    // Repeats the client's command until its answer satisfies the check.
    QJsonValue WaitFor(const QStringList& args, const std::function<bool(const QJsonValue&)>& check);
    // Presses the button and waits for the picker, by the title it shows in
    // the desktop's language, as the accessibility bus names it.
    void OpenPicker(const QString& button = "Moraven/Выбрать файло", const QString& picker = "Выбор файлов");

    std::unique_ptr<AccessibilityBus> bus_;
    // Members are destroyed in reverse order, so even without cleanup the program goes first, then
    // its folder, and the bus last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<RunningProgram> program_;
};

void RealAccessibilityTest::initTestCase()
{
    bus_ = std::make_unique<AccessibilityBus>();
    // A failure here keeps Qt Test from running any test function, so none of them has to check
    // the bus again.
    QVERIFY2(bus_->Running(), "no session bus: is dbus-daemon installed?");
}

void RealAccessibilityTest::cleanupTestCase()
{
    bus_.reset();
}

// The picker's folder: the program starts in it.
void RealAccessibilityTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    const QString dir = dir_->path();
    QVERIFY(QDir().mkpath(dir + "/config"));
    // Written out of sorted order, so a sorted list cannot come from creation order. The byte 0xFF
    // never occurs in valid UTF-8, so the path is joined as std::string: a QString would turn that
    // byte into U+FFFD and name another file.
    for (const char* name : {"b.jpg", "a2.jpg", "z\xff.jpg", "a1.jpg"})
        WriteFile((dir + "/").toStdString() + name, "x");
    program_ = std::make_unique<RunningProgram>(dir + "/config", dir);
    QVERIFY(!WaitForWindow("Moraven").isEmpty());
}

void RealAccessibilityTest::cleanup()
{
    // The program ends before its working folder and settings are taken away.
    program_.reset();
    // Emptied by byte paths first: QTemporaryDir removes files by QString names, which cannot hold
    // the 0xFF byte, and a folder with a file left in it cannot be removed.
    RemoveContents(dir_->path().toStdString());
    dir_.reset();
}

QJsonValue RealAccessibilityTest::WaitFor(const QStringList& args,
                                          const std::function<bool(const QJsonValue&)>& check)
{
    QJsonValue answer;
    // Asks at once, then pauses 200 ms after each refusal: 50 attempts give at least 10 seconds,
    // plus the time the client takes. When time runs out the last answer is returned all the same,
    // so the caller has to check it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        answer = Assistive(args);
        if (check(answer))
            break;
        QTest::qWait(200);
    }
    return answer;
}

// Finds the first window with exactly this title. An empty object means there is none, also when
// the answer is not an array, which lets callers poll with isEmpty().
static QJsonObject Window(const QJsonValue& tree, const QString& field)
{
    for (const QJsonValue& w : tree.toArray())
        if (w["window"].toString() == field)
            return w.toObject();
    return {};
}

void RealAccessibilityTest::OpenPicker(const QString& button, const QString& picker)
{
    // A failed check leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    QCOMPARE(Assistive({"press", button}), QJsonValue(true));
    QVERIFY(!Window(WaitFor({"tree"}, [&](const QJsonValue& t) { return !Window(t, picker).isEmpty(); }), picker)
                 .isEmpty());
}

void RealAccessibilityTest::everyControlIsNamedAsTheScreenShowsIt()
{
    OpenPicker();
    const QJsonValue tree =
        WaitFor({"tree"}, [](const QJsonValue& t) { return !Window(t, "Выбор файлов").isEmpty(); });
    const QJsonObject form1 = Window(tree, "Moraven"), form2 = Window(tree, "Выбор файлов");
    QVERIFY(!form1.isEmpty());
    // A field name read after every control is noise to a listener.
    const QRegularExpression fieldName("^(Form|Edit|Button|BitBtn|Label|List|Gauge|Shape|CheckBox|File|dir|drive|"
                                       "c[0-9]|Frmt|mint|sect|msect)[0-9]*$");
    // Keyed by "window/name", so of two controls with the same name in one window the later role
    // stays.
    QMap<QString, QString> seen;
    for (const QJsonObject& form : {form1, form2}) {
        QVERIFY2(!fieldName.match(form["description"].toString()).hasMatch(), qPrintable(form["window"].toString()));
        for (const QJsonValue& control : form["controls"].toArray()) {
            const QString name = control[0].toString(), role = control[1].toString();
            const QString description = control[2].toString();
            seen[form["window"].toString() + '/' + name] = role;
            QVERIFY2(!fieldName.match(description).hasMatch(), qPrintable(name + " described as " + description));
            // Only a filler may go without a name; any other role must have one, and not a field
            // name such as Edit2.
            if (role != "filler")
                QVERIFY2(!name.isEmpty() && !fieldName.match(name).hasMatch(), qPrintable(role + " reads " + name));
        }
    }
    const QMap<QString, QString> expected = {
        {"Moraven/Маска:", "text"},
        {"Moraven/Кадр:", "text"},
        {"Moraven/Результат", "text"},
        {"Moraven/Min", "text"},
        {"Moraven/Переименовать", "push button"},
        {"Moraven/Копировать", "check box"},
        {"Moraven/Список файлов", "table"},
        {"Moraven/Прогресс", "progress bar"},
        {"Выбор файлов/Файлы", "table"},
        {"Выбор файлов/Папки", "list"},
        {"Выбор файлов/Диск", "combo box"},
        {"Выбор файлов/Добавить в список", "push button"},
        {"Выбор файлов/Чистить список", "check box"},
    };
    // Controls beyond these may exist. One that is missing reads as an empty role and fails the
    // comparison.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(seen.value(it.key()), it.value());
    QCOMPARE(Assistive({"value", "Moraven/Прогресс"}), QJsonValue(QJsonArray({0, 0, 100})));
}

void RealAccessibilityTest::picksFilesThroughTheListAndAddsThem()
{
    OpenPicker();
    // The undecodable byte is heard as the replacement character U+FFFD.
    const QString notUtf8 = QString::fromUtf8("z\uFFFD.jpg");
    // The list may fill after the picker shows, so wait for the four files; the config folder
    // beside them is not counted.
    const QJsonValue files = WaitFor({"list", "Выбор файлов/Файлы"}, [](const QJsonValue& l) { return l["count"] == 4; });
    QCOMPARE(files["rows"].toInt(), 4);
    QCOMPARE(files["items"], QJsonValue(QJsonArray({QJsonArray({"a1.jpg", "list item", false}),
                                                    QJsonArray({"a2.jpg", "list item", false}),
                                                    QJsonArray({"b.jpg", "list item", false}),
                                                    QJsonArray({notUtf8, "list item", false})})));

    // Rows count from 0: 3 is the undecodable name, 1 is a2.jpg. The second select must add to the
    // first, so both rows read true afterwards and b.jpg between them stays false.
    QCOMPARE(Assistive({"select", "Выбор файлов/Файлы", "3"}), QJsonValue(true));
    QCOMPARE(Assistive({"select", "Выбор файлов/Файлы", "1"}), QJsonValue(true));
    const QJsonValue selected = Assistive({"list", "Выбор файлов/Файлы"});
    QCOMPARE(selected["items"][1][2], QJsonValue(true));
    QCOMPARE(selected["items"][2][2], QJsonValue(false));
    QCOMPARE(selected["items"][3][2], QJsonValue(true));

    QCOMPARE(Assistive({"press", "Выбор файлов/Добавить в список"}), QJsonValue(true));
    // Row 3 was selected before row 1, yet a2.jpg must come first: files are added in list order,
    // not in the order of selection.
    const QJsonValue jobs = WaitFor({"list", "Moraven/Список файлов"}, [](const QJsonValue& l) { return l["count"] == 2; });
    QCOMPARE(jobs["items"], QJsonValue(QJsonArray({QJsonArray({"a2.jpg", "list item", false}),
                                                   QJsonArray({notUtf8, "list item", false})})));
}

void RealAccessibilityTest::speaksTheDesktopsLanguage_data()
{
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QStringList>("controls");  // window/name as heard
    QTest::addColumn<QString>("help");          // the first line of --help
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << "Moraven/Pick files"
                             << QStringList{"Moraven/Pattern:", "Moraven/First number:", "Moraven/Rename",
                                            "Moraven/Overwrite", "Moraven/File list", "Moraven/Framerate",
                                            "File picker/Files", "File picker/Add to list", "File picker/Clear list"}
                             << "Usage: moraven [OPTION]... [FILE]...";
    QTest::newRow("Russian") << QByteArray("ru_RU.UTF-8") << "Moraven/Выбрать файло"
                             << QStringList{"Moraven/Маска:", "Moraven/Первое значение:", "Moraven/Переименовать",
                                            "Moraven/Переписать", "Moraven/Список файлов", "Moraven/Framerate",
                                            "Выбор файлов/Файлы", "Выбор файлов/Добавить в список",
                                            "Выбор файлов/Чистить список"}
                             << QString::fromUtf8("Использование: moraven [ПАРАМЕТР]... [ФАЙЛ]...");
}

// A desktop in English hears and reads Moraven in English; a Russian one as
// Moraven is made.
void RealAccessibilityTest::speaksTheDesktopsLanguage()
{
    QFETCH(QByteArray, lang);
    QFETCH(QString, picker);
    QFETCH(QStringList, controls);
    QFETCH(QString, help);

    // The program and its --help take the desktop's settings from the test's own.
    struct Desktop {
        explicit Desktop(const QByteArray& lang)
        {
            // qgetenv gives a null array for an unset variable and an empty one for a variable set
            // to nothing, so the destructor can restore either state.
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
                old.emplace_back(name, qgetenv(name));
            // These three outrank LANG when the language of messages is chosen; one left set would
            // hide the row's language.
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
                qunsetenv(name);
            qputenv("LANG", lang);
        }
        // Runs on every way out of the test, also when a failed check returns early, so the next
        // row starts from the old settings.
        ~Desktop()
        {
            for (const auto& [name, value] : old)
                value.isNull() ? qunsetenv(name) : qputenv(name, value);
        }
        std::vector<std::pair<const char*, QByteArray>> old;
    } desktop(lang);

    QProcess terminal;
    // A child process inherits the test's environment, so it sees the LANG set above.
    terminal.start(qEnvironmentVariable("MORAVEN_EXE"), {"--help"});
    QVERIFY(terminal.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(terminal.readAllStandardOutput()).section('\n', 0, 0), help);

    // init() started this program before the language was changed. It is ended first because
    // make_unique builds the new program before the assignment drops the old one; both would run
    // at once, and the wait below could find the old window.
    program_.reset();
    program_ = std::make_unique<RunningProgram>(dir_->path() + "/config", dir_->path());
    QVERIFY(!WaitForWindow("Moraven").isEmpty());
    // The picker's title is taken from the last control: "File picker/Clear list" gives "File
    // picker". The last entry of each row must therefore belong to the picker.
    const QString pickerName = controls.last().section('/', 0, 0);
    OpenPicker(picker, pickerName);
    const QJsonValue tree =
        WaitFor({"tree"}, [&](const QJsonValue& t) { return !Window(t, pickerName).isEmpty(); });
    // Names from all windows go into one list, and each expected name only has to be in it: order
    // and further controls do not matter.
    QStringList heard;
    for (const QJsonValue& window : tree.toArray())
        for (const QJsonValue& control : window["controls"].toArray())
            heard << window["window"].toString() + '/' + control[0].toString();
    for (const QString& control : controls)
        QVERIFY2(heard.contains(control), qPrintable(control + " not among " + heard.join(", ")));
}

QTEST_MAIN(RealAccessibilityTest)
#include "x11_accessibility.moc"
