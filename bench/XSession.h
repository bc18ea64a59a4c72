#pragma once
// The X session the GUI benchmarks measure in: the display in DISPLAY, or an
// Xvfb of their own when there is none (the test command unsets DISPLAY for
// the smoke runs, so that none of them opens a window on a desktop). The
// processes a benchmark starts go with it, also when it crashes: left behind
// they would hold the output of whatever ran it open.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

inline void DieWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
}

inline void StopProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// No X display, and no Xvfb to start one.
struct NoXServer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Our own X server when the environment has none; DISPLAY names it while
// this lives.
class OwnDisplay {
public:
    OwnDisplay()
    {
        if (std::getenv("DISPLAY") != nullptr)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                              nullptr};
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            DieWithParent(parent);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        // The server writes the number and then its line end apart, and dies
        // when the second write finds the pipe closed: read up to the line end.
        std::string number;
        using Clock = std::chrono::steady_clock;
        const auto limit = Clock::now() + std::chrono::seconds(60); // a loaded machine takes its time
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
            pollfd p{fds[0], POLLIN, 0};
            char part[16];
            const ssize_t got =
                left > 0 && poll(&p, 1, static_cast<int>(left)) > 0 ? read(fds[0], part, sizeof part) : 0;
            if (got <= 0)
                break;
            number.append(part, static_cast<std::size_t>(got));
            if (number.find('\n') != std::string::npos)
                break;
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            // A child that could not run Xvfb leaves 127.
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                throw NoXServer("no DISPLAY, and Xvfb is not installed (the xvfb package)");
            throw std::runtime_error("Xvfb did not start");
        }
        const std::string display = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~OwnDisplay()
    {
        if (pid_ > 0)
            unsetenv("DISPLAY");
        StopProcess(pid_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

private:
    pid_t pid_ = -1;
};
