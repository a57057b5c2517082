/*
 * Builds a FAT or exFAT image in a new folder under /tmp, runs a FUSE driver as a child process to
 * mount it, and takes it all down again. The constructor goes through MakeImage and Mount, and
 * exFAT passes through AttachLoop on the way; a step that fails records its reason through Fail
 * and stops the rest. folder_, driver_ and mounted_ say what exists, so Unmount and the destructor
 * can clear up after a half-finished set-up too. Remount reuses the same image and mount point.
 */
#include "support/fuse_volume.h"
#include "support/files.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Tools live in the sbin folders, which an ordinary user's PATH may lack.
std::string FindTool(const std::string& name)
{
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(':', start), path.size());
        const std::string candidate = path.substr(start, end - start) + "/" + name;
        // end > start skips an empty PATH entry, which would otherwise turn into a name in the
        // root folder.
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Starts a program with its output discarded. With dieWithUs, the child is
// told to end when the test does, so that a crashed test leaves no driver.
pid_t Start(const std::vector<std::string>& args, bool dieWithUs)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The death signal is armed only from here on: a parent that ended before this call would go
    // unnoticed, so the parent's id is compared with the one taken before the fork.
    if (dieWithUs && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent))
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so args[0] must be a full path, as FindTool gives; 127 reports a
    // program that could not be run.
    execv(argv[0], argv.data());
    _exit(127);
}

// Reaps the child and folds its end into one number: the exit code, or 128 plus the signal, so
// SIGKILL (9) gives 137.
int Wait(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A mounted volume has a device number of its own, so a mount point that differs from its parent
// folder has something mounted on it; a failed stat counts as no difference.
bool DeviceDiffers(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev != sb.st_dev;
}

}  // namespace

FuseVolume::FuseVolume(Kind kind, int megabytes) : kind_(kind)
{
    if (access("/dev/fuse", F_OK) != 0) {
        Fail("/dev/fuse is missing", true);
        return;
    }
    if (geteuid() != 0) {
        Fail("mounting a test volume needs root", true);
        return;
    }
    char templ[] = "/tmp/moraven-volume-XXXXXX";
    if (!mkdtemp(templ)) {
        Fail(std::string("no temporary folder: ") + strerror(errno));
        return;
    }
    folder_ = templ;
    image_ = folder_ + "/image";
    mountPoint_ = folder_ + "/mnt";
    if (mkdir(mountPoint_.c_str(), 0755) != 0) {
        Fail(std::string("no mount point: ") + strerror(errno));
        return;
    }
    mounted_ = MakeImage(kind, megabytes) && Mount(kind);
}

FuseVolume::~FuseVolume()
{
    Unmount();
    if (!folder_.empty()) {
        // The image and the mount point go before the folder, since rmdir takes only an empty one.
        unlink(image_.c_str());
        rmdir(mountPoint_.c_str());
        rmdir(folder_.c_str());
    }
}

bool FuseVolume::Fail(const std::string& why, bool unavailable)
{
    why_ = why;
    unavailable_ = unavailable;
    return false;
}

bool FuseVolume::MakeImage(Kind kind, int megabytes)
{
    const int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A shift by 20 turns megabytes into bytes: 32 becomes 33554432. The cast comes first so that
    // the shift is done in off_t.
    const bool sized = fd >= 0 && ftruncate(fd, off_t(megabytes) << 20) == 0;
    if (fd >= 0)
        close(fd);
    if (!sized)
        return Fail(std::string("no image file: ") + strerror(errno));
    const std::string tool = FindTool(kind == Kind::Fat ? "mkfs.fat" : "mkfs.exfat");
    if (tool.empty())
        return Fail(kind == Kind::Fat ? "mkfs.fat is missing (dosfstools)" : "mkfs.exfat is missing (exfatprogs)");
    if (Wait(Start({tool, image_}, false)) != 0)
        return Fail(tool + " failed");
    return true;
}

// The loop device goes away by itself once the last user closes it, so that
// neither an unmount nor a crash leaves one attached.
bool FuseVolume::AttachLoop(int& loopFd, std::string& device)
{
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0)
        return Fail(std::string("no loop devices: /dev/loop-control: ") + strerror(errno), true);
    const int image = open(image_.c_str(), O_RDWR | O_CLOEXEC);
    // Asking for a free device does not reserve it, so another process may take it before
    // LOOP_CONFIGURE; EBUSY then means another try, up to 20 in all.
    for (int attempt = 0; attempt < 20 && image >= 0; ++attempt) {
        const int n = ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0)
            break;
        device = "/dev/loop" + std::to_string(n);
        // Containers without devtmpfs lack the node of a newly made device.
        if (access(device.c_str(), F_OK) != 0)
            mknod(device.c_str(), S_IFBLK | 0660, makedev(7, unsigned(n)));
        loopFd = open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (loopFd < 0)
            break;
        struct loop_config config;
        memset(&config, 0, sizeof config);
        config.fd = unsigned(image);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (ioctl(loopFd, LOOP_CONFIGURE, &config) == 0) {
            close(image);
            close(control);
            return true;
        }
        close(loopFd);
        loopFd = -1;
        if (errno != EBUSY)  // another process took this device first
            break;
    }
    const std::string error = strerror(errno);
    if (image >= 0)
        close(image);
    close(control);
    return Fail("no loop device for the image: " + error);
}

bool FuseVolume::Mount(Kind kind)
{
    const std::string tool = FindTool(kind == Kind::Fat ? "fusefat" : "mount.exfat-fuse");
    if (tool.empty())
        return Fail(kind == Kind::Fat ? "fusefat is missing" : "mount.exfat-fuse is missing (exfat-fuse)");

    int loopFd = -1;
    std::vector<std::string> args;
    if (kind == Kind::Fat) {
        // One request at a time: with several, its writing deadlocks now and
        // then (its own documentation calls writing experimental).
        args = {tool, "-f", "-s", "-o", "rw+", image_, mountPoint_};
    } else {
        std::string device;
        if (!AttachLoop(loopFd, device))
            return false;
        // Its only way to stay in the foreground, where a test can end it.
        args = {tool, "-d", device, mountPoint_};
    }
    // The driver stays in the foreground, so driver_ is the process that serves the volume and its
    // end can be seen with waitpid.
    driver_ = Start(args, true);

    bool up = false;
    int exited = -1;
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
        if (DeviceDiffers(mountPoint_, folder_)) {
            up = true;
            break;
        }
        int status = 0;
        if (waitpid(driver_, &status, WNOHANG) == driver_) {
            exited = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // The child has just been reaped, so its id is cleared to keep Unmount from waiting
            // for it or signalling it.
            driver_ = -1;
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // Held until now because the autoclear device would be released with its last user; once
    // mounted, the driver's own descriptor keeps it.
    if (loopFd >= 0)
        close(loopFd);
    if (up)
        return true;
    if (driver_ > 0) {
        kill(driver_, SIGKILL);
        Wait(driver_);
        driver_ = -1;
    }
    return Fail(tool + (exited >= 0 ? " ended with status " + std::to_string(exited) : " did not mount in time"));
}

bool FuseVolume::Remount()
{
    Unmount(false);
    mounted_ = Mount(kind_);
    return mounted_;
}

void FuseVolume::Unmount(bool clear)
{
    if (mounted_) {
        // Whatever a test left there goes first, so that nothing holds the volume.
        if (clear)
            RemoveContents(mountPoint_);
        bool done = false;
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            // EINVAL means nothing is mounted there any more, which is as good as success. The 50
            // tries 20 ms apart give a busy volume about a second before the lazy detach.
            done = umount2(mountPoint_.c_str(), 0) == 0 || errno == EINVAL;
            if (!done)
                std::this_thread::sleep_for(20ms);
        }
        if (!done)
            umount2(mountPoint_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    if (driver_ > 0) {
        // The driver ends by itself once unmounted.
        for (int attempt = 0; attempt < 250; ++attempt) {
            // Reaping the child here leaves no zombie; after 250 tries, about five seconds, it is
            // killed instead.
            if (waitpid(driver_, nullptr, WNOHANG) == driver_) {
                driver_ = -1;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        kill(driver_, SIGKILL);
        Wait(driver_);
        driver_ = -1;
    }
}
