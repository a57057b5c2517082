#pragma once
// One running instance of a program per user and display. Which start is it
// is one decision: the start that takes an exclusive lock on a file beside
// the socket, held for the instance's life, is the instance; only then does
// it make the socket. A later start hands the running one its items (any
// bytes but NUL) there and leaves.
#include "engine/posix_util.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;

// The socket of `program` on `display` for this user: in $XDG_RUNTIME_DIR, or
// in a folder of the user's own under /tmp (made 0700 when missing). Empty when
// neither is a folder that only this user can enter.
std::string InstanceSocketPath(const std::string& program, const std::string& display);
// Every place the socket may be, in the order every start tries them: the
// one above, then a folder of the user's own under the state folder
// (XDG_STATE_HOME), made 0700, for when the others are unusable (a runtime
// folder the user cannot write, a folder in the lock's place, the /tmp
// folder another user made). Each start walks the same list, so all of them
// meet at the first place where one instance can be kept.
std::vector<std::string> InstanceSocketPaths(const std::string& program, const std::string& display);

// Hands the items to the instance listening at path; true once it has taken
// them. False when none listens there or it gave no answer within timeoutMs.
bool HandToRunningInstance(const std::string& path, const std::vector<std::string>& items, int timeoutMs);

// The running instance's end: each later start's items arrive through the
// event loop, in the order they were given, without holding it up while a
// start sends them. Starts that arrive together, or while the receiver is
// still busy with earlier ones (a box it shows runs the loop), reach it as
// one list, so that forty starts make one answer, not forty. A start that
// sends more than kMostStartBytes is dropped unanswered.
class TInstanceListener {
public:
    using Receiver = std::function<void(std::vector<std::string> items)>;

    TInstanceListener(const TInstanceListener&) = delete;
    TInstanceListener& operator=(const TInstanceListener&) = delete;
    ~TInstanceListener();  // the socket goes with it, then the lock

    enum class Refusal { None, AnotherHolds, NoSocket };
    // Takes the lock beside path, then listens at path, taking over a socket
    // that an instance killed earlier left behind. Null when another start
    // holds the lock (an instance running or coming up), or when no socket
    // can be made; `why` says which. Starts that connect meanwhile wait in
    // the socket's queue until Serve.
    static std::unique_ptr<TInstanceListener> Listen(const std::string& path, Refusal* why = nullptr);
    // Hands each start's items to the receiver; once the event loop exists.
    void Serve(Receiver receiver);

private:
    TInstanceListener(UniqueFd lock, int fd, std::string path);
    void TakeStart();

    struct PendingStart;
    void Read(PendingStart& start);
    void Drop(PendingStart& start);
    void Deliver();

    UniqueFd lock_;
    int fd_;
    std::string path_;
    Receiver receiver_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::list<std::unique_ptr<PendingStart>> pending_;
    // Items taken and not yet handed on, and whether the receiver is busy.
    std::vector<std::string> arrived_;
    bool delivering_ = false;
    bool deliverySet_ = false;
};
