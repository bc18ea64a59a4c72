#include "platform/ProcessRunner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool IsExecutableFile(const fs::path& file)
{
    struct stat info{};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

std::string SystemError(int error) { return std::strerror(error); }

// A status that reads as "did not exit normally", for a child we lost track of
// (only when someone else reaped it): never a made-up success.
constexpr int kLostStatus = 0x7f;

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int WaitForExit(pid_t pid)
{
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return status;
        if (errno != EINTR)
            return kLostStatus;
    }
}

// Waits up to `limit` for the child to end; true with its status when it did.
bool WaitWithLimit(pid_t pid, std::chrono::milliseconds limit, int& status)
{
    auto deadline = Clock::now() + limit;
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (done < 0)
                status = kLostStatus;
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        if (pidfd >= 0) {
            pollfd readable{pidfd, POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        } else {
            // Kernels before 5.3 have no process descriptors: look now and then.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return false;
}

// The program as it will be started: a bare name is looked up on PATH, a path
// is taken from the caller's folder even when the child starts elsewhere.
fs::path ResolveProgram(const std::string& name)
{
    if (name.find('/') == std::string::npos)
        return FindProgram(name);
    fs::path program = fs::absolute(name);
    return IsExecutableFile(program) ? program : fs::path();
}
} // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const fs::path& workingDirectory,
                         std::chrono::milliseconds timeout)
{
    ProcessResult result;
    if (argv.empty() || argv[0].empty()) {
        result.error = "no program given";
        return result;
    }
    fs::path program = ResolveProgram(argv[0]);
    if (program.empty()) {
        result.error = "program not found or not executable: " + argv[0];
        return result;
    }
    std::error_code ec;
    if (!workingDirectory.empty() && !fs::is_directory(workingDirectory, ec)) {
        result.error = "working folder does not exist: " + workingDirectory.string();
        return result;
    }

    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a timeout also ends whatever the program started.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The calling thread's blocked signals and an ignored SIGPIPE would otherwise
    // pass to the program; it starts with the defaults instead.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        result.error = "cannot start " + program.string() + ": " + SystemError(error);
        return result;
    }
    result.started = true;

    int status = 0;
    if (timeout.count() > 0 && !WaitWithLimit(pid, timeout, status)) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        WaitForExit(pid);
        result.timedOut = true;
        return result;
    }
    if (timeout.count() <= 0)
        status = WaitForExit(pid);
    result.exitCode = ExitCode(status);
    return result;
}

fs::path FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? fs::path(name) : fs::path();
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty entry would mean the current folder; a program is never taken from there.
        if (folder.empty())
            continue;
        fs::path candidate = fs::path(folder) / name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}
