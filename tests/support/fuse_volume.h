#pragma once
// A small FAT or exFAT volume mounted through Debian's FUSE drivers (fusefat,
// exfat-fuse), as users meet removable drives: no hard links, no
// RENAME_NOREPLACE, no O_TMPFILE, names that ignore case (each spelling with
// its own inode number), and ENOSYS for modes on FAT.
//
// The image is made by the test in a temporary folder and goes with the
// object. Mounting needs root and /dev/fuse; exFAT also needs a loop device,
// since its driver mounts only block devices when run as root.
#include <string>
#include <sys/types.h>

class FuseVolume {
public:
    enum class Kind { Fat, ExFat };

    // Makes an image of the given size and mounts it; see mounted() and why().
    explicit FuseVolume(Kind kind, int megabytes = 32);
    ~FuseVolume();
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    // Whether the volume is mounted at path().
    bool mounted() const { return mounted_; }
    // Whether the machine cannot mount such a volume at all (no /dev/fuse, no
    // loop devices, not root): a test should skip, saying why(). Any other
    // failure to mount is a fault of the test set-up and should fail.
    bool unavailable() const { return unavailable_; }
    // Why the volume is not mounted.
    const std::string& why() const { return why_; }
    // The mount point, an absolute path.
    const std::string& path() const { return mountPoint_; }

    // Unmounts the volume, keeping what it holds, and mounts it again, as a
    // drive taken out and put back in; false, with why(), when it can't.
    bool Remount();

    static const char* Name(Kind kind) { return kind == Kind::Fat ? "FAT" : "exFAT"; }

private:
    bool Fail(const std::string& why, bool unavailable = false);
    bool MakeImage(Kind kind, int megabytes);
    bool Mount(Kind kind);
    bool AttachLoop(int& loopFd, std::string& device);
    void Unmount(bool clear = true);

    Kind kind_;
    std::string folder_;
    std::string image_;
    std::string mountPoint_;
    pid_t driver_ = -1;
    bool mounted_ = false;
    bool unavailable_ = false;
    std::string why_;
};

// In a Qt Test function: a volume of the kind, or a skip that says why the
// machine cannot mount one, or a failure when it should have mounted.
#define FUSE_VOLUME_OR_SKIP(var, kind)                                  \
    FuseVolume var{kind};                                               \
    if (var.unavailable())                                              \
        QSKIP(("no " + std::string(FuseVolume::Name(kind)) +            \
               " volume on this machine: " + var.why()).c_str());       \
    QVERIFY2(var.mounted(), var.why().c_str())
