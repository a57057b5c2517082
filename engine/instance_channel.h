#pragma once
// One running instance of a program per user and display. The running one
// listens on a local socket that only its user can reach; a later start hands
// it its items (any bytes but NUL) there and leaves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

// The socket of `program` on `display` for this user: in $XDG_RUNTIME_DIR, or
// in a folder of the user's own under /tmp (made 0700 when missing). Empty when
// neither is a folder that only this user can enter.
std::string InstanceSocketPath(const std::string& program, const std::string& display);

// Hands the items to the instance listening at path; true once it has taken
// them. False when none listens there or it gave no answer within timeoutMs.
bool HandToRunningInstance(const std::string& path, const std::vector<std::string>& items, int timeoutMs);

// The running instance's end: each later start's items arrive through the
// event loop, in the order they were given.
class TInstanceListener {
public:
    using Receiver = std::function<void(std::vector<std::string> items)>;

    TInstanceListener(const TInstanceListener&) = delete;
    TInstanceListener& operator=(const TInstanceListener&) = delete;
    ~TInstanceListener();  // the socket goes with it

    // Listens at path, taking over a socket that an instance killed earlier
    // left behind; null when another instance listens there or no socket can
    // be made.
    static std::unique_ptr<TInstanceListener> Listen(const std::string& path, Receiver receiver);

private:
    TInstanceListener(int fd, std::string path, Receiver receiver);
    void TakeStart();

    int fd_;
    std::string path_;
    Receiver receiver_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
