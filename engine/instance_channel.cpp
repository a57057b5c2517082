#include "engine/instance_channel.h"

#include "engine/posix_util.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// The answer that tells a later start its items were taken.
constexpr char kTaken = 'k';
// How long the running instance waits for a start that stalls half-way
// through its items: the wait holds up the windows.
constexpr int kSenderPatienceMs = 2000;

bool IsPrivateFolder(const std::string& folder)
{
    struct stat st;
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

bool AddressOf(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// A connected socket, or -1 when nobody listens at path.
int Connect(const std::string& path)
{
    sockaddr_un address;
    if (!AddressOf(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int result;
    while ((result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        KeepErrno keep;
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Waits at most timeoutMs for fd to have something to read.
bool Readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

std::vector<std::string> SplitAtNul(const std::string& data)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
        items.emplace_back(data, start, end - start);
    return items;
}

}  // namespace

std::string InstanceSocketPath(const std::string& program, const std::string& display)
{
    std::string name = display.empty() ? "default" : display;
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && IsPrivateFolder(runtime))
        return std::string(runtime) + "/" + program + "-" + name + ".socket";
    // Anyone may make a folder under /tmp: one that another user made, or that
    // others may enter, is not ours to use.
    const std::string folder = "/tmp/" + program + "-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder + "/" + name + ".socket" : std::string();
}

bool HandToRunningInstance(const std::string& path, const std::vector<std::string>& items, int timeoutMs)
{
    UniqueFd fd(Connect(path));
    if (fd.get() < 0)
        return false;
    std::string data;
    for (const std::string& item : items)
        data.append(item).push_back('\0');
    if (!SendAll(fd.get(), data) || shutdown(fd.get(), SHUT_WR) != 0 || !Readable(fd.get(), timeoutMs))
        return false;
    char answer = 0;
    return read(fd.get(), &answer, 1) == 1 && answer == kTaken;
}

std::unique_ptr<TInstanceListener> TInstanceListener::Listen(const std::string& path, Receiver receiver)
{
    sockaddr_un address;
    if (!AddressOf(path, address))
        return nullptr;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    const auto bindTo = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    const auto fail = [&] {
        close(fd);
        return nullptr;
    };
    if (!bindTo()) {
        // A socket nobody answers on is what a killed instance leaves; one that
        // answers belongs to an instance that started meanwhile.
        if (errno != EADDRINUSE)
            return fail();
        if (const int alive = Connect(path); alive >= 0) {
            close(alive);
            return fail();
        }
        unlink(path.c_str());
        if (!bindTo())
            return fail();
    }
    if (chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        unlink(path.c_str());
        return fail();
    }
    return std::unique_ptr<TInstanceListener>(new TInstanceListener(fd, path, std::move(receiver)));
}

TInstanceListener::TInstanceListener(int fd, std::string path, Receiver receiver)
    : fd_(fd), path_(std::move(path)), receiver_(std::move(receiver)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { TakeStart(); });
}

TInstanceListener::~TInstanceListener()
{
    notifier_.reset();
    close(fd_);
    unlink(path_.c_str());
}

void TInstanceListener::TakeStart()
{
    UniqueFd start(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
    if (start.get() < 0)
        return;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(start.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid())
        return;
    // A start writes its items at once and then closes its side.
    std::string data;
    char buffer[65536];
    for (;;) {
        if (!Readable(start.get(), kSenderPatienceMs))
            return;
        const ssize_t n = read(start.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        if (n == 0)
            break;
        data.append(buffer, size_t(n));
    }
    if (!SendAll(start.get(), std::string(1, kTaken)))
        return;
    start.reset();
    receiver_(SplitAtNul(data));
}
