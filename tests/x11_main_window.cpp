// The real program in a real X window: where it shows, what it draws, dragging,
// Esc, and closing from outside.
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class RealMainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsRoundedAndDragsAndEndsOnEsc();
    void drawsTheWholePattern();
    void closingFromOutsideEndsTheProgramWithTheSettingsWritten();
    void everyWayOutSavesTheSettings_data();
    void everyWayOutSavesTheSettings();
    void settingsThatCantBeSavedLetTheUserLeave();
    void staysItsSizeWhenMadeFullscreen();
};

void RealMainWindowTest::showsRoundedAndDragsAndEndsOnEsc()
{
    WhiteBackdrop backdrop;
    RunningProgram program;
    const QString id = WaitForMainWindow(500);
    QVERIFY2(!id.isEmpty(), "the main window never showed");
    QCOMPARE(WindowGeometry(id), MainRect());

    const QImage screen = GrabScreen();
    auto at = [&](int x, int y) { return screen.pixel(kMainOrigin.x() + x, kMainOrigin.y() + y); };
    // The corners are cut: the white backdrop shows through.
    for (QPoint corner : {QPoint(0, 0), QPoint(417, 0), QPoint(0, 225), QPoint(417, 225)})
        QCOMPARE(at(corner.x(), corner.y()), qRgb(255, 255, 255));
    // Inside, the window is black with a lime outline and a lime title line.
    QCOMPARE(at(300, 12), qRgb(0, 0, 0));
    QVERIFY(IsLime(at(209, 0)));
    QVERIFY(IsLime(at(0, 113)));
    QVERIFY(IsLime(at(209, 24)));
    int limeInTitle = 0;
    for (int y = 8; y < 27; ++y)
        for (int x = 40; x < 130; ++x)
            limeInTitle += IsLime(at(x, y));
    QVERIFY2(limeInTitle > 50, "the title is not drawn");

    // Dragging the title moves the window.
    Xdotool({"mousemove", "350", "102"});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 5; ++step)
        Xdotool({"mousemove", QString::number(350 + 12 * step), QString::number(102 + 8 * step)});
    Xdotool({"mouseup", "1"});
    QTRY_COMPARE(WindowGeometry(id), QRect(343, 135, 418, 226));

    // Esc ends the program cleanly.
    Xdotool({"mousemove", "500", "150"});
    Xdotool({"key", "Escape"});
    QVERIFY(program.process().waitForFinished(10000));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

void RealMainWindowTest::drawsTheWholePattern()
{
    // The pattern edit's lowest rows lie under the first-number edit; an
    // underscore, where the exact name matters most, must still be drawn.
    RunningProgram program;
    const QString id = WaitForMainWindow();
    QVERIFY(!id.isEmpty());
    const QPoint main = WindowGeometry(id).topLeft();
    Xdotool({"mousemove", QString::number(main.x() + 344), QString::number(main.y() + 40)});
    Xdotool({"click", "1"});
    Xdotool({"type", "--delay", "60", "g_____"});
    Xdotool({"mousemove", QString::number(main.x() + 300), QString::number(main.y() + 12)});

    // The longest run of the text's green in a row of the pattern's visible
    // part (inside its frame, above Edit2 at 48): five underscores make one
    // line, smoothed to a darker green where it falls between pixel rows.
    auto isText = [](QRgb c) { return qRed(c) < 60 && qGreen(c) > 100 && qBlue(c) < 60; };
    auto longestLimeRun = [&] {
        const QImage screen = GrabScreen();
        int longest = 0;
        for (int y = main.y() + 32 + 2; y < main.y() + 48; ++y) {
            int run = 0;
            for (int x = main.x() + 280 + 2; x < main.x() + 280 + 127; ++x) {
                run = isText(screen.pixel(x, y)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    QTRY_VERIFY2(longestLimeRun() >= 25, "the underscores are not drawn");
}

void RealMainWindowTest::closingFromOutsideEndsTheProgramWithTheSettingsWritten()
{
    RunningProgram program;
    const QString id = WaitForMainWindow();
    QVERIFY(!id.isEmpty());
    const QString settings = program.configDir() + "/moraven/renamer.ini";
    QFile::remove(settings);

    CloseFromOutside(id);
    QVERIFY2(program.process().waitForFinished(20000), "the program went on running without a window");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QVERIFY(QFile::exists(settings));
}

void RealMainWindowTest::everyWayOutSavesTheSettings_data()
{
    QTest::addColumn<bool>("onPicker");
    QTest::addColumn<QString>("how");  // a key, or "close" for the window manager's close
    QTest::newRow("Esc on the picker") << true << "Escape";
    QTest::newRow("Alt+F4 on the picker") << true << "alt+F4";
    QTest::newRow("Alt+F4 on the main window") << false << "alt+F4";
    QTest::newRow("the window manager closes the picker") << true << "close";
}

void RealMainWindowTest::everyWayOutSavesTheSettings()
{
    // However the user leaves, a pattern typed a moment before is there at the next start.
    QFETCH(bool, onPicker);
    QFETCH(QString, how);
    if (how == "alt+F4" && !UnderWindowManager())
        QSKIP("Alt+F4 is a window manager's key");
    QTemporaryDir folder;
    RunningProgram program(folder.path(), folder.path());
    const QString mainId = WaitForWindow("Moraven");
    QVERIFY(!mainId.isEmpty());
    QTest::qWait(300);
    const QPoint main = WindowGeometry(mainId).topLeft();
    Click(main.x() + 344, main.y() + 40);  // "Маска:"
    Xdotool({"type", "--delay", "60", "way##"});

    QString target = mainId;
    if (onPicker) {
        Click(main.x() + 224, main.y() + 100);  // "Выбрать файло"
        target = WaitForWindow("Выбор файлов", 60000);
        QVERIFY2(!target.isEmpty(), "the picker never showed");
        QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(target).size(), QSize(kMainWidth, 213), 60000);
        Click(main.x() + 100, main.y() + kMainHeight + 60);  // the picker's file list
    }
    QTest::qWait(300);
    if (how == "close")
        CloseFromOutside(target);
    else
        Xdotool({"key", how});
    QVERIFY2(program.process().waitForFinished(20000), "the program went on running");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QFile settings(folder.path() + "/moraven/renamer.ini");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("\nMask=way##\n"));
}

// The settings folder is open to everyone: the start says the saved settings
// are not in use, and why; "Выход" asks, Enter (its default) stays, and
// leaving without saving ends the program with the file as it was.
void RealMainWindowTest::settingsThatCantBeSavedLetTheUserLeave()
{
    QTemporaryDir folder;
    const QString settingsFolder = folder.path() + "/moraven";
    QVERIFY(QDir().mkpath(settingsFolder));
    QFile file(settingsFolder + "/renamer.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Main]\nMask=saved\n");
    file.close();
    QVERIFY(QFile::setPermissions(settingsFolder, QFileDevice::Permissions(0x7777)));

    AccessibilityBus bus;
    QVERIFY(bus.Running());
    RunningProgram program(folder.path(), folder.path());
    QVERIFY2(WaitFor([] { return VisibleWindows("Moraven").size() == 2; }), "the start said nothing");
    QPoint main(-1, -1);
    for (const QString& id : VisibleWindows("Moraven"))
        if (WindowGeometry(id).size() == QSize(kMainWidth, kMainHeight))
            main = WindowGeometry(id).topLeft();
    QVERIFY2(main.x() >= 0, "the main window never showed");
    QString box = BoxBesideMainWindow(main);
    QString said = ReadWindow("Moraven", "alert").labels.join('\n');
    AnswerBox(box);
    QVERIFY2(said.startsWith("Сохранённые настройки не прочитаны") && said.contains("«" + settingsFolder + "»") &&
                 said.contains("chmod go-w"),
             qPrintable(said));

    Click(main + kExit);
    box = BoxBesideMainWindow(main);
    QVERIFY2(!box.isEmpty(), "\"Выход\" asked nothing");
    said = ReadWindow("Moraven", "alert").labels.join('\n');
    QVERIFY2(said.startsWith("Unable to write to renamer.ini.") && said.contains("«" + settingsFolder + "»") &&
                 said.endsWith("Выйти, не сохранив настройки?"),
             qPrintable(said));
    AnswerBox(box, "Return");
    QVERIFY2(!program.process().waitForFinished(1000), "Enter left the program");

    Click(main + kExit);
    box = BoxBesideMainWindow(main);
    QVERIFY2(!box.isEmpty(), "\"Выход\" asked nothing the second time");
    // From Отмена, the default, back to OK.
    const QRect place = WindowGeometry(box);
    Xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    PressKeys({"shift+Tab"});
    AnswerBox(box, "space");
    QVERIFY2(program.process().waitForFinished(20000), "leaving without saving did not end the program");
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QCOMPARE(SavedSettings(settingsFolder + "/renamer.ini").value("Mask"), QStringLiteral("saved"));
}

// A window manager told to make the fixed-size window fullscreen (its menu,
// Alt+F11, a pager) gets it back at once, where it was, the picker docked.
void RealMainWindowTest::staysItsSizeWhenMadeFullscreen()
{
    if (!UnderWindowManager())
        QSKIP("fullscreen is a window manager's state");
    RunningProgram program;
    const QString id = WaitForMainWindow();
    QVERIFY(!id.isEmpty());
    const QRect before = WindowGeometry(id);
    for (const char* state : {"fullscreen", "maximized_vert,maximized_horz"}) {
        QProcess::execute("wmctrl", {"-i", "-r", id, "-b", QString("add,") + state});
        QTest::qWait(1000);
        QCOMPARE(WindowGeometry(id), before);
        const QString states = WindowProperty(id, "_NET_WM_STATE");
        QVERIFY2(!states.contains("FULLSCREEN") && !states.contains("MAXIMIZED"), qPrintable(states));
    }
    Leave(program.process(), before.topLeft());
}

QTEST_MAIN(RealMainWindowTest)
#include "x11_main_window.moc"
