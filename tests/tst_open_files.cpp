// Files handed to the program from outside: named on its command line, or
// dragged from a file manager onto the job list or the picker.
#include "support/fixture.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include "Unit2/Unit2.h"
#include "engine/instance_channel.h"
#include "engine/posix_util.h"
#include "engine/start_message.h"
#include "engine/uri_list.h"
#include "ren/command_line.h"
#include "ren/ren.h"
#include "ren/rename_run.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Names = std::vector<std::string>;

class OpenFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    // init and cleanup run around every data row, so each row begins with a newly made folder tree
    // and none of the boxes recorded for the row before.
    void cleanup() { fixture.reset(); }

    void readingTheCommandLine_data();
    void readingTheCommandLine();
    void filesOnTheCommandLine_data();
    void filesOnTheCommandLine();
    void aListThatIsNotEmptyKeepsItsFolder();
    void aFolderThatCannotBeListed();
    void uriLists_data();
    void uriLists();
    void dropOntoTheJobList_data();
    void dropOntoTheJobList();
    void dropOntoThePicker_data();
    void dropOntoThePicker();
    void dropDuringARunIsRefused();
    void dropOfTenThousandFiles();
    void theChannelTakesNoFlood_data();
    void theSocketFindsAPrivatePlace_data();
    void theSocketFindsAPrivatePlace();
    void theChannelTakesNoFlood();

private:
    // Joins the bytes as they are and tidies nothing, so the result can be compared with a folder
    // or a refusal line byte for byte. It needs a live fixture.
    std::string Path(const std::string& relative) const { return fixture->DirBytes() + "/" + relative; }
    // The box refusing these "name|reason" lines; listFolder is the job
    // list's folder, which the box names when files of another were refused.
    std::string Refusals(const QByteArrayList& lines, const std::string& listFolder = {},
                         const std::string& heading = "Не добавлены в список:") const;
    std::unique_ptr<Fixture> fixture;
};

namespace {

// The literal is split because the digits of "01" would otherwise be read as part of the hex
// escape before them.
const std::string kNotUtf8 = "\xff\xfe" "01.jpg";

// Test tables hold QByteArrayList, which QTest can store, while the program works with
// std::string. The size is passed along, so the bytes are copied without any decoding.
Names ToNames(const QByteArrayList& list)
{
    Names names;
    for (const QByteArray& item : list)
        names.emplace_back(item.constData(), size_t(item.size()));
    return names;
}

// Gives an empty string when getcwd fails, which no expected folder equals, so the comparison that
// uses it fails.
std::string CurrentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Runs the program's own command-line step; the files join once the loop turns.
void StartWith(const Names& arguments)
{
    // storage owns the bytes that argv points at. It has to be complete before the first data() is
    // taken, because growing the vector would move the strings and leave the pointers dangling.
    std::vector<std::string> storage = {"moraven"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    std::vector<std::string> files;
    // A failed check returns from this helper only. Nothing is opened then, and the calling test
    // goes on to its own comparisons.
    QCOMPARE(TakeCommandLine(int(argv.size()), argv.data(), files), -1);
    OpenWhenRunning(std::move(files));
    QCoreApplication::processEvents();
}

QByteArray FileUri(const std::string& path)
{
    // The slash is excluded from encoding so the path keeps its shape. Every other unusual byte
    // becomes a percent code: a space turns into %20 and the byte FF into %FF.
    return "file://" + QByteArray(path.data(), qsizetype(path.size())).toPercentEncoding("/");
}

// Entering and dropping are reported apart, because a widget answers them in separate handlers and
// a refused drag must be refused in both.
struct DropResult {
    bool enterAccepted;
    bool dropAccepted;
    Qt::DropAction action;
};

// What the window system does for a drag that ends over the widget.
DropResult Drop(QWidget* target, const QByteArray& uriList, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
{
    // The events keep only a pointer to the data. It may live on the stack because sendEvent
    // delivers at once and returns after the handler has run.
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    const QPointF at = target->rect().center();
    // Shift held: the file manager proposes a move.
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &enter);
    // Sent whatever the answer to the enter event was, so the drop handler's own refusal is tested
    // too and not just hidden behind the first one.
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    // Both events went out proposing a move, so a CopyAction read back here shows that the handler
    // changed it.
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

}  // namespace

// frames/  a.jpg b.jpg c.jpg <not UTF-8>01.jpg pipe sub/
// other/   x.jpg
void OpenFilesTest::init()
{
    // The member is not set until make_unique returns, so the lambda works through f. Path() would
    // go through a null pointer here.
    fixture = std::make_unique<Fixture>(Fixture::Drives::System, [](Fixture& f) {
        const std::string dir = f.DirBytes();
        QCOMPARE(mkdir((dir + "/frames").c_str(), 0755), 0);
        QCOMPARE(mkdir((dir + "/frames/sub").c_str(), 0755), 0);
        QCOMPARE(mkdir((dir + "/other").c_str(), 0755), 0);
        // A pipe exists but is not a regular file, which gives the refusal tests a case between a
        // missing name and a folder.
        QCOMPARE(mkfifo((dir + "/frames/pipe").c_str(), 0644), 0);
        // Each file contains its own relative path, so reading an entry back proves which file it
        // leads to, even where two folders hold the same name.
        for (const std::string name : {"frames/a.jpg", "frames/b.jpg", "frames/c.jpg", "other/x.jpg"})
            WriteFile(dir + "/" + name, name);
        WriteFile(dir + "/frames/" + kNotUtf8, "not UTF-8");
    });
}

// Builds the expected box text from "name|reason" lines: "other/x.jpg|в другой папке" becomes the
// full path, a dash and the reason. Each line needs its bar, as the reason is read from the second
// part without a check.
std::string OpenFilesTest::Refusals(const QByteArrayList& lines, const std::string& listFolder,
                                   const std::string& heading) const
{
    // No refusals gives an empty text, which the callers read as no box expected.
    if (lines.isEmpty())
        return {};
    std::string text = heading;
    bool otherFolder = false;
    for (const QByteArray& line : lines) {
        // A location on another machine is named as it was written; a file here by its path.
        const QList<QByteArray> parts = line.split('|');
        const std::string name = parts[0].contains("://") ? parts[0].toStdString() : Path(parts[0].toStdString());
        text += "\n" + name + " — " + parts[1].toStdString();
        // Set by comparing with the exact wording, so a change to that reason in the program has
        // to be made here as well or the closing hint goes missing from the expected text.
        otherFolder = otherFolder || parts[1] == "в другой папке";
    }
    // The hint comes once, after all the lines. Tests of the picker pass no list folder and so
    // expect the box without it.
    if (otherFolder && !listFolder.empty())
        text += "\n\nВ списке файлы одной папки, сейчас это «" + listFolder +
                "». Чтобы собрать список из другой, сначала уберите из него все файлы («Выбрать все», затем "
                "«Убрать из списка»).";
    return text;
}

void OpenFilesTest::readingTheCommandLine_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QByteArray>("unknown");
    QTest::addColumn<QByteArrayList>("files");

    // A lone dash is a file name here, not an option.
    QTest::newRow("files in order") << QByteArrayList{"b.jpg", "/x/a.jpg", "-"} << false << false << QByteArray()
                                    << QByteArrayList{"b.jpg", "/x/a.jpg", "-"};
    // An option does not stop the reading: the files around it are still collected.
    QTest::newRow("--help among files") << QByteArrayList{"a.jpg", "--help"} << true << false << QByteArray()
                                        << QByteArrayList{"a.jpg"};
    QTest::newRow("-h") << QByteArrayList{"-h"} << true << false << QByteArray() << QByteArrayList{};
    QTest::newRow("--version") << QByteArrayList{"--version"} << false << true << QByteArray() << QByteArrayList{};
    // Only the first unknown option is reported. --frames is passed over without becoming a file,
    // and a.jpg between the two is kept.
    QTest::newRow("first unknown option") << QByteArrayList{"-x", "a.jpg", "--frames"} << false << false
                                          << QByteArray("-x") << QByteArrayList{"a.jpg"};
    // Only the first -- is a marker. Everything behind it is a file, even a second -- or something
    // that looks like an option.
    QTest::newRow("-- ends the options") << QByteArrayList{"--", "--help", "-x", "--"} << false << false
                                         << QByteArray() << QByteArrayList{"--help", "-x", "--"};
    QTest::newRow("bytes kept") << QByteArrayList{QByteArray::fromStdString(kNotUtf8)} << false << false
                                << QByteArray() << QByteArrayList{QByteArray::fromStdString(kNotUtf8)};
}

void OpenFilesTest::readingTheCommandLine()
{
    QFETCH(QByteArrayList, arguments);
    const CommandLine line = ReadCommandLine(ToNames(arguments));
    // QTEST compares with the column of that name in the current row, so the column needs no
    // QFETCH of its own.
    QTEST(line.help, "help");
    QTEST(line.version, "version");
    QTEST(QByteArray::fromStdString(line.unknownOption), "unknown");
    QFETCH(QByteArrayList, files);
    QCOMPARE(line.files, ToNames(files));
}

void OpenFilesTest::filesOnTheCommandLine_data()
{
    QTest::addColumn<QByteArrayList>("arguments");  // relative to the current directory
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QByteArray>("pickerFolder");
    QTest::addColumn<QByteArrayList>("refused");  // name|reason

    const QByteArray notUtf8 = QByteArray::fromStdString(kNotUtf8);
    QTest::newRow("one folder, in the order given")
        << QByteArrayList{"frames/b.jpg", "frames/c.jpg", "frames/a.jpg"} << false
        << QByteArrayList{"b.jpg", "c.jpg", "a.jpg"} << QByteArray("frames") << QByteArrayList{};
    // The same arguments as in the row above; the sorted flag alone turns b, c, a into a, b, c.
    QTest::newRow("sorted places when sorting")
        << QByteArrayList{"frames/b.jpg", "frames/c.jpg", "frames/a.jpg"} << true
        << QByteArrayList{"a.jpg", "b.jpg", "c.jpg"} << QByteArray("frames") << QByteArrayList{};
    QTest::newRow("a name given twice is listed twice")
        << QByteArrayList{"frames/a.jpg", "frames/a.jpg"} << false << QByteArrayList{"a.jpg", "a.jpg"}
        << QByteArray("frames") << QByteArrayList{};
    // The three spellings lead to one folder, so folders can't be told apart by comparing the
    // paths as they were typed.
    QTest::newRow("one folder written three ways")
        << QByteArrayList{"frames/a.jpg", "frames/../frames/b.jpg", "frames/./c.jpg"} << false
        << QByteArrayList{"a.jpg", "b.jpg", "c.jpg"} << QByteArray("frames") << QByteArrayList{};
    QTest::newRow("several folders: the first file's folder")
        << QByteArrayList{"frames/b.jpg", "other/x.jpg", "frames/a.jpg"} << false
        << QByteArrayList{"b.jpg", "a.jpg"} << QByteArray("frames")
        << QByteArrayList{"other/x.jpg|в другой папке"};
    // A missing file can't choose the folder. The choice falls to other/x.jpg, and frames/a.jpg is
    // then refused although its folder was the first one named.
    QTest::newRow("missing first: the first existing file's folder")
        << QByteArrayList{"frames/gone.jpg", "other/x.jpg", "frames/a.jpg"} << false << QByteArrayList{"x.jpg"}
        << QByteArray("other")
        << QByteArrayList{"frames/gone.jpg|нет такого файла", "frames/a.jpg|в другой папке"};
    // frames/a.jpg/ asks for a folder because of its last slash. The system does not resolve that
    // to a regular file, so it is refused as missing while the same name without the slash is
    // added.
    QTest::newRow("folders and pipes are not files")
        << QByteArrayList{"frames/sub", "frames/pipe", "frames/a.jpg", "frames/a.jpg/"} << false
        << QByteArrayList{"a.jpg"} << QByteArray("frames")
        << QByteArrayList{"frames/sub|это папка: её файлы выбираются в окне «Выбрать файло»",
                          "frames/pipe|не обычный файл",
                          "frames/a.jpg/|нет такого файла"};
    QTest::newRow("a name that is not UTF-8, as its bytes")
        << QByteArrayList{"frames/" + notUtf8, "frames/a.jpg"} << false << QByteArrayList{notUtf8, "a.jpg"}
        << QByteArray("frames") << QByteArrayList{};
    // An empty pickerFolder stands for the test's own folder, where the picker was before the
    // files came.
    QTest::newRow("nothing to add: the picker stays")
        << QByteArrayList{"frames/gone.jpg", "frames/sub"} << false << QByteArrayList{} << QByteArray()
        << QByteArrayList{"frames/gone.jpg|нет такого файла",
                          "frames/sub|это папка: её файлы выбираются в окне «Выбрать файло»"};
}

void OpenFilesTest::filesOnTheCommandLine()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, sorted);
    QFETCH(QByteArrayList, entries);
    QFETCH(QByteArray, pickerFolder);
    QFETCH(QByteArrayList, refused);

    Form1->c5->SetChecked(sorted);
    StartWith(ToNames(arguments));

    QCOMPARE(Form1->List1->Items(), ToNames(entries));
    // The two picker lists and the process's current directory are all checked against this one
    // folder. They have to move together, because the entries are bare names that resolve against
    // the current directory.
    const std::string folder = pickerFolder.isEmpty() ? fixture->DirBytes() : Path(pickerFolder.toStdString());
    QCOMPARE(Form2->dir1->Directory(), folder);
    QCOMPARE(Form2->File1->Directory(), folder);
    QCOMPARE(CurrentDirectory(), folder);
    // Each entry names the file it was given for, as the rename run resolves it.
    for (const std::string& entry : Form1->List1->Items())
        QCOMPARE(ReadFile(entry), entry == kNotUtf8 ? std::string("not UTF-8") : pickerFolder.toStdString() + "/" + entry);

    const std::string box = Refusals(refused, folder);
    // All refusals of one start share a single box, so the count is 0 or 1 however many files were
    // turned down.
    QCOMPARE(fixture->boxes.size(), box.empty() ? size_t(0) : size_t(1));
    if (!box.empty()) {
        QCOMPARE(fixture->boxes[0].text, box);
        QCOMPARE(fixture->boxes[0].caption, std::string("Moraven"));
    }
}

void OpenFilesTest::aListThatIsNotEmptyKeepsItsFolder()
{
    // Files of the list's folder still join it while the picker shows another.
    Form2->OpenFolder(Path("other"));
    // other/ holds only x.jpg, so this selects one file and the click below puts it on the job
    // list.
    Form2->File1->SelectAll();
    Form2->BitBtn1->click();
    Form2->OpenFolder(Path("frames"));
    // Full paths, because opening folders in the picker may have moved the current directory that
    // relative names start from.
    StartWith({Path("frames/a.jpg"), Path("other/x.jpg")});
    // x.jpg stands twice: once from the picker and once from the start. The list's folder decides
    // what may join, not the folder that the picker shows.
    QCOMPARE(Form1->List1->Items(), (Names{"x.jpg", "x.jpg"}));
    QCOMPARE(Form2->dir1->Directory(), Path("frames"));
    QCOMPARE(fixture->boxes.size(), size_t(1));
    QCOMPARE(fixture->boxes[0].text, Refusals({"frames/a.jpg|в другой папке"}, Path("other")));
}

void OpenFilesTest::aFolderThatCannotBeListed()
{
    // Its files can be looked at but the folder can't be read, so the picker
    // can't show it: an ordinary user's refusal, which root would not meet.
    QCOMPARE(mkdir(Path("locked").c_str(), 0755), 0);
    // The file has to be written before the chmod below takes the folder's permissions away.
    WriteFile(Path("locked/f.jpg"), "f");
    // 0311 leaves the owner write and search, and others search alone. A known name inside can
    // still be looked at, but the folder's contents can't be read.
    QCOMPARE(chmod(Path("locked").c_str(), 0311), 0);
    // The unprivileged user has to pass through the test's folder to reach the files in it.
    QCOMPARE(chmod(fixture->DirBytes().c_str(), 0755), 0);
    // locked/f.jpg is the first existing file and so it picks the folder, even though that folder
    // won't open. That is why frames/a.jpg is refused as lying in another one, and nothing is
    // added.
    const std::string expected =
        Refusals({"locked/f.jpg|папка не открывается", "frames/a.jpg|в другой папке"}, fixture->DirBytes());
    // QCOMPARE leaves a function with a bare return, which this lambda can't do as it returns an
    // int. Each check has its own number instead: 1 for the list, 2 for the folders, 3 for the
    // box.
    const int failed = RunUnprivileged([&] {
        StartWith({Path("locked/f.jpg"), Path("frames/a.jpg")});
        if (Form1->List1->Count() != 0)
            return 1;
        if (CurrentDirectory() != fixture->DirBytes() || Form2->dir1->Directory() != fixture->DirBytes())
            return 2;
        if (fixture->boxes.size() != 1 || fixture->boxes[0].text != expected)
            return 3;
        return 0;
    });
    // Restored before the verdict, because a failing QCOMPARE returns at once and would leave
    // behind a folder that can't be read.
    chmod(Path("locked").c_str(), 0755);
    QCOMPARE(failed, 0);
}

void OpenFilesTest::uriLists_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArrayList>("paths");
    QTest::addColumn<QByteArrayList>("elsewhere");

    // %FF%FE must decode to those two bytes. Read as UTF-8 text they would be replaced, and the
    // name would no longer lead to the file.
    QTest::newRow("CRLF lines, a comment, percent-encoded bytes")
        << QByteArray("# from a file manager\r\nfile:///f/a%20b.jpg\r\nfile:///f/%FF%FE01.jpg\r\n")
        << QByteArrayList{"/f/a b.jpg", "/f/\xff\xfe" "01.jpg"} << QByteArrayList{};
    QTest::newRow("this host, any case of scheme and host")
        << QByteArray("file://localhost/f/a.jpg\nFILE://LocalHost/f/b.jpg\nfile:/f/c.jpg")
        << QByteArrayList{"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"} << QByteArrayList{};
    // What is not a local file is kept exactly as written, with %20 still encoded, since it is
    // only shown to the user. file:relative.jpg belongs here too, as it gives no absolute path.
    QTest::newRow("other hosts and schemes are no files here")
        << QByteArray("file://elsewhere.example/f/a.jpg\r\nhttp://example.com/b.jpg\nsmb://nas/f/c%20d.jpg\n"
                      "file:relative.jpg\nfile:///f/d.jpg")
        << QByteArrayList{"/f/d.jpg"}
        << QByteArrayList{"file://elsewhere.example/f/a.jpg", "http://example.com/b.jpg", "smb://nas/f/c%20d.jpg",
                          "file:relative.jpg"};
    // The query and fragment have to be cut off before decoding. The other way round, %23%3F would
    // turn into #? and c#?.jpg would lose its ending.
    QTest::newRow("query and fragment are not the name; encoded they are")
        << QByteArray("file:///f/a.jpg?x=1\nfile:///f/b.jpg#top\nfile:///f/c%23%3F.jpg")
        << QByteArrayList{"/f/a.jpg", "/f/b.jpg", "/f/c#?.jpg"} << QByteArrayList{};
}

void OpenFilesTest::uriLists()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QByteArrayList, paths);
    QFETCH(QByteArrayList, elsewhere);
    const UriListFiles files = ReadUriList(uriList);
    QCOMPARE(files.paths, ToNames(paths));
    QCOMPARE(files.elsewhere, ToNames(elsewhere));
}

void OpenFilesTest::dropOntoTheJobList_data()
{
    QTest::addColumn<QByteArrayList>("dropped");  // relative to the test's folder
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QByteArray>("pickerFolder");
    QTest::addColumn<QByteArrayList>("refused");

    const QByteArray notUtf8 = QByteArray::fromStdString(kNotUtf8);
    QTest::newRow("one folder") << QByteArrayList{"frames/c.jpg", "frames/a.jpg", "frames/" + notUtf8}
                                << QByteArrayList{"c.jpg", "a.jpg", notUtf8} << QByteArray("frames")
                                << QByteArrayList{};
    // other/x.jpg comes first and sets the folder. The rest are refused in the order dropped, each
    // for its own reason.
    QTest::newRow("several folders, a missing one and a folder")
        << QByteArrayList{"other/x.jpg", "frames/a.jpg", "frames/gone.jpg", "frames/sub"} << QByteArrayList{"x.jpg"}
        << QByteArray("other")
        << QByteArrayList{"frames/a.jpg|в другой папке", "frames/gone.jpg|нет такого файла",
                          "frames/sub|это папка: её файлы выбираются в окне «Выбрать файло»"};
    // A file manager offers what it shows of a network share as such URIs.
    QTest::newRow("locations on other machines are named")
        << QByteArrayList{"sftp://host/frames/d.jpg", "frames/b.jpg", "smb://nas/f/e%20f.jpg"}
        << QByteArrayList{"b.jpg"} << QByteArray("frames")
        << QByteArrayList{"sftp://host/frames/d.jpg|не на этом компьютере", "smb://nas/f/e%20f.jpg|не на этом компьютере"};
    QTest::newRow("nothing but other machines: the box still says so")
        << QByteArrayList{"sftp://host/frames/d.jpg"} << QByteArrayList{} << QByteArray()
        << QByteArrayList{"sftp://host/frames/d.jpg|не на этом компьютере"};
}

void OpenFilesTest::dropOntoTheJobList()
{
    QFETCH(QByteArrayList, dropped);
    QFETCH(QByteArrayList, entries);
    QFETCH(QByteArray, pickerFolder);
    QFETCH(QByteArrayList, refused);

    QByteArray uriList;
    // Names with :// go in as they are, the others as encoded file URIs. A lone % in a local name
    // would therefore be escaped, but not one in a remote address.
    for (const QByteArray& name : dropped)
        uriList += (name.contains("://") ? name : FileUri(Path(name.toStdString()))) + "\r\n";
    // Taken before the drop, for the row that adds nothing and must leave the current directory
    // where it was.
    const std::string startFolder = CurrentDirectory();
    const DropResult result = Drop(Form1->List1, uriList);
    QVERIFY(result.enterAccepted);
    QVERIFY(result.dropAccepted);
    // A move would let the file manager delete what it dragged.
    QCOMPARE(result.action, Qt::CopyAction);

    QCOMPARE(Form1->List1->Items(), ToNames(entries));
    QCOMPARE(CurrentDirectory(), pickerFolder.isEmpty() ? startFolder : Path(pickerFolder.toStdString()));
    QCOMPARE(fixture->boxes.size(), refused.isEmpty() ? size_t(0) : size_t(1));
    // Only the row with nothing but another machine has refusals and no pickerFolder. None of its
    // reasons is another folder, so the folder passed for it never reaches the text.
    if (!refused.isEmpty())
        QCOMPARE(fixture->boxes[0].text,
                 Refusals(refused, Path((pickerFolder.isEmpty() ? QByteArray("frames") : pickerFolder).toStdString())));
    // After the drop every local file has to be where it was. Names with "gone" were never made,
    // and remote ones can't be looked up.
    for (const QByteArray& name : dropped)
        QVERIFY2(name.contains("://") || access(Path(name.toStdString()).c_str(), F_OK) == 0 || name.contains("gone"),
                 name.constData());
}

void OpenFilesTest::dropOntoThePicker_data()
{
    QTest::addColumn<QByteArrayList>("dropped");
    QTest::addColumn<QByteArray>("pickerFolder");  // empty: it stays where it was
    QTest::addColumn<QByteArrayList>("selected");
    QTest::addColumn<QByteArrayList>("refused");

    const QByteArray oneAtATime = "окно выбора открывает одну папку за раз";
    QTest::newRow("a folder opens") << QByteArrayList{"frames"} << QByteArray("frames") << QByteArrayList{}
                                    << QByteArrayList{};
    QTest::newRow("a file opens its folder, selected")
        << QByteArrayList{"frames/b.jpg"} << QByteArray("frames") << QByteArrayList{"b.jpg"} << QByteArrayList{};
    // Dropped as c, a but expected as a, c: the selection is read in the order of the picker's
    // list, not in the order of the drop.
    QTest::newRow("files of one folder, all selected")
        << QByteArrayList{"frames/c.jpg", "frames/a.jpg"} << QByteArray("frames") << QByteArrayList{"a.jpg", "c.jpg"}
        << QByteArrayList{};
    // A dropped folder outranks files, even one that came before it. other/ opens with x.jpg
    // selected, frames/a.jpg is then in the wrong folder, and the second folder gets a reason of
    // its own.
    QTest::newRow("the first folder wins, its files selected")
        << QByteArrayList{"frames/a.jpg", "other", "other/x.jpg", "frames"} << QByteArray("other")
        << QByteArrayList{"x.jpg"}
        << QByteArrayList{"frames/a.jpg|в другой папке", "frames|" + oneAtATime};
    // With no folder in the drop, the first existing file chooses. gone.jpg is passed over, and
    // a.jpg opens frames.
    QTest::newRow("missing and other folders' files are named")
        << QByteArrayList{"frames/gone.jpg", "frames/a.jpg", "other/x.jpg", "frames/pipe"} << QByteArray("frames")
        << QByteArrayList{"a.jpg"}
        << QByteArrayList{"frames/gone.jpg|нет такого файла", "other/x.jpg|в другой папке",
                          "frames/pipe|не обычный файл"};
    QTest::newRow("nothing to show: the picker stays")
        << QByteArrayList{"frames/gone.jpg"} << QByteArray() << QByteArrayList{}
        << QByteArrayList{"frames/gone.jpg|нет такого файла"};
}

// Dropped onto the picker, a folder opens there, and files open their folder
// with them selected; what can't be shown is named with the reason. The job
// list is left alone.
void OpenFilesTest::dropOntoThePicker()
{
    QFETCH(QByteArrayList, dropped);
    QFETCH(QByteArray, pickerFolder);
    QFETCH(QByteArrayList, selected);
    QFETCH(QByteArrayList, refused);

    QByteArray uriList;
    for (const QByteArray& name : dropped)
        uriList += FileUri(Path(name.toStdString())) + "\n";
    // Link is offered on top of copy and move, and the answer must still be copy.
    const DropResult result = Drop(Form2, uriList, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QVERIFY(result.dropAccepted);
    QCOMPARE(result.action, Qt::CopyAction);
    const std::string folder = pickerFolder.isEmpty() ? fixture->DirBytes() : Path(pickerFolder.toStdString());
    QCOMPARE(Form2->dir1->Directory(), folder);
    QCOMPARE(Form2->File1->Directory(), folder);
    QCOMPARE(CurrentDirectory(), folder);
    QByteArrayList shown;
    for (int i = 0; i < Form2->File1->Count(); ++i)
        if (Form2->File1->Selected(i))
            shown << QByteArray::fromStdString(Form2->File1->Item(i));
    QCOMPARE(shown, selected);
    // The current item must be the first selected one in list order. In the row that drops c
    // before a, that is a.jpg.
    if (!selected.isEmpty())
        QCOMPARE(Form2->File1->Item(Form2->File1->ItemIndex()), selected.front().toStdString());
    QCOMPARE(Form1->List1->Count(), 0);
    // The picker's box has its own heading and no hint about emptying the job list, so no list
    // folder is passed.
    const std::string box = Refusals(refused, {}, "Не показаны в окне выбора файлов:");
    QCOMPARE(fixture->boxes.size(), box.empty() ? size_t(0) : size_t(1));
    if (!box.empty())
        QCOMPARE(fixture->boxes[0].text, box);
}

void OpenFilesTest::dropDuringARunIsRefused()
{
    // Holds both a file and a folder, so each of the two targets is offered something it would
    // take when unlocked.
    const QByteArray uriList = FileUri(Path("frames/a.jpg")) + "\n" + FileUri(Path("frames")) + "\n";
    // The lock is set directly and no rename is started, so the refusal is tested without the
    // timing of a real run.
    LockInputs();
    for (QWidget* target : {static_cast<QWidget*>(Form1->List1), static_cast<QWidget*>(Form2)}) {
        const DropResult result = Drop(target, uriList);
        QVERIFY(!result.enterAccepted);
        QVERIFY(!result.dropAccepted);
    }
    QCOMPARE(Form1->List1->Count(), 0);
    QCOMPARE(CurrentDirectory(), fixture->DirBytes());
    UnlockInputs();
    // Once the run is over the same drop is taken.
    QVERIFY(Drop(Form1->List1, uriList).dropAccepted);
    // The folder in the same drop is no entry for the job list, so only the file joins.
    QCOMPARE(Form1->List1->Items(), Names{"a.jpg"});
}

void OpenFilesTest::dropOfTenThousandFiles()
{
    QCOMPARE(mkdir(Path("many").c_str(), 0755), 0);
    Names expected;
    QByteArray uriList;
    // Counts down so that the drop order, 9999 to 0, is not what any ascending sort would give. A
    // list that came out sorted would fail the comparison.
    for (int i = 9999; i >= 0; --i) {
        const std::string name = "frame" + std::to_string(i) + ".png";
        WriteFile(Path("many/" + name), "");
        expected.push_back(name);
        uriList += FileUri(Path("many/" + name)) + "\r\n";
    }
    QVERIFY(Drop(Form1->List1, uriList).dropAccepted);
    QCOMPARE(Form1->List1->Items(), expected);
    QCOMPARE(CurrentDirectory(), Path("many"));
    QVERIFY(fixture->boxes.empty());
}

void OpenFilesTest::theChannelTakesNoFlood_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("handOns");      // the receiver's calls, at most
    QTest::newRow("an item of 4 MiB beside a file") << QByteArray("huge item") << 1;
    QTest::newRow("a stream that never ends") << QByteArray("stream") << 0;
    // As many as arrive before the first hand-on come in it; it shows its
    // box, and the rest arrive meanwhile and come as one.
    QTest::newRow("40 starts at once") << QByteArray("40 starts") << 2;
}

// Later starts are other processes, any of which may send anything: a start
// with an item no path can be, or one that never ends, takes no more memory
// than a start's files can and ends nothing; forty starts together make two
// answers (the first, and the rest that came while it was shown), not forty.
void OpenFilesTest::theChannelTakesNoFlood()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, handOns);
    // Declared before the listener and so destroyed after it: the socket is given up before its
    // folder is removed.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/channel.socket";
    std::unique_ptr<TInstanceListener> listener = TInstanceListener::Listen(path);
    QVERIFY(listener);
    std::vector<pid_t> starts;
    const auto start = [&](const std::function<int()>& step) {
        // The child leaves through _exit, which skips destructors and exit handlers. Otherwise it
        // would tear down its copy of the test, including the temporary folder the parent still
        // uses.
        const pid_t child = fork();
        if (child == 0)
            _exit(step());
        starts.push_back(child);
    };
    int failedStarts = 0;
    const auto allEnded = [&] {
        for (pid_t& child : starts) {
            int status = 0;
            // A finished child is set to 0 and a failed fork is -1. To waitpid those values mean a
            // group or any child, so they must not reach it. A failed fork never counts as ended.
            if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
                child = 0;
                // A child killed by a signal counts as failed just like one that exits with a
                // nonzero code.
                failedStarts += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            }
        }
        return std::all_of(starts.begin(), starts.end(), [](pid_t child) { return child == 0; });
    };
    std::vector<std::vector<std::string>> handedOn;
    // The first call does not return until every start has ended. Whatever arrives in that time
    // has to wait for the handler and can only come in a later call.
    listener->Serve([&](std::vector<std::string> arrived) {
        handedOn.push_back(std::move(arrived));
        // A box, as the refusal of files of another folder shows: the loop runs under it.
        if (handedOn.size() == 1)
            while (!allEnded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    });

    if (sent == "huge item") {
        // The item is 4 << 20 = 4194304 bytes. The sender must still be told that it succeeded, as
        // its second file is taken.
        start([&] { return HandToRunningInstance(path, {std::string(4 << 20, 'x'), "/frames/f1"}, 30000) ? 0 : 1; });
    } else if (sent == "stream") {
        // Speaks to the socket directly, because the program's own sender would finish its message
        // and this one must not.
        start([&] {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The structure is zeroed first, so the copied path stays terminated as long as it is
            // shorter than sun_path.
            std::memcpy(address.sun_path, path.c_str(), path.size());
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return 2;
            // Sent in pieces of 64 KiB. MSG_NOSIGNAL makes the hang-up an error return, where
            // SIGPIPE would kill the child and count as a failed start. The exit code is 3 if more
            // than kMostStartBytes plus 4 MiB went through.
            const std::string piece(1 << 16, 'y');
            // Until the instance hangs up on it, which it does once it has
            // had a start's most (what the socket holds comes on top).
            for (size_t sentBytes = 0;; sentBytes += piece.size())
                if (send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) < 0)
                    return sentBytes <= kMostStartBytes + (size_t(4) << 20) ? 0 : 3;
        });
    } else {
        // Each start brings one file, so the files handed on can be added up and compared with 40.
        for (int i = 0; i < 40; ++i)
            start([&, i] { return HandToRunningInstance(path, {"/elsewhere/f" + std::to_string(i)}, 30000) ? 0 : 1; });
    }
    // The listener is served by this process's event loop, which the macro keeps turning between
    // its checks. A blocking waitpid would leave the starts without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(allEnded(), 60000);
    QCOMPARE(failedStarts, 0);
    // The last start may end before its files have been handed on, so pending events get two more
    // turns before the calls are counted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // Timing decides whether the forty come in one call or two, so this row has an upper limit
    // where the others have an exact count.
    if (sent == "40 starts")
        QVERIFY2(!handedOn.empty() && int(handedOn.size()) <= handOns, std::to_string(handedOn.size()).c_str());
    else
        QCOMPARE(int(handedOn.size()), handOns);
    if (sent == "huge item")
        QCOMPARE(handedOn[0], (std::vector<std::string>{"/frames/f1"}));
    if (sent == "40 starts") {
        // Counts files over all calls, so that joining the starts together neither loses nor
        // repeats one.
        size_t all = 0;
        for (const std::vector<std::string>& one : handedOn)
            all += one.size();
        QCOMPARE(all, size_t(40));
    }
}

void OpenFilesTest::theSocketFindsAPrivatePlace_data()
{
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::newRow("a runtime folder the user cannot write") << QByteArray("runtime 0500");
    QTest::newRow("the /tmp folder made by another user") << QByteArray("tmp taken");
}

// Where the first place for the instance's socket is unusable, a start goes
// on to the next private one, as every other start does; never to a folder
// another user made. Run as an ordinary user: modes do not stop root.
void OpenFilesTest::theSocketFindsAPrivatePlace()
{
    QFETCH(QByteArray, meanwhile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir makes its folder for the owner alone, and the unprivileged user has to get
    // through it.
    QCOMPARE(chmod(dir.path().toUtf8().constData(), 0755), 0);
    const std::string runtime = dir.path().toStdString() + "/runtime";
    const std::string state = dir.path().toStdString() + "/state";
    // 0500 allows reading and searching but no writing, so even the owner can't create a socket
    // inside.
    QCOMPARE(mkdir(runtime.c_str(), 0500), 0);
    QCOMPARE(mkdir(state.c_str(), 0700), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // Under root both folders are handed to the unprivileged user. They then count as that
        // user's own, and the mode is the only thing in the way.
        QCOMPARE(chown(runtime.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
        QCOMPARE(chown(state.c_str(), UnprivilegedUid, UnprivilegedGid), 0);
    }
    // The user the lambda below runs as, whose number is part of the folder name in /tmp.
    const uid_t user = root ? UnprivilegedUid : geteuid();
    const std::string tmp = "/tmp/moraven-" + std::to_string(user);
    // The process number keeps this socket apart from a running instance and from another run of
    // the test.
    const std::string display = "test-" + std::to_string(getpid());
    struct stat st;
    // lstat does not follow links, so a dangling link of that name counts as present too and is
    // left alone.
    const bool tmpWasThere = lstat(tmp.c_str(), &st) == 0;
    if (meanwhile == "tmp taken") {
        if (!root)
            QSKIP("another user's folder can only be made by root");
        if (tmpWasThere)
            QSKIP(("the test needs " + tmp + " absent").c_str());
        // Made by root while the lambda runs as another user, which makes it a folder of somebody
        // else even though its mode is private.
        QCOMPARE(mkdir(tmp.c_str(), 0700), 0);
    }
    // The numbers tell the failures apart: 1 a path in the foreign folder, 2 the runtime folder
    // not tried first, 3 listening in a folder that can't be written, 4 no place at all.
    const int result = RunUnprivileged([&] {
        if (meanwhile == "runtime 0500")
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const std::vector<std::string> paths = InstanceSocketPaths("moraven", display);
        for (const std::string& path : paths)
            if (path.starts_with(tmp + "/") && meanwhile == "tmp taken")
                return 1;
        // The unwritable folder still has to head the list. That it is of no use shows only when
        // listening there fails, and the loop below then moves on to the next path.
        if (meanwhile == "runtime 0500" && (paths.empty() || !paths[0].starts_with(runtime + "/")))
            return 2;
        // As each start does: the first place where it can listen.
        for (size_t i = 0; i < paths.size(); ++i)
            if (std::unique_ptr<TInstanceListener> listener = TInstanceListener::Listen(paths[i]))
                return i == 0 && meanwhile == "runtime 0500" ? 3 : 0;
        return 4;
    });
    // What the test made in /tmp goes with it.
    if (!tmpWasThere) {
        // Cleared before the verdict, as a failing QCOMPARE returns. rmdir removes only an empty
        // folder, so it leaves one where something else has been put meanwhile.
        unlink((tmp + "/" + display + ".socket.lock").c_str());
        rmdir(tmp.c_str());
    }
    QCOMPARE(result, 0);
}

// The tests use real windows and widgets, so this main makes an application object first.
QTEST_MAIN(OpenFilesTest)
#include "tst_open_files.moc"
