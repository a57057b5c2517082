// Renaming and copying by name: nothing is ever replaced that should not be,
// no half-written file or temporary is ever left, and names keep their bytes.
#include "engine/fileops.h"
#include "support/files.h"
#include "support/fuse_volume.h"
#include "support/unprivileged.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <random>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The process's open descriptors: a failed copy or rename must not keep one.
size_t OpenDescriptors()
{
    // The count includes the descriptor that reads the folder, so it means something only when
    // compared with another call's.
    return FolderNames("/proc/self/fd").size();
}

// The current directory for a while: the operations work on names relative to it.
class InFolder {
public:
    // With a null buffer glibc's getcwd allocates the string itself, and the destructor frees it.
    explicit InFolder(const std::string& folder) : old_(getcwd(nullptr, 0))
    {
        QVERIFY(chdir(folder.c_str()) == 0);
    }
    // The tests declare this object after the volume, so it is destroyed first and the process has
    // left the volume's folder before the volume goes away.
    ~InFolder()
    {
        // Fatal and not a plain failure, since the tests that follow would otherwise work on
        // relative names in the wrong folder.
        if (old_ && chdir(old_) != 0)
            qFatal("cannot go back to %s", old_);
        free(old_);
    }
    // A copy would free old_ a second time and change the folder back twice.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    char* old_;
};

}  // namespace

// Tests MoveFileA and CopyFileA on real files. Before each row init makes a fresh temporary folder
// and enters it, so relative names in a slot refer to that folder unless InFolder moves the
// process onto a volume. A typical slot sets up files, runs one operation, then compares the
// result, errno, the contents and the whole folder listing; the listing is what reveals a leftover
// temporary.
class FileOpsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void renameNeverReplaces_data();
    void renameNeverReplaces();
    void renameKeepsTheNameBytes_data();
    void renameKeepsTheNameBytes();
    void renamePlacesTheFileInAnotherFolder();
    void renameAcrossFileSystems();
    void copyOntoAnExistingFile_data();
    void copyOntoAnExistingFile();
    void copyKeepsModeAndTimes();
    void copyOntoItselfFails_data();
    void copyOntoItselfFails();
    void copyFailingPartWayLeavesTheOldTarget_data();
    void copyFailingPartWayLeavesTheOldTarget();
    void refusals_data();
    void refusals();
    void refusedFolderForAnUnprivilegedUser();
    void replacingRefusesAFileTheUserMayNotWrite_data();
    void replacingRefusesAFileTheUserMayNotWrite();
    void killedCopyLeavesNoName_data();
    void killedCopyLeavesNoName();
    void copyOnAVolumeWithoutModes_data();
    void copyOnAVolumeWithoutModes();
    void spellingsOfANameOnAVolumeThatIgnoresCase_data();
    void spellingsOfANameOnAVolumeThatIgnoresCase();
    void noClobberOnAVolumeRacingACreator_data();
    void noClobberOnAVolumeRacingACreator();

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::string oldCwd;
};

// Runs before each row of each test, so no row sees files left by another.
void FileOpsTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    char cwd[4096];
    QVERIFY(getcwd(cwd, sizeof cwd));
    oldCwd = cwd;
    QCOMPARE(chdir(QFile::encodeName(dir->path()).constData()), 0);
}

// Runs after each row, also after a failed one. The process leaves the folder first, then the
// folder is emptied, and only then is the QTemporaryDir let go.
void FileOpsTest::cleanup()
{
    QCOMPARE(chdir(oldCwd.c_str()), 0);
    RemoveContents(QFile::encodeName(dir->path()).toStdString());
    dir.reset();
}

void FileOpsTest::renameNeverReplaces_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<QByteArray>("other");
    QTest::newRow("another file") << false << QByteArray("frame2");
    // Here names differ in case: another file, not the same one spelled otherwise.
    QTest::newRow("another file, the name in another case") << false << QByteArray("FRAME1");
    // Two links of one file are still two entries: a plain rename would report
    // success and change nothing.
    QTest::newRow("a hard link of the same file") << true << QByteArray("frame2");
}

void FileOpsTest::renameNeverReplaces()
{
    QFETCH(bool, hardLink);
    QFETCH(QByteArray, other);
    const std::string otherName = other.toStdString();
    // Listings are compared in byte order, in which capitals come before small letters: FRAME1
    // goes before frame1, but frame2 after it.
    const Names both = otherName < "frame1" ? Names{otherName, "frame1"} : Names{"frame1", otherName};
    WriteFile("frame1", "first");
    if (hardLink)
        QCOMPARE(link("frame1", otherName.c_str()), 0);
    else
        WriteFile(otherName, "second");

    // Cleared first so that the EEXIST below can only come from this call.
    errno = 0;
    QVERIFY(!MoveFileA("frame1", otherName));
    QCOMPARE(errno, EEXIST);
    QCOMPARE(FolderNames(), both);
    QCOMPARE(ReadFile("frame1"), std::string("first"));
    // A hard link shows the first file's contents under its second name, so there the text is
    // first in both.
    QCOMPARE(ReadFile(otherName), std::string(hardLink ? "first" : "second"));

    // A name that is already the file's own changes nothing and is no failure.
    QVERIFY(MoveFileA("frame1", "./frame1"));
    QCOMPARE(FolderNames(), both);
    QCOMPARE(ReadFile("frame1"), std::string("first"));
}

void FileOpsTest::renameKeepsTheNameBytes_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("spaces") << QByteArray("my frame 01.png") << QByteArray("shot 0001 .png");
    QTest::newRow("quotes") << QByteArray("it's \"one\".bmp") << QByteArray("'0002\".bmp");
    QTest::newRow("leading dash") << QByteArray("-rf") << QByteArray("--0003");
    QTest::newRow("newline") << QByteArray("a\nb") << QByteArray("0004\n");
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. The literal is split
    // because a hex escape would take the digits after it as part of itself.
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\x80.tga") << QByteArray("\xc3\x28" "0005");
    QTest::newRow("Windows-1251 bytes") << QByteArray("\xea\xe0\xe4\xf0") << QByteArray("\xea\xe0\xe4\xf0" "0006");
}

void FileOpsTest::renameKeepsTheNameBytes()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    WriteFile(from.toStdString(), "data");
    QVERIFY(MoveFileA(from.toStdString(), to.toStdString()));
    QCOMPARE(FolderNames(), (Names{to.toStdString()}));
    QCOMPARE(ReadFile(to.toStdString()), std::string("data"));

    // Copies back under the first name, so both names of the row are used as a source and as a
    // target, by a rename and by a copy.
    QVERIFY(CopyFileA(to.toStdString(), from.toStdString(), true));
    Names both{from.toStdString(), to.toStdString()};
    std::sort(both.begin(), both.end());
    QCOMPARE(FolderNames(), both);
    QCOMPARE(ReadFile(from.toStdString()), std::string("data"));
}

void FileOpsTest::renamePlacesTheFileInAnotherFolder()
{
    QCOMPARE(mkdir("sub", 0755), 0);
    WriteFile("a", "A");
    WriteFile("b", "B");
    QVERIFY(MoveFileA("a", "sub/x0001"));
    // The first rename goes to a relative path and this one to an absolute path; both must reach
    // sub.
    const std::string absolute = QFile::encodeName(dir->path()).toStdString() + "/sub/x0002";
    QVERIFY(MoveFileA("b", absolute));
    QCOMPARE(FolderNames(), (Names{"sub"}));
    QCOMPARE(FolderNames("sub"), (Names{"x0001", "x0002"}));
    QCOMPARE(ReadFile("sub/x0002"), std::string("B"));
}

void FileOpsTest::renameAcrossFileSystems()
{
    struct stat here, there;
    QVERIFY(stat(".", &here) == 0);
    // A plain rename cannot cross file systems, and different device numbers show that the two
    // folders are on separate ones. Without such a pair the test would not reach the path it is
    // meant for.
    if (stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0)
        QSKIP("no second file system to move to");
    QTemporaryDir other(QStringLiteral("/dev/shm/fileops-XXXXXX"));
    QVERIFY(other.isValid());
    const std::string target = QFile::encodeName(other.path()).toStdString() + "/moved";

    WriteFile("frame", "across");
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(utimensat(AT_FDCWD, "frame", old, 0), 0);
    // Across file systems a move is a copy followed by a removal, so the rule against replacing
    // has to hold there too.
    WriteFile(target, "taken");
    QVERIFY(!MoveFileA("frame", target));
    QCOMPARE(errno, EEXIST);
    QCOMPARE(ReadFile(target), std::string("taken"));
    QCOMPARE(ReadFile("frame"), std::string("across"));

    QCOMPARE(unlink(target.c_str()), 0);
    QVERIFY(MoveFileA("frame", target));
    QCOMPARE(FolderNames(), Names{});
    QCOMPARE(ReadFile(target), std::string("across"));
    struct stat st;
    QVERIFY(stat(target.c_str(), &st) == 0);
    // The moved file is a new one, and its modification time has to be carried over from the
    // source.
    QCOMPARE(st.st_mtim.tv_sec, time_t(1000000000));
    QCOMPARE(FolderNames(QFile::encodeName(other.path()).toStdString()), (Names{"moved"}));

    // A source that may not be removed, for a process without root: the copy
    // is taken back and the source stays where it was.
    QCOMPARE(chmod(".", 0755), 0);
    // Open to everyone, so the process without root can write the copy and is stopped only by the
    // source's folder.
    QCOMPARE(chmod(QFile::encodeName(other.path()).constData(), 0777), 0);
    QCOMPARE(mkdir("shut", 0755), 0);
    WriteFile("shut/frame", "stays");
    QCOMPARE(chmod("shut/frame", 0644), 0);
    // Removing a name needs write permission on its folder, not on the file. With 0555 the file
    // can still be read and copied, but not taken away.
    QCOMPARE(chmod("shut", 0555), 0);
    const std::string second = QFile::encodeName(other.path()).toStdString() + "/second";
    // The child reports through its return value: 0 stands for a move refused with EACCES.
    const int refused = RunUnprivileged([&] {
        const bool moved = MoveFileA("shut/frame", second);
        return !moved && errno == EACCES ? 0 : 1;
    });
    QCOMPARE(refused, 0);
    QCOMPARE(chmod("shut", 0755), 0);
    QCOMPARE(ReadFile("shut/frame"), std::string("stays"));
    // The listing holds no second, which shows that the finished copy was removed again.
    QCOMPARE(FolderNames(QFile::encodeName(other.path()).toStdString()), (Names{"moved"}));
}

void FileOpsTest::copyOntoAnExistingFile_data()
{
    QTest::addColumn<bool>("failIfExists");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("fail if exists") << true << QByteArray("target");
    QTest::newRow("may replace") << false << QByteArray("target");
    // Here names differ in case: another file, not the source under another spelling.
    QTest::newRow("fail if exists, the name in another case") << true << QByteArray("Source");
    QTest::newRow("may replace, the name in another case") << false << QByteArray("Source");
}

void FileOpsTest::copyOntoAnExistingFile()
{
    QFETCH(bool, failIfExists);
    QFETCH(QByteArray, target);
    const std::string targetName = target.toStdString();
    WriteFile("source", "new contents");
    WriteFile(targetName, "old");
    // The order depends on the row: Source sorts before source, target after it.
    auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    errno = 0;
    // The target exists in each row, so the copy succeeds exactly when it may replace.
    QCOMPARE(CopyFileA("source", targetName, failIfExists), !failIfExists);
    if (failIfExists)
        QCOMPARE(errno, EEXIST);
    QCOMPARE(ReadFile(targetName), std::string(failIfExists ? "old" : "new contents"));
    QCOMPARE(ReadFile("source"), std::string("new contents"));
    QCOMPARE(FolderNames(), sorted({"source", targetName}));

    // A new name is made either way.
    QVERIFY(CopyFileA("source", "fresh", failIfExists));
    QCOMPARE(ReadFile("fresh"), std::string("new contents"));
    QCOMPARE(FolderNames(), sorted({"fresh", "source", targetName}));
}

void FileOpsTest::copyKeepsModeAndTimes()
{
    // Three MiB, large enough to take more than one small buffer. The i / 4096 term shifts the
    // byte pattern from one 4 KiB block to the next, so neighbouring blocks that were swapped or
    // written twice would show.
    std::string big(3 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 4096);
    WriteFile("source", big);
    QCOMPARE(chmod("source", 0640), 0);
    // The access time comes first, then the modification time. The odd nanoseconds show whether
    // the part below a second is carried over.
    struct timespec old[2] = {{1200000000, 5000}, {1300000000, 123456789}};
    QCOMPARE(utimensat(AT_FDCWD, "source", old, 0), 0);
    WriteFile("replaced", "x");
    QVERIFY(CopyFileA("source", "copy", true));
    QVERIFY(CopyFileA("source", "replaced", false));
    for (const char* name : {"copy", "replaced"}) {
        QVERIFY(ReadFile(name) == big);
        struct stat st;
        QVERIFY(stat(name, &st) == 0);
        // The mask drops the file type bits. The replaced file must end up with the source's mode
        // as well, not its own earlier one.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(st.st_mtim.tv_sec, time_t(1300000000));
        QCOMPARE(st.st_mtim.tv_nsec, long(123456789));
    }
}

void FileOpsTest::copyOntoItselfFails_data()
{
    QTest::addColumn<QByteArray>("otherName");  // empty: the same name
    QTest::addColumn<bool>("failIfExists");
    QTest::newRow("same name, may replace") << QByteArray() << false;
    QTest::newRow("same name, fail if exists") << QByteArray() << true;
    QTest::newRow("through a symbolic link") << QByteArray("link") << false;
    QTest::newRow("through a hard link") << QByteArray("hard") << false;
    QTest::newRow("spelled another way") << QByteArray("./frame") << false;
}

void FileOpsTest::copyOntoItselfFails()
{
    QFETCH(QByteArray, otherName);
    QFETCH(bool, failIfExists);
    WriteFile("frame", "pixels");
    // Both links are made for each row, so one expected listing serves the whole table.
    QCOMPARE(symlink("frame", "link"), 0);
    QCOMPARE(link("frame", "hard"), 0);
    const std::string target = otherName.isEmpty() ? "frame" : otherName.toStdString();
    // Opening the target for writing with truncation would empty the source, since they are one
    // file. The contents are therefore checked after the refusal.
    QVERIFY(!CopyFileA("frame", target, failIfExists));
    QCOMPARE(ReadFile("frame"), std::string("pixels"));
    QCOMPARE(FolderNames(), (Names{"frame", "hard", "link"}));
    struct stat st;
    // lstat looks at the link itself: it must still be a symbolic link and not a regular file put
    // in its place.
    QVERIFY(lstat("link", &st) == 0 && S_ISLNK(st.st_mode));
}

void FileOpsTest::copyFailingPartWayLeavesTheOldTarget_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("failIfExists");
    QTest::newRow("replacing an old file") << true << false;
    QTest::newRow("to a new name, may replace") << false << false;
    QTest::newRow("to a new name, fail if exists") << false << true;
}

void FileOpsTest::copyFailingPartWayLeavesTheOldTarget()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, failIfExists);
    WriteFile("source", std::string(1 << 20, 'n'));
    if (targetExists)
        WriteFile("target", "old target");
    const Names before = FolderNames();
    // Taken before the copy and compared after it, so an error path that leaves a file open shows
    // up.
    const size_t descriptors = OpenDescriptors();

    // A disk that fills up after 64 KiB.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 64 << 10;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    errno = 0;
    const bool copied = CopyFileA("source", "target", failIfExists);
    // Kept at once, because the calls that restore the limit and the handler may change errno.
    const int error = errno;
    // The limit and the handler are put back before the checks on the copy, as a failed check
    // returns and would leave later tests with the 64 KiB limit.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!copied);
    QCOMPARE(error, EFBIG);
    QCOMPARE(ReadFile("target"), std::string(targetExists ? "old target" : "<missing>"));
    QCOMPARE(FolderNames(), before);
    QCOMPARE(OpenDescriptors(), descriptors);
}

void FileOpsTest::refusals_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("error");
    // Longer than the 255 bytes Linux file systems commonly allow for one name.
    const QByteArray tooLong(300, 'x');
    for (bool copy : {false, true}) {
        const char* op = copy ? "copy" : "rename";
        QTest::addRow("%s: missing source", op) << copy << QByteArray("absent") << QByteArray("new") << ENOENT;
        QTest::addRow("%s: a file where a folder should be", op)
            << copy << QByteArray("frame") << QByteArray("plain/new") << ENOTDIR;
        QTest::addRow("%s: a missing folder", op) << copy << QByteArray("frame") << QByteArray("nowhere/new") << ENOENT;
        QTest::addRow("%s: a name too long", op) << copy << QByteArray("frame") << tooLong << ENAMETOOLONG;
        // A folder under the target's name counts as taken for both operations, and the file is
        // not moved inside it.
        QTest::addRow("%s: onto a folder", op) << copy << QByteArray("frame") << QByteArray("folder") << EEXIST;
        QTest::addRow("%s: to an empty name", op) << copy << QByteArray("frame") << QByteArray("") << ENOENT;
    }
    QTest::newRow("copy: a folder as the source") << true << QByteArray("folder") << QByteArray("new") << EISDIR;
}

void FileOpsTest::refusals()
{
    QFETCH(bool, copy);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, error);
    // Sets up what the rows refer to. The names absent and nowhere are left out on purpose, and
    // the folder starts empty so that it can be checked for stray files.
    WriteFile("frame", "keep");
    WriteFile("plain", "a file");
    QCOMPARE(mkdir("folder", 0755), 0);
    const Names before = FolderNames();
    const size_t descriptors = OpenDescriptors();

    errno = 0;
    const bool done = copy ? CopyFileA(from.toStdString(), to.toStdString(), true)
                           : MoveFileA(from.toStdString(), to.toStdString());
    QVERIFY(!done);
    // The caller learns the reason from errno, so clean-up inside the operation must not overwrite
    // it.
    QCOMPARE(errno, error);
    QCOMPARE(FolderNames(), before);
    QCOMPARE(FolderNames("folder"), Names{});
    QCOMPARE(ReadFile("frame"), std::string("keep"));
    QCOMPARE(ReadFile("plain"), std::string("a file"));
    if (copy) {
        // Replacing leaves nothing behind either.
        errno = 0;
        QVERIFY(!CopyFileA(from.toStdString(), to.toStdString(), false));
        // Replacing may fail for a different reason than the first attempt, so any error code is
        // accepted here.
        QVERIFY(errno != 0);
        QCOMPARE(FolderNames(), before);
    }
    // Covers both attempts when the row is a copy.
    QCOMPARE(OpenDescriptors(), descriptors);
}

// File modes do not stop root: a child process gives up root, then meets a
// folder it may not write to.
void FileOpsTest::refusedFolderForAnUnprivilegedUser()
{
    // QTemporaryDir makes its folder for the owner alone; without this the child could not even
    // enter it.
    QCOMPARE(chmod(".", 0755), 0);
    QCOMPARE(mkdir("open", 0777), 0);
    // The umask takes bits away from the mode given to mkdir, so the full mode is set again with
    // chmod.
    QCOMPARE(chmod("open", 0777), 0);
    QCOMPARE(mkdir("shut", 0555), 0);
    WriteFile("open/frame", "keep");
    QCOMPARE(chmod("open/frame", 0666), 0);
    // The folder has no write bit by now, so this write relies on the test running as root.
    WriteFile("shut/frame", "shut");
    QCOMPARE(chmod("shut", 0555), 0);

    const int refusals = RunUnprivileged([] {
        // Each refusal sets a bit of its own and the five add up to 31. A result of 27 would mean
        // that bit 4, the replacing copy to a new name, did not fail as expected.
        int refusedAsExpected = 0;
        // Each refusal must come back as a failure with "permission denied".
        auto check = [&](bool done, int bit) {
            if (!done && errno == EACCES)
                refusedAsExpected |= bit;
        };
        check(MoveFileA("open/frame", "shut/new"), 1);
        check(CopyFileA("open/frame", "shut/new", true), 2);
        check(CopyFileA("open/frame", "shut/new", false), 4);
        check(CopyFileA("open/frame", "shut/frame", false), 8);
        // The target folder is open here; the refusal comes from the source's folder, which may
        // not lose a name.
        check(MoveFileA("shut/frame", "open/new"), 16);
        return refusedAsExpected;
    });
    QCOMPARE(refusals, 31);
    QCOMPARE(FolderNames("open"), (Names{"frame"}));
    QCOMPARE(FolderNames("shut"), (Names{"frame"}));
    QCOMPARE(ReadFile("shut/frame"), std::string("shut"));
    QCOMPARE(ReadFile("open/frame"), std::string("keep"));
}

void FileOpsTest::replacingRefusesAFileTheUserMayNotWrite_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::newRow("own file of mode 0444 in own folder") << true;
    QTest::newRow("another user's 0444 file in a world-writable folder") << false;
}

// A copy that may replace writes no file the user could not write with cp:
// a rename over it would get round its mode, and its owner.
void FileOpsTest::replacingRefusesAFileTheUserMayNotWrite()
{
    QFETCH(bool, ownFile);
    QCOMPARE(chmod(".", 0755), 0);
    QCOMPARE(mkdir("folder", 0755), 0);
    QCOMPARE(chmod("folder", ownFile ? 0755 : 0777), 0);
    // In the second row the folder and the protected file belong to root, while the copy runs as
    // the unprivileged user.
    const uid_t owner = ownFile ? UnprivilegedUid : 0;
    // In both rows the user may add and remove names in the folder, as its owner or through mode
    // 0777. The kernel would allow a rename over the protected file, so the operation has to check
    // the file's own permission.
    QCOMPARE(chown("folder", owner, ownFile ? UnprivilegedGid : 0), 0);
    WriteFile("source", "new");
    WriteFile("folder/protected", "old");
    QCOMPARE(chmod("folder/protected", 0444), 0);
    QCOMPARE(chown("folder/protected", owner, 0), 0);
    WriteFile("folder/writable", "mine");
    QCOMPARE(chown("folder/writable", UnprivilegedUid, UnprivilegedGid), 0);

    const int result = RunUnprivileged([] {
        const bool refused = !CopyFileA("source", "folder/protected", false) && errno == EACCES;
        // The user's writable file is still replaced, in one step.
        const bool replaced = CopyFileA("source", "folder/writable", false);
        // Two bits in one return value: 3 means the protected file was refused and the writable
        // one replaced.
        return (refused ? 1 : 0) | (replaced ? 2 : 0);
    });
    QCOMPARE(result, 3);
    QCOMPARE(ReadFile("folder/protected"), std::string("old"));
    struct stat st;
    QVERIFY(stat("folder/protected", &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
    // Mode and owner are compared because a replaced file could carry the copy's in their place.
    QCOMPARE(st.st_uid, owner);
    QCOMPARE(ReadFile("folder/writable"), std::string("new"));
    QCOMPARE(FolderNames("folder"), (Names{"protected", "writable"}));
}

void FileOpsTest::killedCopyLeavesNoName_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("replacing a file") << true;
    QTest::newRow("to a new name") << false;
}

// A copy killed while it writes leaves the folder as it was: no temporary
// file that nothing would ever remove, and the old target whole.
void FileOpsTest::killedCopyLeavesNoName()
{
    QFETCH(bool, replacing);
    // 32 MiB gives the parent time to catch the copy at work. One byte in each 4 KiB block carries
    // the block's number.
    std::string data(32 << 20, '\0');
    for (size_t i = 0; i < data.size(); i += 4096)
        data[i] = char(i / 4096);
    WriteFile("source", data);
    if (replacing)
        WriteFile("target", "old");
    const Names before = FolderNames();

    int killed = 0;
    // Stops after three copies were killed, or after twenty attempts on a machine where they
    // finish too soon.
    for (int attempt = 0; attempt < 20 && killed < 3; ++attempt) {
        // If 8 are counted here, one of them belongs to the listing, so the child starts with 7.
        // It reaches 9, that is descriptors + 1, once it has two files open.
        const size_t descriptors = OpenDescriptors();
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // _exit leaves at once, without running the exit handlers and buffers the child inherited
        // from the test program.
        if (child == 0)
            _exit(CopyFileA("source", "target", !replacing) ? 0 : 1);
        // Killed once it holds both files open, that is while the data goes
        // over, a little later each time.
        const std::string fds = "/proc/" + std::to_string(child) + "/fd";
        int status = 0;
        pid_t ended = 0;
        // (The parent's own count includes the descriptor that lists them.)
        while (FolderNames(fds).size() < descriptors + 1 && (ended = waitpid(child, &status, WNOHANG)) == 0) {
        }
        // Zero means the child was still running at the last look, so it has yet to be killed and
        // waited for. Otherwise the loop has already collected its status.
        if (ended == 0) {
            // The wait grows by 2 ms an attempt, from none to at most 38 ms, so the kills land at
            // different points of the copy.
            usleep(useconds_t(attempt * 2000));
            kill(child, SIGKILL);
            QCOMPARE(waitpid(child, &status, 0), child);
        }
        // Asked of the status and not assumed from the kill, since the child may have ended by
        // itself just before the signal.
        if (WIFSIGNALED(status)) {
            ++killed;
            // On a busy machine the kill can land after the copy took its name:
            // then the target is the whole copy. Never a part, never a temporary.
            const std::string target = ReadFile("target");
            if (target == data) {
                if (replacing)
                    WriteFile("target", "old");
                else
                    QCOMPARE(unlink("target"), 0);
            } else {
                QCOMPARE(target, std::string(replacing ? "old" : "<missing>"));
            }
            // A whole copy has been undone above, so in both outcomes the folder must list what it
            // did before the attempt.
            QCOMPARE(FolderNames(), before);
        } else if (!replacing) {
            // The copy finished by itself. The target is put back as it was, so the next attempt
            // starts from the same folder.
            QCOMPARE(unlink("target"), 0);
        } else {
            WriteFile("target", "old");
        }
    }
    // If no copy was killed, the checks above never ran and the test would have shown nothing.
    QVERIFY2(killed > 0, "every copy ended before it could be killed");
}

void FileOpsTest::copyOnAVolumeWithoutModes_data()
{
    QTest::addColumn<int>("kind");
    for (FuseVolume::Kind kind : {FuseVolume::Kind::Fat, FuseVolume::Kind::ExFat})
        QTest::newRow(FuseVolume::Name(kind)) << int(kind);
}

// Removable drives keep neither modes nor (on FAT) take a change of them; a
// copy there still gets its data and name, whichever way it goes.
void FileOpsTest::copyOnAVolumeWithoutModes()
{
    QFETCH(int, kind);
    FUSE_VOLUME_OR_SKIP(volume, FuseVolume::Kind(kind));
    const InFolder inVolume(volume.path());
    // Not a multiple of 4096, so the last block is a partial one. The i / 1000 term varies the
    // pattern along the file.
    std::string data(300000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 13 + i / 1000);
    WriteFile("frame", data);
    WriteFile("old", "old");

    // The three calls cover a copy to a new name, a copy over an existing file and a rename to a
    // free name.
    QVERIFY2(CopyFileA("frame", "fresh", true), strerror(errno));
    QVERIFY2(CopyFileA("frame", "old", false), strerror(errno));
    QVERIFY2(MoveFileA("fresh", "moved"), strerror(errno));
    QCOMPARE(FolderNames(), (Names{"frame", "moved", "old"}));
    QVERIFY(ReadFile("moved") == data);
    QVERIFY(ReadFile("old") == data);
}

void FileOpsTest::spellingsOfANameOnAVolumeThatIgnoresCase_data()
{
    // Shares the table of volume kinds, so a kind added there is tested here too.
    copyOnAVolumeWithoutModes_data();
}

// Such a volume gives each spelling of a name an inode number of its own, yet
// both reach one file: a copy onto another spelling is a copy onto itself,
// and a change of case alone is a rename like any other.
void FileOpsTest::spellingsOfANameOnAVolumeThatIgnoresCase()
{
    QFETCH(int, kind);
    FUSE_VOLUME_OR_SKIP(volume, FuseVolume::Kind(kind));
    const InFolder inVolume(volume.path());
    WriteFile("n", "frame");
    WriteFile("other", "other");

    // Leave to replace makes no difference: as n and N are one file, both copies fail with EEXIST
    // and the name keeps its spelling.
    for (bool failIfExists : {true, false}) {
        errno = 0;
        QVERIFY(!CopyFileA("n", "N", failIfExists));
        QCOMPARE(errno, EEXIST);
        QCOMPARE(FolderNames(), (Names{"n", "other"}));
        QCOMPARE(ReadFile("n"), std::string("frame"));
    }

    // The target name seems to exist already, because the volume finds the source under it. The
    // rename must still go through and change the spelling in the listing.
    QVERIFY2(MoveFileA("n", "N"), strerror(errno));
    QCOMPARE(FolderNames(), (Names{"N", "other"}));
    QCOMPARE(ReadFile("N"), std::string("frame"));

    // Another file's name in another case is still taken.
    errno = 0;
    // Here the name leads to a different file, so the allowance for a change of case must not
    // apply.
    QVERIFY(!MoveFileA("N", "OTHER"));
    QCOMPARE(errno, EEXIST);
    QVERIFY(!CopyFileA("N", "OTHER", true));
    QCOMPARE(FolderNames(), (Names{"N", "other"}));
    QCOMPARE(ReadFile("other"), std::string("other"));
}

void FileOpsTest::noClobberOnAVolumeRacingACreator_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("copy");
    for (FuseVolume::Kind kind : {FuseVolume::Kind::Fat, FuseVolume::Kind::ExFat})
        for (bool copy : {false, true})
            QTest::addRow("%s: %s", FuseVolume::Name(kind), copy ? "fail-if-exists copy" : "rename")
                << int(kind) << copy;
}

// Another process creates the target (as an honest creator does, refusing an
// existing file) while the operation runs. On a volume without
// RENAME_NOREPLACE and hard links, the operation must still never replace the
// file the other process made, nor leave anything of its own behind.
void FileOpsTest::noClobberOnAVolumeRacingACreator()
{
    QFETCH(int, kind);
    QFETCH(bool, copy);
    FUSE_VOLUME_OR_SKIP(volume, FuseVolume::Kind(kind));
    const InFolder inVolume(volume.path());
    // A busy machine can tilt the race for a while: it goes on past the
    // usual rounds, to ten times as many, until each side has won once.
    constexpr int rounds = 1000;
    constexpr int mostRounds = 10 * rounds;

    struct Shared {
        // The parent raises round to start a race and the creator answers in finished. Both start
        // at -1, so round 0 is not taken as begun or done too early.
        std::atomic<int> round{-1};
        std::atomic<int> finished{-1};
        std::atomic<bool> created{false};
        // How long the operation takes, so that the creator lands at every
        // point of it over the rounds.
        std::atomic<int> spanMicroseconds{400};
    };
    // Shared and anonymous: after the fork both processes see the same atomics, where ordinary
    // memory would become two separate copies.
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    QVERIFY(memory != MAP_FAILED);
    Shared* shared = new (memory) Shared;

    const pid_t creator = fork();
    QVERIFY(creator >= 0);
    if (creator == 0) {
        // The seed is fixed, so each run draws the same sequence of random numbers; the waits also
        // depend on the measured span.
        std::mt19937 random(1);
        for (int r = 0; r < mostRounds; ++r) {
            while (shared->round.load() != r)
                sched_yield();
            // Waits from 0 up to the measured span in microseconds. The busy loop after it is used
            // because a sleep would be too coarse for such short times.
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::microseconds(random() % unsigned(shared->spanMicroseconds + 1));
            while (std::chrono::steady_clock::now() < until) {
            }
            // O_EXCL makes the creator fail if the name exists, so at most one side can rightly
            // claim the target.
            const int fd = open("target", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            shared->created = fd >= 0 && write(fd, "theirs", 6) == 6;
            if (fd >= 0)
                close(fd);
            // Stored after created, so a parent that sees this round's number also sees this
            // round's result.
            shared->finished = r;
        }
        _exit(0);
    }
    // A failed check returns from the slot early, while the creator may still be spinning for the
    // next round. The destructor ends it on each way out, collects it and then unmaps the memory.
    struct EndCreator {
        pid_t pid;
        void* memory;
        ~EndCreator()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            munmap(memory, sizeof(Shared));
        }
    } endCreator{creator, memory};

    int overwritten = 0;
    int ours = 0;
    int theirs = 0;
    int played = 0;
    // Plays 1000 rounds, then goes on only while one side has no win, up to 10000. The creator's
    // own loop has the same upper bound, so it does not stop first.
    for (int r = 0; r < mostRounds && (r < rounds || ours == 0 || theirs == 0); ++r, ++played) {
        WriteFile("source", "ours");
        const auto start = std::chrono::steady_clock::now();
        // Lets the creator go. The source must be in place by now, and the clock is read before it
        // so that the measured span covers the operation.
        shared->round = r;
        const bool done = copy ? CopyFileA("source", "target", true) : MoveFileA("source", "target");
        // Saved before the clock and the waiting below can change errno.
        const int error = errno;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        // A running average in which the newest time weighs one eighth: from 400, a round of 80
        // gives (2800 + 80) / 8 = 360.
        shared->spanMicroseconds = int((shared->spanMicroseconds * 7 + took.count()) / 8);
        // The target may be inspected only after the creator has finished, or it could still
        // appear during the checks.
        while (shared->finished.load() != r)
            sched_yield();

        if (shared->created) {
            ++theirs;
            // A reported success is counted as well as changed contents, since the creator really
            // made the file and the operation should have been refused.
            if (done || ReadFile("target") != "theirs") {
                ++overwritten;
                // Clears the folder and goes on, so the final figure tells how many rounds went
                // wrong and not just that one did.
                RemoveContents(".");
                continue;
            }
            QCOMPARE(error, EEXIST);
        } else {
            ++ours;
            QVERIFY2(done, strerror(error));
            QCOMPARE(ReadFile("target"), std::string("ours"));
        }
        // The source remains after a copy or a lost race and is gone after a rename that won. A
        // third name would be a temporary left behind.
        QCOMPARE(FolderNames(), (copy || !done ? Names{"source", "target"} : Names{"target"}));
        QCOMPARE(ReadFile("source"), std::string(copy || !done ? "ours" : "<missing>"));
        // The result is ignored because a successful rename has already taken the source away. The
        // target must exist, so its removal is checked.
        unlink("source");
        QCOMPARE(unlink("target"), 0);
    }
    qInfo("%d of %d rounds won by the operation, %d by the creator", ours, played, theirs);
    QCOMPARE(overwritten, 0);
    // Otherwise the two never met.
    QVERIFY(ours > 0 && theirs > 0);
}

// Gives the tests a core application object but no GUI, so no display is needed.
QTEST_GUILESS_MAIN(FileOpsTest)
#include "tst_fileops.moc"
