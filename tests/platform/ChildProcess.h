#pragma once
// Runs a piece of a test in a forked child and gives its exit code, for what
// must happen in another process (locks, concurrent writers) or under limits
// that must not touch the test program itself.
#include <cerrno>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Starts a child that runs body and returns at once; WaitForChild gives its exit code.
inline pid_t StartChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    return pid;
}

inline int WaitForChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = StartChild(body);
    return pid < 0 ? -1 : WaitForChild(pid);
}
