// Profile files and the settings object over them.
#include "engine/errors.h"
#include "engine/inifile.h"
#include "engine/profile.h"
#include "engine/record_file.h"
#include "support/files.h"
#include "support/unprivileged.h"
#include "support/fuse_volume.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Exercises reading and writing of one ini file through the profile functions and through
// TIniFile, on real files in a throwaway folder. QTest runs init() before each test and each row
// of a _data table, so a case starts with no settings file and builds its own scene. Tests put
// bytes on disk with Put(), call the code under test, and look at the raw result with Contents(),
// Inode() or FolderNames(), so a reading error can't hide a writing error. The environment is the
// shared state: XDG_CONFIG_HOME decides where the relative name kFile leads. Cases about
// permissions prepare owners and modes first, then make the calls inside RunUnprivileged(),
// because root would pass the system's checks.
class ProfileTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void filePath();
    void homeIsAnAbsolutePath_data();
    void homeIsAnAbsolutePath();
    void read_data();
    void read();
    void readIsCutWithoutBreakingACharacter();
    void write_data();
    void write();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void refusedWrites_data();
    void refusedWrites();
    void writeReplacesTheFileKeepingItsModeAndLink();
    void writesAsAnOrdinaryUser_data();
    void writesAsAnOrdinaryUser();
    void onlyTheUsersOwnFileIsReadAndWritten_data();
    void onlyTheUsersOwnFileIsReadAndWritten();
    void aGroupOfTheUserAloneMayWrite();
    void foldersOnTheWayAreJudged_data();
    void foldersOnTheWayAreJudged();
    void killedWritesLeaveNothingOnceCleared();
    void clearingLeavesAllButStaleTemporaries();
    void oversizedFileIsNeitherReadNorRewritten();
    void readInteger_data();
    void readInteger();
    void writesOfTheSettingsObject();
    void writesOnAFatVolume();
    void writesOnAnExFatVolumeShowingEveryModeOpen();

private:
    // Owns the folder of the current case. Assigning a new one in init() destroys the old one, and
    // QTemporaryDir removes its folder and what is in it at that point.
    std::unique_ptr<QTemporaryDir> dir;
};

// Has no folder part on purpose: it is looked up under the configuration folder at the time of
// each call, so a test can move the settings by changing the environment.
static const std::string kFile = "renamer.ini";

// Worked out anew on each call and not kept, because several tests change HOME or XDG_CONFIG_HOME
// half-way and expect the path to follow.
static QString IniPath()
{
    return QString::fromStdString(ProfileFilePath(kFile));
}

// Writes the bytes exactly as given, in binary, so CRLF and NUL survive. The file is closed when f
// goes out of scope, so the bytes are on view to the code under test once this returns. A failed
// QVERIFY here marks the test as failed but returns only from this helper.
static void Put(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(IniPath()).path());
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads the raw bytes, following a link if one stands there. The marker "<missing>" tells a file
// that can't be opened from one that is there but empty.
static QByteArray Contents()
{
    QFile f(IniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Takes the length from the array, so NULs and bytes that aren't UTF-8 pass through unchanged.
static std::string Bytes(const QByteArray& a)
{
    return a.toStdString();
}

// All of a literal's bytes, NULs included, without counting them by hand.
template <size_t N>
static QByteArray Raw(const char (&literal)[N])
{
    // The array size counts the NUL the compiler adds at the end: for "a\x00b" N is 4 and three
    // bytes are kept. Given the pointer alone, QByteArray would stop at the first NUL.
    return QByteArray(literal, N - 1);
}

// System calls take the file name in the encoding Qt itself uses for files, so both name the same
// file.
static std::string Path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Who checks that the system refuses something: root ignores file modes, so
// as root a child of the test runs as an ordinary user (RunUnprivileged).
static uid_t Runner()
{
    return geteuid() == 0 ? UnprivilegedUid : geteuid();
}

static gid_t RunnerGroup()
{
    return geteuid() == 0 ? UnprivilegedGid : getegid();
}

// Does nothing for an ordinary user, whose files are the runner's already. It is lchown and not
// chown so that a link itself changes hands and the file it leads to keeps its owner; the rows
// about links depend on that.
static void GiveTo(const QString& path, uid_t uid, gid_t gid)
{
    if (geteuid() == 0)
        QCOMPARE(lchown(Path(path).c_str(), uid, gid), 0);
}

// Gives 0 for a file that isn't there. Comparing the number from before and after a save tells a
// file written in place from one replaced by another.
static ino_t Inode(const QString& path)
{
    struct stat st;
    return stat(Path(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

// Only the temporary folder itself is made here. The "config" folder under it doesn't exist yet,
// so a test that writes without calling Put() also checks that saving creates the folders it
// needs.
void ProfileTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toUtf8());
}

void ProfileTest::filePath()
{
    QCOMPARE(IniPath(), dir->path() + "/config/moraven/renamer.ini");
    // An absolute name is returned as it is; the configuration folder plays no part.
    QCOMPARE(ProfileFilePath("/etc/x.ini"), std::string("/etc/x.ini"));
    qputenv("HOME", dir->path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(IniPath(), dir->path() + "/.config/moraven/renamer.ini");
    // A relative configuration folder is no folder at all.
    qputenv("XDG_CONFIG_HOME", "relative/place");
    QCOMPARE(IniPath(), dir->path() + "/.config/moraven/renamer.ini");

    // Reading creates nothing.
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "d", 2048, kFile), std::string("d"));
    // Looks for .config itself, the topmost folder that a careless read might have made on the way
    // to the file.
    QVERIFY(!QFileInfo::exists(dir->path() + "/.config"));
}

// The settings and the state files are found in one home: $HOME only where it
// is an absolute path (a relative one would follow the current folder, which
// the program changes), else the user's passwd entry's.
void ProfileTest::homeIsAnAbsolutePath_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<bool>("fromPasswd");
    QTest::newRow("absolute") << true << QByteArray("/somewhere/home") << false;
    QTest::newRow("relative") << true << QByteArray("somewhere/home") << true;
    QTest::newRow("current folder") << true << QByteArray(".") << true;
    QTest::newRow("empty") << true << QByteArray("") << true;
    QTest::newRow("unset") << false << QByteArray() << true;
}

void ProfileTest::homeIsAnAbsolutePath()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, home);
    QFETCH(bool, fromPasswd);
    const QByteArray oldHome = qgetenv("HOME");
    // qgetenv gives an empty array both for an empty and for an unset variable, so whether it was
    // set has to be remembered apart from its value.
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    const bool hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    // Runs on every way out, including the early return of a failed QCOMPARE, so later tests don't
    // inherit this row's environment. XDG_CONFIG_HOME needs no saving, as init() sets it anew.
    const auto restore = qScopeGuard([&] {
        hadHome ? qputenv("HOME", oldHome) : qunsetenv("HOME");
        hadState ? qputenv("XDG_STATE_HOME", oldState) : qunsetenv("XDG_STATE_HOME");
    });
    const passwd* pw = getpwuid(getuid());
    QVERIFY(pw && pw->pw_dir && pw->pw_dir[0] == '/');
    // Copied into a string at once: getpwuid returns storage that the next call may overwrite, and
    // the functions tested below may look up the same entry.
    const std::string expected = fromPasswd ? std::string(pw->pw_dir) : home.toStdString();

    set ? qputenv("HOME", home) : qunsetenv("HOME");
    // Both variables must be gone, or they would decide the path before the home folder is asked
    // for.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(ProfileFilePath(kFile), expected + "/.config/moraven/renamer.ini");
    QCOMPARE(StateFilePath("last-run"), expected + "/.local/state/moraven/last-run");
}

// Each row is a whole file from which Main/Mask is read. The default is a text that no file holds,
// so a key that isn't found can't be taken for one with an empty value.
void ProfileTest::read_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no file at all
    QTest::addColumn<QByteArray>("value");
    const QByteArray def = "<default>";
    QTest::newRow("no file") << QByteArray() << def;
    QTest::newRow("plain") << QByteArray("[Main]\nMask=shot####\n") << QByteArray("shot####");
    QTest::newRow("names without regard to case") << QByteArray("[mAIN]\nmask=x\n") << QByteArray("x");
    QTest::newRow("blanks around names and values") << QByteArray("  [ Main ]  \n\t Mask  =   a b \t\n")
                                                    << QByteArray("a b");
    QTest::newRow("CRLF line ends") << QByteArray("[Main]\r\nMask=x\r\nB=1\r\n") << QByteArray("x");
    QTest::newRow("last line without a line end") << QByteArray("[Main]\nMask=x") << QByteArray("x");
    // Blanks outside the quotes are dropped and those inside kept, so quoting is how a value holds
    // outer blanks. One matching pair goes; the rows below show that unpaired, lone and inner
    // quotes are part of the value.
    QTest::newRow("double quotes") << QByteArray("[Main]\nMask=\"  x  \"\n") << QByteArray("  x  ");
    QTest::newRow("single quotes") << QByteArray("[Main]\nMask='x'\n") << QByteArray("x");
    QTest::newRow("quotes that don't match") << QByteArray("[Main]\nMask=\"x'\n") << QByteArray("\"x'");
    QTest::newRow("a lone quote") << QByteArray("[Main]\nMask=\"\n") << QByteArray("\"");
    QTest::newRow("inner quotes") << QByteArray("[Main]\nMask=a\"b\"\n") << QByteArray("a\"b\"");
    QTest::newRow("empty value") << QByteArray("[Main]\nMask=\n") << QByteArray("");
    QTest::newRow("'=' in the value") << QByteArray("[Main]\nMask=a=b\n") << QByteArray("a=b");
    QTest::newRow("comment") << QByteArray("[Main]\n;Mask=1\n  ; Mask=2\n") << def;
    QTest::newRow("line without '='") << QByteArray("[Main]\nMask\n") << def;
    QTest::newRow("key before any section") << QByteArray("Mask=1\n[Main]\n") << def;
    QTest::newRow("key of another section") << QByteArray("[Main]\nA=1\n[Other]\nMask=1\n") << def;
    QTest::newRow("first of two keys") << QByteArray("[Main]\nMask=1\nmask=2\n") << QByteArray("1");
    // The search ends with the first section of that name. Mask stands only in the second, so the
    // default comes back and the two are not merged.
    QTest::newRow("first of two sections") << QByteArray("[Main]\nA=1\n[MAIN]\nMask=2\n") << def;
    // The value stops at the NUL, leaving bytes 01 and fe of "\x01\xfe\x00x##". When changing such
    // a literal, keep hex digits from following a \x escape directly: the compiler would take them
    // into the same escape.
    QTest::newRow("other bytes around, a NUL ends the value") << Raw("\xff\x00\x01zz\n[Main]\nMask=\x01\xfe\x00x##\n")
                                                             << QByteArray("\x01\xfe");
    // Shows the order of the steps: quotes come off first, then the value is cut at the NUL. Cut
    // first, it would be "ab with a single quote left, which would stay in the value.
    QTest::newRow("a NUL inside quotes") << Raw("[Main]\nMask=\"ab\x00\"\n") << QByteArray("ab");
}

void ProfileTest::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, value);
    if (!file.isEmpty())
        Put(file);
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "<default>", 2048, kFile), Bytes(value));
}

void ProfileTest::readIsCutWithoutBreakingACharacter()
{
    // Both values are 3000 bytes long: 3000 one-byte letters, and 1500 letters of two bytes each
    // in UTF-8. The size 2048 counts a closing NUL as the system call of this name does, which
    // leaves 2047 bytes for text. That is 2047 of the first kind, but 1023 whole letters (2046
    // bytes) of the second.
    Put("[Main]\nMask=" + QByteArray(3000, 'a') + "\nCyr=" + QString(1500, QChar(0x044F)).toUtf8() + "\n");
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "", 2048, kFile), std::string(2047, 'a'));
    // 2047 bytes would end in half of a two-byte letter.
    QCOMPARE(GetPrivateProfileString("Main", "Cyr", "", 2048, kFile), QString(1023, QChar(0x044F)).toStdString());
    // A size of 1 has room for the closing NUL alone, so even an existing value comes back empty.
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "", 1, kFile), std::string());
    // The default is held to the same limit as a stored value.
    QCOMPARE(GetPrivateProfileString("Main", "None", std::string(3000, 'd'), 2048, kFile), std::string(2047, 'd'));
}

// Each row sets Main/Mask and compares the whole file byte for byte, so a change to any other
// line, blank or line end shows up.
void ProfileTest::write_data()
{
    QTest::addColumn<QByteArray>("before");  // empty: no file
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << QByteArray("x") << QByteArray("[Main]\nMask=x\n");
    QTest::newRow("in place") << QByteArray("[Main]\nA=1\nMask=old\nB=2\n") << QByteArray("x")
                              << QByteArray("[Main]\nA=1\nMask=x\nB=2\n");
    QTest::newRow("in place, CRLF kept") << QByteArray("[Main]\r\nMask=old\r\nB=2\r\n") << QByteArray("x")
                                         << QByteArray("[Main]\r\nMask=x\r\nB=2\r\n");
    // The key's line is written afresh, with the file's own spelling MASK kept and the blanks
    // around it gone. The header keeps its blanks, and the last line still has no line end.
    QTest::newRow("in place, other case and blanks") << QByteArray("[ main ]\n  MASK = old \nB=2") << QByteArray("x")
                                                     << QByteArray("[ main ]\nMASK=x\nB=2");
    QTest::newRow("in place, last line without end") << QByteArray("[Main]\nMask=old") << QByteArray("x")
                                                     << QByteArray("[Main]\nMask=x");
    QTest::newRow("first of two keys") << QByteArray("[Main]\nMask=1\nMask=2\n") << QByteArray("x")
                                       << QByteArray("[Main]\nMask=x\nMask=2\n");
    // The new key goes right after A=1, not at the end of the section, so the comment and the
    // blank line that lead over to the next section stay where they were.
    QTest::newRow("after the section's last key") << QByteArray("; mine\n[Main]\nA=1\n; note\n\n[Other]\nB=2\n")
                                                  << QByteArray("x")
                                                  << QByteArray("; mine\n[Main]\nA=1\nMask=x\n; note\n\n[Other]\nB=2\n");
    QTest::newRow("after the header of an empty section") << QByteArray("[Main]\n\n[Other]\n") << QByteArray("x")
                                                          << QByteArray("[Main]\nMask=x\n\n[Other]\n");
    QTest::newRow("into the first of two sections") << QByteArray("[Main]\nA=1\n[Main]\nB=2\n") << QByteArray("x")
                                                    << QByteArray("[Main]\nA=1\nMask=x\n[Main]\nB=2\n");
    // A=1 must get its missing line end first; otherwise the new key would run on as part of its
    // value.
    QTest::newRow("after a last key without line end") << QByteArray("[Main]\nA=1") << QByteArray("x")
                                                       << QByteArray("[Main]\nA=1\nMask=x\n");
    QTest::newRow("new key, CRLF file") << QByteArray("[Main]\r\nA=1\r\n") << QByteArray("x")
                                        << QByteArray("[Main]\r\nA=1\r\nMask=x\r\n");
    QTest::newRow("new section") << QByteArray("; mine\n[Other]\nMask=1\n") << QByteArray("x")
                                 << QByteArray("; mine\n[Other]\nMask=1\n[Main]\nMask=x\n");
    // The file has one CRLF, and the three line ends that are added follow it: after B=2, after
    // the header and after the key.
    QTest::newRow("new section, CRLF file without end")
        << QByteArray("[Other]\r\nB=2") << QByteArray("x") << QByteArray("[Other]\r\nB=2\r\n[Main]\r\nMask=x\r\n");
    // The Mask above any header belongs to no section. It is left alone and a section is added,
    // just as read() doesn't find such a key.
    QTest::newRow("new section after keys of no section") << QByteArray("Mask=1\n") << QByteArray("x")
                                                          << QByteArray("Mask=1\n[Main]\nMask=x\n");
    QTest::newRow("empty value") << QByteArray("[Main]\nMask=old\n") << QByteArray("")
                                 << QByteArray("[Main]\nMask=\n");
    // The value is "x" here. Written whole, the rest would become lines of their own and add a
    // section Other with a key B.
    QTest::newRow("a line break ends the value") << QByteArray() << QByteArray("x\n[Other]\r\nB=1")
                                                 << QByteArray("[Main]\nMask=x\n");
    QTest::newRow("other bytes kept") << Raw("\xff\x00\n[Main]\nMask=1\n") << QByteArray("\xfe\x01")
                                      << Raw("\xff\x00\n[Main]\nMask=\xfe\x01\n");
}

void ProfileTest::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    // An empty "before" means no file, and not an empty file, so nothing is put there.
    if (!before.isEmpty())
        Put(before);
    QVERIFY(WritePrivateProfileString("Main", "Mask", Bytes(value), kFile));
    QCOMPARE(Contents(), after);
    // Nothing left beside it.
    QCOMPARE(QDir(QFileInfo(IniPath()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"renamer.ini"});
}

void ProfileTest::writtenValuesReadBack_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("pattern") << QByteArray("shot####");
    QTest::newRow("path") << QByteArray("/home/u/Clips/frames");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("with '=' and ';'") << QByteArray("a=b;c");
    QTest::newRow("Cyrillic") << QString::fromUtf8("кадр##").toUtf8();
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe#");
    // The longest value that comes back whole with the size 2048 used for reading below: 2047
    // bytes and the closing NUL.
    QTest::newRow("2047 bytes") << QByteArray(2047, 'z');
}

void ProfileTest::writtenValuesReadBack()
{
    // Mask is written between two other keys. A value that spilled out of its line would spoil B,
    // which is why B is read back as well.
    QFETCH(QByteArray, value);
    QVERIFY(WritePrivateProfileString("Main", "A", "1", kFile));
    QVERIFY(WritePrivateProfileString("Main", "Mask", Bytes(value), kFile));
    QVERIFY(WritePrivateProfileString("Main", "B", "2", kFile));
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "<d>", 2048, kFile), Bytes(value));
    QCOMPARE(GetPrivateProfileString("Main", "B", "<d>", 2048, kFile), std::string("2"));
    // Writing the same again changes nothing.
    const QByteArray once = Contents();
    QVERIFY(WritePrivateProfileString("Main", "Mask", Bytes(value), kFile));
    QCOMPARE(Contents(), once);
}

void ProfileTest::refusedWrites_data()
{
    QTest::addColumn<QString>("obstacle");  // what stands in the way
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // False where the obstacle has taken the file's place; reading must then give the default,
    // since there is no settings file to read.
    QTest::addColumn<bool>("fileKept");  // the old file still stands and reads as before
    QTest::newRow("a folder where the file should be") << "file is folder" << "Main" << "Mask" << false;
    QTest::newRow("a file where the folder should be") << "folder is file" << "Main" << "Mask" << false;
    QTest::newRow("a pipe where the file should be") << "pipe" << "Main" << "Mask" << false;
    QTest::newRow("a file-size limit") << "size limit" << "Main" << "Mask" << true;
    // A name made of blanks is as good as none, because blanks around names don't count when
    // reading.
    QTest::newRow("no key name") << "" << "Main" << " " << true;
    // Such a line would be "a=b=x", which reads back as key a with the value "b=x", since the
    // first '=' ends the name.
    QTest::newRow("'=' in the key name") << "" << "Main" << "a=b" << true;
    QTest::newRow("line break in the key name") << "" << "Main" << "a\nb" << true;
    // The header would be "[Ma]in]", in which the first ']' already closes the name.
    QTest::newRow("']' in the section name") << "" << "Ma]in" << "Mask" << true;
}

void ProfileTest::refusedWrites()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, fileKept);
    // Written for every row, also for those that remove it again: it creates the settings folder,
    // in which the obstacles are then set up.
    Put("[Main]\nMask=old\n");
    const QString folder = QFileInfo(IniPath()).path();
    if (obstacle == "file is folder") {
        QVERIFY(QFile::remove(IniPath()));
        QVERIFY(QDir().mkpath(IniPath()));
    } else if (obstacle == "folder is file") {
        QVERIFY(QDir(folder).removeRecursively());
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (obstacle == "pipe") {
        // Opening a pipe waits for a writer: neither reading nor writing may hang on it.
        QVERIFY(QFile::remove(IniPath()));
        QCOMPARE(mkfifo(IniPath().toUtf8().constData(), 0600), 0);
    }

    bool written;
    if (obstacle == "size limit") {
        // Like a full disk: the new file can't be written whole. The write
        // must fail, not end the program with SIGXFSZ.
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Eight bytes is less than the 14 of "[Main]\nMask=x\n", so the save is bound to hit the
        // limit part-way. Only the soft limit is lowered; the hard one stays, which lets an
        // ordinary user raise it again.
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        written = WritePrivateProfileString(section.toStdString(), key.toStdString(), "x", kFile);
        // The limit holds for the whole process, so it is lifted before the result is checked: a
        // failing check returns from here at once and would leave it in force for the tests that
        // follow.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    } else {
        written = WritePrivateProfileString(section.toStdString(), key.toStdString(), "x", kFile);
    }
    QVERIFY(!written);

    // Where the file was kept, its bytes are compared. In the other rows a folder or a pipe may
    // stand at the path; QDir::Files lists neither, so the listing below is expected to be empty.
    if (fileKept)
        QCOMPARE(Contents(), QByteArray("[Main]\nMask=old\n"));
    else
        QCOMPARE(GetPrivateProfileString("Main", "Mask", "<d>", 2048, kFile), std::string("<d>"));
    // No temporary is left behind.
    if (QFileInfo(folder).isDir())
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), fileKept ? QStringList{"renamer.ini"}
                                                                              : QStringList{});
}

void ProfileTest::writeReplacesTheFileKeepingItsModeAndLink()
{
    Put("[Main]\nMask=old\n");
    // Mode 0600 is narrower than a new file gets under the usual umask, so finding it after the
    // save shows that it was carried over from the old file.
    QVERIFY(QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner));
    struct stat before;
    QCOMPARE(stat(IniPath().toUtf8().constData(), &before), 0);
    QVERIFY(WritePrivateProfileString("Main", "Mask", "x", kFile));
    struct stat after;
    QCOMPARE(stat(IniPath().toUtf8().constData(), &after), 0);
    // The old file still exists while the new one is written, so the two can't share an inode
    // number.
    QVERIFY(after.st_ino != before.st_ino);  // a new file renamed into place
    QCOMPARE(after.st_mode & 07777, mode_t(0600));

    // Root writing its own file in a user's folder leaves the file's group as it was.
    QCOMPARE(chown(IniPath().toUtf8().constData(), geteuid(), 1235), 0);
    QVERIFY(WritePrivateProfileString("Main", "Mask", "z", kFile));
    QCOMPARE(stat(IniPath().toUtf8().constData(), &after), 0);
    QCOMPARE(after.st_uid, geteuid());
    QCOMPARE(after.st_gid, gid_t(geteuid() == 0 ? 1235 : before.st_gid));
    QCOMPARE(after.st_mode & 07777, mode_t(0600));

    // A settings file kept elsewhere under a link stays there.
    const QString elsewhere = dir->path() + "/dotfiles.ini";
    QVERIFY(QFile::rename(IniPath(), elsewhere));
    QVERIFY(QFile::link(elsewhere, IniPath()));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "y", kFile));
    // Renaming the new file onto the link itself would put a plain file there and leave
    // dotfiles.ini with the old value. The link has to be followed first and its target replaced.
    QVERIFY(QFileInfo(IniPath()).isSymLink());
    QCOMPARE(Contents(), QByteArray("[Main]\nMask=y\n"));
}

// Nothing the program writes comes near this size: such a file is not read
// into memory, and not rewritten either, which would cost it its tail.
void ProfileTest::oversizedFileIsNeitherReadNorRewritten()
{
    Put("[Main]\nMask=old\n");
    // 64 MiB, or 67108864 bytes. The text at the start stays valid, so only the size can be the
    // reason for refusing it.
    const qint64 size = 64 << 20;
    QVERIFY(QFile::resize(IniPath(), size));  // sparse: costs no disk
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "<d>", 2048, kFile), std::string("<d>"));
    QVERIFY(!WritePrivateProfileString("Main", "Mask", "x", kFile));
    QCOMPARE(QFileInfo(IniPath()).size(), size);
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The text put there is exactly 16 bytes long: 7 for the header line and 9 for the key's line.
    // What follows is the zeros added by the resize.
    QCOMPARE(f.read(16), QByteArray("[Main]\nMask=old\n"));
    QCOMPARE(QDir(QFileInfo(IniPath()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"renamer.ini"});
}

void ProfileTest::writesAsAnOrdinaryUser_data()
{
    QTest::addColumn<int>("fileMode");  // 0: no file
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("outcome");  // "refused", "replaced" or "in place"
    // Here the folder would let a new file be renamed over the old one. The save must still be
    // refused, because the user has made the file itself read-only.
    QTest::newRow("read-only file in a writable folder") << 0444 << 0700 << "refused";
    // No temporary can be created in this folder, so the file is overwritten where it stands and
    // keeps its inode.
    QTest::newRow("writable file in a read-only folder") << 0644 << 0500 << "in place";
    QTest::newRow("writable file in a writable folder") << 0644 << 0700 << "replaced";
    QTest::newRow("no file in a read-only folder") << 0 << 0500 << "refused";
}

// What the system lets the user write decides, not what the folder would allow.
void ProfileTest::writesAsAnOrdinaryUser()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, outcome);
    // Longer than what replaces it, so a save in place that failed to shorten the file would leave
    // the tail of the old value behind.
    const QByteArray old = "[Main]\nMask=an old and longer value\n";
    const QString folder = QFileInfo(IniPath()).path();
    QVERIFY(QDir().mkpath(folder));
    // QTemporaryDir makes its folder for its owner alone. The runner must own the folders on the
    // way down, or it could not even enter them.
    for (const QString& path : {dir->path(), dir->path() + "/config", folder})
        GiveTo(path, Runner(), RunnerGroup());
    if (fileMode) {
        Put(old);
        GiveTo(IniPath(), Runner(), RunnerGroup());
        QCOMPARE(chmod(Path(IniPath()).c_str(), mode_t(fileMode)), 0);
    }
    const ino_t before = Inode(IniPath());
    // Comes after the file is in place: in a folder of mode 0500 an ordinary user running the test
    // could not have created it.
    QCOMPARE(chmod(Path(folder).c_str(), mode_t(folderMode)), 0);

    const int written = RunUnprivileged([] { return WritePrivateProfileString("Main", "Mask", "new", kFile) ? 1 : 0; });
    // Opened again before any check, so that the folder can be read and removed even if a check
    // below returns early.
    QCOMPARE(chmod(Path(folder).c_str(), 0700), 0);
    QCOMPARE(written, outcome == "refused" ? 0 : 1);
    if (outcome == "refused") {
        QCOMPARE(Contents(), fileMode ? old : QByteArray("<missing>"));
    } else {
        QCOMPARE(Contents(), QByteArray("[Main]\nMask=new\n"));
        // Both sides are yes or no: the same inode must be found exactly when the row expects a
        // save in place.
        QCOMPARE(Inode(IniPath()) == before, outcome == "in place");
    }
    QCOMPARE(FolderNames(Path(folder)), fileMode ? std::vector<std::string>{"renamer.ini"} : std::vector<std::string>{});
}

void ProfileTest::onlyTheUsersOwnFileIsReadAndWritten_data()
{
    // What stands at the settings path: the runner's file unless the row says
    // otherwise; "link" puts a link there to the runner's file elsewhere.
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("group");     // of the file and folder, -1 for the runner's
    QTest::addColumn<int>("owner");     // of the file, or of the link; -1 for the runner
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("own");      // read and written, or neither
    QTest::newRow("the user's file") << 0644 << 0700 << -1 << -1 << false << true;
    QTest::newRow("file writable by everyone") << 0666 << 0700 << -1 << -1 << false << false;
    QTest::newRow("folder writable by everyone") << 0644 << 0777 << -1 << -1 << false << false;
    // The sticky bit stops others from renaming or removing the user's file, but they can still
    // create files under names not yet taken. It doesn't make the settings folder acceptable,
    // though a sticky folder further up passes in foldersOnTheWayAreJudged().
    QTest::newRow("sticky folder writable by everyone") << 0644 << 01777 << -1 << -1 << false << false;
    // Root's group holds root, a user other than the runner.
    QTest::newRow("file writable by a group of others") << 0664 << 0700 << 0 << -1 << false << false;
    QTest::newRow("folder writable by a group of others") << 0644 << 0770 << 0 << -1 << false << false;
    QTest::newRow("another user's file") << 0644 << 0700 << -1 << 1234 << false << false;
    // The file behind the link is the runner's own, so the owner of the link alone decides this
    // row and the two after it.
    QTest::newRow("another user's link") << 0644 << 0700 << -1 << 1234 << true << false;
    QTest::newRow("root's link") << 0644 << 0700 << -1 << 0 << true << true;
    QTest::newRow("the user's own link") << 0644 << 0700 << -1 << -1 << true << true;
}

void ProfileTest::onlyTheUsersOwnFileIsReadAndWritten()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(int, group);
    QFETCH(int, owner);
    QFETCH(bool, link);
    QFETCH(bool, own);
    // 0 is a real id here, root's, so only negative values stand for the runner. The rows that
    // need no change of owner also run for an ordinary user.
    if (geteuid() != 0 && (group >= 0 || owner >= 0))
        QSKIP("giving a file to another user or group needs root");
    const uid_t runner = Runner();
    const gid_t runnerGroup = RunnerGroup();
    const QByteArray old = "[Main]\nMask=old\n";
    const QString folder = QFileInfo(IniPath()).path();
    const QString elsewhere = dir->path() + "/elsewhere";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(elsewhere));
    for (const QString& path : {dir->path(), dir->path() + "/config", folder, elsewhere})
        GiveTo(path, runner, runnerGroup);
    // The path of the real file, whether or not a link leads to it. Modes are set and the final
    // bytes read here, independent of the link.
    const QString file = link ? elsewhere + "/renamer.ini" : IniPath();
    WriteFile(Path(file), old.toStdString());
    if (link) {
        QVERIFY(QFile::link(file, IniPath()));
        GiveTo(IniPath(), owner >= 0 ? uid_t(owner) : runner, runnerGroup);
        GiveTo(file, runner, runnerGroup);
    } else {
        GiveTo(file, owner >= 0 ? uid_t(owner) : runner, group >= 0 ? gid_t(group) : runnerGroup);
    }
    if (group >= 0)
        GiveTo(folder, runner, gid_t(group));
    // Modes are set after the owners, and the folder's last, when nothing more has to be created
    // in it.
    QCOMPARE(chmod(Path(file).c_str(), mode_t(fileMode)), 0);
    QCOMPARE(chmod(Path(folder).c_str(), mode_t(folderMode)), 0);

    // Packs two answers into one number: 1 for read, 2 for written. The outcome must be 3 or 0; a
    // 1 or 2 would mean that reading and writing judge the same file differently. Reading comes
    // first, as the write replaces the "old" it looks for.
    const int outcome = RunUnprivileged([] {
        const bool read = GetPrivateProfileString("Main", "Mask", "<default>", 2048, kFile) == "old";
        const bool written = WritePrivateProfileString("Main", "Mask", "new", kFile);
        return (read ? 1 : 0) | (written ? 2 : 0);
    });
    QCOMPARE(outcome, own ? 3 : 0);
    QCOMPARE(ReadFile(Path(file)), (own ? "[Main]\nMask=new\n" : old).toStdString());
    QCOMPARE(QFileInfo(IniPath()).isSymLink(), link);
}

// A group holding the user alone, as a 002 umask leaves it, is no one else's
// way in. Root's group is root's alone on the machines this runs on.
void ProfileTest::aGroupOfTheUserAloneMayWrite()
{
    // Runs as root itself and not through RunUnprivileged(). The same group and the same folder
    // mode 0770 are refused to the runner in the rows above; what differs is whether the group
    // holds anyone besides the user.
    if (geteuid() != 0)
        QSKIP("the user's own group is root's group here");
    const QString folder = QFileInfo(IniPath()).path();
    QVERIFY(QDir().mkpath(folder));
    Put("[Main]\nMask=old\n");
    QCOMPARE(chown(Path(folder).c_str(), 0, 0), 0);
    QCOMPARE(chown(Path(IniPath()).c_str(), 0, 0), 0);
    QCOMPARE(chmod(Path(folder).c_str(), 0770), 0);
    QCOMPARE(chmod(Path(IniPath()).c_str(), 0660), 0);
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "<default>", 2048, kFile), std::string("old"));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "new", kFile));
    QCOMPARE(Contents(), QByteArray("[Main]\nMask=new\n"));
}

// The settings folder and the folders above it: whoever can swap one of them
// can send the settings where they like. The settings folder is
// $XDG_CONFIG_HOME/moraven, with $XDG_CONFIG_HOME in the test's folder.
void ProfileTest::foldersOnTheWayAreJudged_data()
{
    QTest::addColumn<int>("configHomeMode");
    QTest::addColumn<int>("configHomeGroup");  // -1 for the runner's
    QTest::addColumn<int>("linkOwner");        // the settings folder is a link owned by this; -2 for no link, -1 for the runner
    QTest::addColumn<int>("targetOwner");      // of the folder the link leads to; -1 for the runner
    QTest::addColumn<int>("targetMode");
    QTest::addColumn<bool>("own");
    QTest::newRow("plain folders") << 0700 << -1 << -2 << -1 << 0700 << true;
    QTest::newRow("the user's link to the user's folder") << 0700 << -1 << -1 << -1 << 0700 << true;
    QTest::newRow("another user's link") << 0700 << -1 << 1234 << -1 << 0700 << false;
    // A link from root is accepted in itself, but the folder it leads to is judged as well. Mode
    // 0777 would let the runner write there, so the refusal comes from the check and not from the
    // system.
    QTest::newRow("root's link into another user's folder") << 0700 << -1 << 0 << 1234 << 0777 << false;
    QTest::newRow("config home writable by everyone") << 0777 << -1 << -2 << -1 << 0700 << false;
    QTest::newRow("config home writable by a group of others") << 0770 << 0 << -2 << -1 << 0700 << false;
    // In a sticky folder others can't rename or remove an entry the user owns. The settings folder
    // already stands there and is the user's, so it can't be swapped.
    QTest::newRow("sticky config home, the user's folder in it") << 01777 << -1 << -2 << -1 << 0700 << true;
    QTest::newRow("sticky config home, the user's link in it") << 01777 << -1 << -1 << -1 << 0700 << true;
}

void ProfileTest::foldersOnTheWayAreJudged()
{
    QFETCH(int, configHomeMode);
    QFETCH(int, configHomeGroup);
    QFETCH(int, linkOwner);
    QFETCH(int, targetOwner);
    QFETCH(int, targetMode);
    QFETCH(bool, own);
    if (geteuid() != 0 && (configHomeGroup >= 0 || linkOwner >= 0 || targetOwner >= 0))
        QSKIP("giving a file to another user or group needs root");
    const uid_t runner = Runner();
    const gid_t runnerGroup = RunnerGroup();
    const QString configHome = dir->path() + "/config";
    const QString settingsFolder = configHome + "/moraven";
    // Without a link the target is the settings folder itself. With one, the real folder is made
    // elsewhere and the settings folder's name becomes a link to it.
    const QString target = linkOwner == -2 ? settingsFolder : dir->path() + "/elsewhere";
    QVERIFY(QDir().mkpath(configHome));
    QVERIFY(QDir().mkpath(target));
    if (linkOwner != -2) {
        QVERIFY(QFile::link(target, settingsFolder));
        GiveTo(settingsFolder, linkOwner >= 0 ? uid_t(linkOwner) : runner, runnerGroup);
    }
    const QByteArray old = "[Main]\nMask=old\n";
    WriteFile(Path(target + "/renamer.ini"), old.toStdString());
    GiveTo(target + "/renamer.ini", runner, runnerGroup);
    GiveTo(dir->path(), runner, runnerGroup);
    GiveTo(configHome, runner, configHomeGroup >= 0 ? gid_t(configHomeGroup) : runnerGroup);
    GiveTo(target, targetOwner >= 0 ? uid_t(targetOwner) : runner, runnerGroup);
    QCOMPARE(chmod(Path(configHome).c_str(), mode_t(configHomeMode)), 0);
    QCOMPARE(chmod(Path(target).c_str(), mode_t(targetMode)), 0);

    const int outcome = RunUnprivileged([] {
        const bool read = GetPrivateProfileString("Main", "Mask", "<default>", 2048, kFile) == "old";
        const bool written = WritePrivateProfileString("Main", "Mask", "new", kFile);
        return (read ? 1 : 0) | (written ? 2 : 0);
    });
    QCOMPARE(outcome, own ? 3 : 0);
    QCOMPARE(ReadFile(Path(target + "/renamer.ini")), (own ? "[Main]\nMask=new\n" : old).toStdString());
    // Holds for refused saves too: a refusal must not leave a temporary in the folder that was
    // turned down.
    QCOMPARE(FolderNames(Path(target)), std::vector<std::string>{"renamer.ini"});
}

// A save killed at any moment leaves the old file or the new one whole, and
// nothing beside it once the next start has cleared what it finds.
void ProfileTest::killedWritesLeaveNothingOnceCleared()
{
    Put("[Main]\nMask=old\n");
    const std::string big(1 << 20, 'v');  // long enough to be caught part-way
    // Kills are spread over about two saves' time, as long as one takes here.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(WritePrivateProfileString("Main", "Mask", big, kFile));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "old", kFile));
    std::mt19937 random(20261216);
    // The timer has covered two saves, one long and one short. Nanoseconds are turned into the
    // microseconds usleep takes: 6 ms measured gives delays from 0 to 6000. The floor of 1000
    // keeps some spread where saving is very quick.
    std::uniform_int_distribution<qint64> delay(0, std::max<qint64>(timer.nsecsElapsed() / 1000, 1000));
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // The child saves without end and leaves only by the kill, so it never gets back into
        // QTest's own code, where it would run the remaining tests a second time.
        if (child == 0) {
            for (;;)
                WritePrivateProfileString("Main", "Mask", big, kFile);
        }
        usleep(useconds_t(delay(random)));
        QCOMPARE(kill(child, SIGKILL), 0);
        // Waits until the child is really gone. Its locks go with it, so the clearing below finds
        // no temporary that still looks in use, and no two children write at once.
        QCOMPARE(waitpid(child, nullptr, 0), child);
    }
    // One more than the value's length, for the closing NUL, so the long value comes back uncut
    // and can be compared whole.
    const std::string value = GetPrivateProfileString("Main", "Mask", "<default>", big.size() + 1, kFile);
    // A mixture of both values, a shortened one or the default would mean that a kill had left a
    // broken file or none.
    QVERIFY(value == "old" || value == big);
    RemoveStaleProfileTemporaries(kFile);
    QCOMPARE(FolderNames(Path(QFileInfo(IniPath()).path())), std::vector<std::string>{"renamer.ini"});
}

void ProfileTest::clearingLeavesAllButStaleTemporaries()
{
    Put("[Main]\nMask=old\n");
    const std::string folder = Path(QFileInfo(IniPath()).path()) + "/";
    // A temporary's name is the file's name, a dot and six letters or digits. Three, five or seven
    // characters after the dot, or another file's name in front, must keep a file from being taken
    // for one.
    for (const char* name : {"renamer.ini.Ab3dE9", "renamer.ini.zz0000", "renamer.ini.bak", "renamer.ini.Ab3dE",
                             "renamer.ini.Ab3dE90", "other.ini.Ab3dE9", "renamer.ini.Live00", "renamer.ini.0ther0"})
        WriteFile(folder + name, "data");
    // This name and the link's have the right form, six characters after the dot, but a folder and
    // a link are not temporaries the program wrote.
    QCOMPARE(mkdir((folder + "renamer.ini.Folder").c_str(), 0700), 0);
    QCOMPARE(symlink("renamer.ini", (folder + "renamer.ini.Link00").c_str()), 0);
    // A save still running holds its temporary locked.
    const int live = open((folder + "renamer.ini.Live00").c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(live >= 0);
    // A flock lock belongs to the opened file, not to the process. The clearing opens the file for
    // itself, so it runs into this lock even though the same process holds it; an fcntl lock would
    // not stop it.
    QCOMPARE(flock(live, LOCK_EX), 0);
    std::vector<std::string> kept = {"other.ini.Ab3dE9", "renamer.ini", "renamer.ini.Ab3dE", "renamer.ini.Ab3dE90",
                                     "renamer.ini.Folder", "renamer.ini.Link00", "renamer.ini.Live00",
                                     "renamer.ini.bak"};
    // An ordinary user can't give the file away. It then stays the user's own, is cleared like the
    // other stale ones, and must not be in the list.
    if (geteuid() == 0) {  // another user's is not the program's
        QCOMPARE(chown((folder + "renamer.ini.0ther0").c_str(), 1234, 1234), 0);
        kept.push_back("renamer.ini.0ther0");
    }
    // The lists are compared element by element, so the name added last has to move to its place:
    // '0' sorts before 'A'.
    std::sort(kept.begin(), kept.end());

    RemoveStaleProfileTemporaries(kFile);
    // Closing gives up the lock, so it has to wait until the clearing is over.
    close(live);
    QCOMPARE(FolderNames(folder), kept);
    QCOMPARE(Contents(), QByteArray("[Main]\nMask=old\n"));
}

void ProfileTest::readInteger_data()
{
    QTest::addColumn<QByteArray>("stored");  // "<none>": no key
    QTest::addColumn<int>("number");         // read with the default 99
    QTest::addColumn<bool>("switchOn");      // read as a switch (default off)
    QTest::newRow("missing") << QByteArray("<none>") << 99 << false;
    QTest::newRow("empty") << QByteArray("") << 99 << false;
    QTest::newRow("decimal") << QByteArray("100") << 100 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    QTest::newRow("plus sign") << QByteArray("+7") << 7 << true;
    QTest::newRow("minus sign") << QByteArray("-1") << -1 << true;
    QTest::newRow("two") << QByteArray("2") << 2 << true;
    QTest::newRow("0x hexadecimal") << QByteArray("0x1F") << 31 << true;
    QTest::newRow("0X hexadecimal") << QByteArray("0X1f") << 31 << true;
    QTest::newRow("0x zero") << QByteArray("0x0") << 0 << false;
    QTest::newRow("0x alone") << QByteArray("0x") << 99 << false;
    QTest::newRow("$ hexadecimal") << QByteArray("$ff") << 255 << true;
    QTest::newRow("$ alone") << QByteArray("$") << 99 << false;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << true;
    // The minus sign is applied to 2147483648, which doesn't fit an int, so the literal is a long
    // long and the result is converted back.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL) << true;
    QTest::newRow("too large") << QByteArray("2147483648") << 99 << false;
    // This is 2 to the power of 32. Cut to 32 bits it would read as 0, so the row shows that the
    // range is checked before the number is narrowed.
    QTest::newRow("too large in hex") << QByteArray("$100000000") << 99 << false;
    QTest::newRow("word true") << QByteArray("true") << 99 << false;
    QTest::newRow("word yes") << QByteArray("yes") << 99 << false;
    QTest::newRow("letters after digits") << QByteArray("12abc") << 99 << false;
    QTest::newRow("fraction") << QByteArray("1.5") << 99 << false;
    QTest::newRow("blanks around") << QByteArray("  5  ") << 5 << true;
    QTest::newRow("quoted") << QByteArray("\"5\"") << 5 << true;
}

// Reads the stored text as a number and as a switch with either default. "2" is on whatever the
// default; "2147483648" is no int, so the number is 99 and the switch follows its default, off and
// then on.
void ProfileTest::readInteger()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, number);
    QFETCH(bool, switchOn);
    Put(stored == "<none>" ? QByteArray("[Main]\n") : "[Main]\nKey=" + stored + "\n");
    const TIniFile ini(kFile);
    QCOMPARE(ini.ReadInteger("Main", "Key", 99), number);
    QCOMPARE(ini.ReadBool("Main", "Key", false), switchOn);
    // What doesn't read as a number gives the default, which no row stores.
    QCOMPARE(ini.ReadBool("Main", "Key", true), number == 99 ? true : switchOn);
}

void ProfileTest::writesOfTheSettingsObject()
{
    TIniFile ini(kFile);
    ini.WriteString("Main", "Mask", "shot####");
    ini.WriteInteger("Main", "Drive", 100);
    ini.WriteInteger("Main", "Neg", -5);
    ini.WriteBool("Main", "On", true);
    ini.WriteBool("Main", "Off", false);
    // The keys stand in the order they were first written, as a new key goes after the section's
    // last one. Switches are stored as 1 and 0, which ReadInteger can read too.
    QCOMPARE(Contents(), QByteArray("[Main]\nMask=shot####\nDrive=100\nNeg=-5\nOn=1\nOff=0\n"));
    QCOMPARE(ini.ReadString("Main", "mask", ""), std::string("shot####"));
    QCOMPARE(ini.ReadString("Main", "none", "d"), std::string("d"));

    // A refused write raises the error the user sees, naming the file as the program does.
    QVERIFY(QFile::remove(IniPath()));
    QVERIFY(QDir().mkpath(IniPath()));
    try {
        ini.WriteBool("Main", "On", true);
        // Reached only if WriteBool returned normally. Without it, a write that silently went
        // through would pass the test.
        QFAIL("the write was not refused");
    } catch (const EIniFileException& e) {
        // The message holds the name the object was made with, not the full path it leads to.
        QCOMPARE(e.Message(), std::string("Unable to write to renamer.ini"));
    }
}

// A removable drive holding the settings (a portable set-up): no unnamed
// files and no hard links there, so each save goes through a named temporary.
void ProfileTest::writesOnAFatVolume()
{
    FUSE_VOLUME_OR_SKIP(volume, FuseVolume::Kind::Fat);
    // Moves the settings onto the volume for this test alone; init() points the variable back at a
    // temporary folder before the next one.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(volume.path() + "/config"));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "first", kFile));
    QVERIFY(WritePrivateProfileString("Main", "FirNum", "7", kFile));
    // The third save replaces a file that already exists on the volume, which the first one didn't
    // have to do. Mask keeps its place ahead of FirNum.
    QVERIFY(WritePrivateProfileString("Main", "Mask", "second", kFile));
    QCOMPARE(Contents(), QByteArray("[Main]\nMask=second\nFirNum=7\n"));
    QCOMPARE(FolderNames(volume.path() + "/config/moraven"), std::vector<std::string>{"renamer.ini"});
}

// exFAT through FUSE keeps no modes and, mounted without a umask, shows every
// folder as writable by everyone; only the user who mounted it can reach it.
void ProfileTest::writesOnAnExFatVolumeShowingEveryModeOpen()
{
    FUSE_VOLUME_OR_SKIP(volume, FuseVolume::Kind::ExFat);
    struct stat st;
    QCOMPARE(stat(volume.path().c_str(), &st), 0);
    // The point of the test is that a folder showing mode 0777 is accepted here, although such a
    // folder is refused on an ordinary disk. If the volume showed narrower modes, the saves below
    // would prove nothing.
    QVERIFY2((st.st_mode & 0777) == 0777, "the volume was expected to show every mode open");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(volume.path() + "/config"));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "first", kFile));
    QVERIFY(WritePrivateProfileString("Main", "Mask", "second", kFile));
    QCOMPARE(GetPrivateProfileString("Main", "Mask", "<default>", 2048, kFile), std::string("second"));
    QCOMPARE(FolderNames(volume.path() + "/config/moraven"), std::vector<std::string>{"renamer.ini"});
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc file has
// to be included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(ProfileTest)
#include "tst_profile.moc"

