#include "engine/instance_channel.h"

#include "engine/posix_util.h"
#include "engine/record_file.h"
#include "engine/start_message.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// The answer that tells a later start its items were taken.
constexpr char kTaken = 'k';
// How long the running instance keeps a start that stalls half-way through
// its items before it gives up on it.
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

std::vector<std::string> InstanceSocketPaths(const std::string& program, const std::string& display)
{
    std::vector<std::string> paths;
    std::string name = display.empty() ? "default" : display;
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && IsPrivateFolder(runtime))
        paths.push_back(std::string(runtime) + "/" + program + "-" + name + ".socket");
    const std::string tmp = "/tmp/" + program + "-" + std::to_string(geteuid());
    mkdir(tmp.c_str(), 0700);
    if (IsPrivateFolder(tmp))
        paths.push_back(tmp + "/" + name + ".socket");
    const std::string state = StateFilePath("instance");
    if (MakeFolders(FolderOf(state)))
        mkdir(state.c_str(), 0700);
    if (IsPrivateFolder(state))
        paths.push_back(state + "/" + name + ".socket");
    return paths;
}

bool HandToRunningInstance(const std::string& path, const std::vector<std::string>& items, int timeoutMs)
{
    UniqueFd fd(Connect(path));
    if (fd.get() < 0)
        return false;
    if (!SendAll(fd.get(), StartMessage(items)) || shutdown(fd.get(), SHUT_WR) != 0 || !Readable(fd.get(), timeoutMs))
        return false;
    char answer = 0;
    return read(fd.get(), &answer, 1) == 1 && answer == kTaken;
}

std::unique_ptr<TInstanceListener> TInstanceListener::Listen(const std::string& path, Refusal* why)
{
    Refusal refusal = Refusal::NoSocket;
    const auto refuse = [&]() -> std::unique_ptr<TInstanceListener> {
        if (why)
            *why = refusal;
        return nullptr;
    };
    sockaddr_un address;
    if (!AddressOf(path, address))
        return refuse();
    // Whoever holds the lock is the instance, or is about to be: the socket
    // is only ever made, or a dead one's removed, under it.
    UniqueFd lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        return refuse();
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            refusal = Refusal::AnotherHolds;
        return refuse();
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return refuse();
    // A socket left here is a killed instance's: a live one would hold the lock.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 64) != 0) {
        unlink(path.c_str());
        close(fd);
        return refuse();
    }
    if (why)
        *why = Refusal::None;
    return std::unique_ptr<TInstanceListener>(new TInstanceListener(std::move(lock), fd, path));
}

struct TInstanceListener::PendingStart {
    UniqueFd fd;
    std::string data;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> patience;
};

TInstanceListener::TInstanceListener(UniqueFd lock, int fd, std::string path)
    : lock_(std::move(lock)), fd_(fd), path_(std::move(path))
{
}

void TInstanceListener::Serve(Receiver receiver)
{
    receiver_ = std::move(receiver);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // Starts that connected before are waiting in the queue: the notifier
    // tells of them once the loop runs.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { TakeStart(); });
}

TInstanceListener::~TInstanceListener()
{
    pending_.clear();
    notifier_.reset();
    close(fd_);
    unlink(path_.c_str());
}

void TInstanceListener::TakeStart()
{
    for (;;) {
        UniqueFd fd(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (fd.get() < 0)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid())
            continue;
        // A start writes its items at once and then closes its side; each is
        // read as it arrives, so one that stalls holds up nothing.
        auto start = std::make_unique<PendingStart>();
        PendingStart& s = *start;
        s.fd = std::move(fd);
        s.notifier = std::make_unique<QSocketNotifier>(s.fd.get(), QSocketNotifier::Read);
        s.patience = std::make_unique<QTimer>();
        s.patience->setSingleShot(true);
        QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [this, &s] { Read(s); });
        QObject::connect(s.patience.get(), &QTimer::timeout, [this, &s] { Drop(s); });
        s.patience->start(kSenderPatienceMs);
        pending_.push_back(std::move(start));
        Read(s);
    }
}

void TInstanceListener::Read(PendingStart& start)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(start.fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0) {
            Drop(start);
            return;
        }
        if (n == 0)
            break;
        // A start that never ends, or sends more than any start's files,
        // is no start: memory stays what it was.
        if (start.data.size() + size_t(n) > kMostStartBytes) {
            Drop(start);
            return;
        }
        start.data.append(buffer, size_t(n));
    }
    // Told only once the items are taken: a start that hears nothing says so.
    const bool told = SendAll(start.fd.get(), std::string(1, kTaken));
    std::vector<std::string> items = told ? ItemsOfStart(start.data) : std::vector<std::string>{};
    Drop(start);
    if (!told)
        return;
    arrived_.insert(arrived_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    // Handed on once the starts that came with this one are read too.
    if (!deliverySet_ && !delivering_) {
        deliverySet_ = true;
        QTimer::singleShot(0, notifier_.get(), [this] { Deliver(); });
    }
}

void TInstanceListener::Deliver()
{
    deliverySet_ = false;
    delivering_ = true;
    // What arrives while the receiver is busy is handed on when it is done, all at once.
    do {
        std::vector<std::string> items;
        items.swap(arrived_);
        receiver_(std::move(items));
    } while (!arrived_.empty());
    delivering_ = false;
}

void TInstanceListener::Drop(PendingStart& start)
{
    // Deleted later: this may be called from the start's own notifier or timer.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->get() == &start) {
            it->get()->notifier->setEnabled(false);
            it->get()->patience->stop();
            QTimer::singleShot(0, [owned = std::shared_ptr<PendingStart>(std::move(*it))] {});
            pending_.erase(it);
            return;
        }
}
