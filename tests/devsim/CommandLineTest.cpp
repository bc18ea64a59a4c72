// The command line: what it accepts, what it refuses with a message, and the
// command itself serving on its link until it is told to stop.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "CommandLine.h"
#include "SimTestSupport.h"

// POSIX leaves this declaration to the program. It must stand at global scope, since inside the
// namespace it would name a different variable.
extern char** environ;

namespace devsim::test {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, AcceptsEveryOption)
{
    TempDir dir;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is parsed. The secret is expected without its line ending but with its inner space.
    std::ofstream(dir.Path() / "secret") << "plant 7\r\n";
    const CommandLine line = ParseCommandLine({"--link", "/tmp/ttyX", "--set", "8", "--dsp-set", "4", "--address",
                                               "17", "--baud", "9600", "--pace", "--image", "a.mbr", "--secret-file",
                                               (dir.Path() / "secret").string(), "--fault-rate", "0.25", "--seed", "9",
                                               "--signals", "fail"});
    EXPECT_EQ(line.link, "/tmp/ttyX");
    EXPECT_EQ(line.options.set, 8u);
    EXPECT_EQ(line.options.dspSet, 4u);
    EXPECT_EQ(line.options.address, 17);
    EXPECT_EQ(line.options.baudRate, 9600);
    EXPECT_TRUE(line.options.pace);
    EXPECT_EQ(line.options.image, "a.mbr");
    EXPECT_EQ(line.options.accessSecret, "plant 7");
    EXPECT_EQ(line.randomFaults.probability, 0.25);
    EXPECT_EQ(line.randomFaults.seed, 9u);
    EXPECT_EQ(line.options.signals.health, SignalHealth::Fail);

    // The link alone is enough. The address then stays empty instead of taking a number, so that
    // "not given" can be told apart from a chosen address.
    const CommandLine defaults = ParseCommandLine({"--link", "p"});
    EXPECT_EQ(defaults.options.set, 10u);
    EXPECT_FALSE(defaults.options.address.has_value());
    EXPECT_EQ(defaults.options.accessSecret, kDefaultAccessKeySecret);
    EXPECT_EQ(defaults.options.signals.health, SignalHealth::Pass);
}

TEST(CommandLine, RefusesBadArgumentsWithAMessage)
{
    // Most rows break one rule just past its limit: set 11 after 10, address 248 after 247. The
    // first two lack the link, and two near the end name an option without its value.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--set", "3"},
        {"--link", "p", "--set", "11"},
        {"--link", "p", "--set", "x"},
        {"--link", "p", "--dsp-set", "0"},
        {"--link", "p", "--address", "248"},
        {"--link", "p", "--baud", "9601"},
        {"--link", "p", "--fault-rate", "1.5"},
        {"--link", "p", "--secret-file", "/nonexistent/secret"},
        {"--link", "p", "--verbose"},
        {"--link", "p", "--signals", "bad"},
        {"--link", "p", "--signals"},
        {"--link"},
    };
    // The message guards against the empty row, because back() on an empty vector is undefined.
    for (const auto& args : bad)
        EXPECT_THROW(ParseCommandLine(args), std::invalid_argument) << (args.empty() ? "" : args.back());
}

fs::path CommandPath()
{
    // Looks beside the running test executable, found through Linux's /proc, so the working
    // directory does not matter.
    return fs::read_symlink("/proc/self/exe").parent_path() / "kantrelo-devsim";
}

TEST(Command, ServesOnItsLinkUntilTerminated)
{
    if (!fs::exists(CommandPath()))
        GTEST_SKIP() << "kantrelo-devsim is not built";
    TempDir dir;
    const fs::path link = dir.Path() / "ttyFlow";
    const std::string command = CommandPath().string();
    // argv points into these strings, so args must stay alive and unchanged until the spawn. The
    // list ends with a null pointer, as exec requires.
    std::vector<std::string> args{command, "--link", link.string(), "--address", "9", "--set", "9"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself. Without a process there is no pid to signal or
    // wait for, hence ASSERT.
    ASSERT_EQ(posix_spawn(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    // The link appears once the command serves; bounded, not timed.
    for (int i = 0; i < 500 && !fs::exists(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above is at most 500 times 10 ms, about five seconds.
    ASSERT_TRUE(fs::exists(link));
    {
        LibmodbusMaster master(link.string(), 9);
        std::uint16_t word = 0;
        EXPECT_EQ(modbus_read_registers(*master, 430, 1, &word), 1);
        // Register 430 holds the device address, so reading 9 shows that the option reached the
        // served map.
        EXPECT_EQ(word, 9);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The command must handle SIGTERM and exit by itself; death by the signal would make WIFEXITED
    // false.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // exists() on the path alone follows the link and would also be false for a dangling one.
    // symlink_status looks at the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link is removed on exit";
}

} // namespace
} // namespace devsim::test
