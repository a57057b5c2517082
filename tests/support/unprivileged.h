#pragma once
// Refusals by file modes are only real for an ordinary user: root ignores
// modes. Tests that check one run it in a forked child that has given up root.
#include <functional>
#include <sys/types.h>

// The user and group such a child runs as when the tests run as root.
constexpr uid_t UnprivilegedUid = 65534;
constexpr gid_t UnprivilegedGid = 65534;

// Runs fn in a forked child: as root, the child first drops to
// UnprivilegedUid/Gid with no supplementary groups; otherwise it keeps the
// user it is. Returns fn's result (0 to 99) as the child's exit status,
// 100 when the child could not drop root, or 128 + the signal that ended it.
int RunUnprivileged(const std::function<int()>& fn);
