/*
 * Forks a child that gives up root before calling fn, and folds how it ended into one int.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

int RunUnprivileged(const std::function<int()>& fn)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The uid goes last: without root the group calls would be refused.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(UnprivilegedGid, UnprivilegedGid, UnprivilegedGid) != 0 ||
             setresuid(UnprivilegedUid, UnprivilegedUid, UnprivilegedUid) != 0))
            _exit(100);
        _exit(fn());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
