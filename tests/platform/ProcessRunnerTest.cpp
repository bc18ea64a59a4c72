/*
 * Runs real programs through RunProcess and checks how an outcome is divided between started,
 * exitCode, timedOut and error, then checks how FindProgram looks a name up in PATH. The scripts
 * and broken programs the tests need are written into a fresh TempFolder. Some tests change state
 * that belongs to the whole process or thread (current folder, PATH, signal handling), so each of
 * them puts the old state back before it ends.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <pthread.h>

#include "TempFolder.h"
#include "platform/ProcessRunner.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
class ProcessRunnerTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(ProcessRunnerTest, ReportsTheExitCode)
{
    // A shell that kills itself still counts as started, so -1 by itself does not tell a failed
    // start from a death by signal; started does.
    const struct {
        std::vector<std::string> argv;
        int exitCode;
    } cases[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"sh", "-c", "exit 7"}, 7},
        {{"sh", "-c", "kill -9 $$"}, -1}, // killed: no exit code
    };
    for (const auto& c : cases) {
        ProcessResult result = RunProcess(c.argv);
        EXPECT_TRUE(result.started) << c.argv.back() << ": " << result.error;
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.argv.back();
    }
}

TEST_F(ProcessRunnerTest, AProgramThatCannotStartIsNotAnExitCode)
{
    fs::path garbage = folder_ / "not-a-program";
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. The file has the ELF magic and the execute permission but no usable header, so
    // it gets past the permission check and fails only when it is executed.
    WriteBytes(garbage, "\x7f" "ELF?");
    fs::permissions(garbage, fs::perms::owner_all);
    // This one keeps the permissions of a newly written file, which include no execute bit.
    fs::path plain = folder_ / "plain.txt";
    WriteBytes(plain, "text");
    const std::vector<std::string> argvs[] = {
        {"kantrelo-no-such-program"}, {"/nonexistent/folder/prog"}, {garbage.string()},
        {plain.string()},             {""},                         {},
    };
    for (const auto& argv : argvs) {
        ProcessResult result = RunProcess(argv);
        // An empty argv has no element 0 to name in the messages.
        std::string name = argv.empty() ? "(none)" : argv[0];
        EXPECT_FALSE(result.started) << name;
        EXPECT_FALSE(result.error.empty()) << name;
        EXPECT_EQ(result.exitCode, -1) << name;
    }
    // The program itself exists here, so the failure can come only from the working folder, and
    // the error has to name that folder.
    ProcessResult missingFolder = RunProcess({"true"}, folder_ / "absent");
    EXPECT_FALSE(missingFolder.started);
    EXPECT_NE(missingFolder.error.find("absent"), std::string::npos);
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramVerbatim)
{
    // No shell in between: blanks, quotes and shell characters stay part of the name.
    const std::string name = "a b \"c\" 'd' $HOME;x*";
    // The -- ends touch's options, so the name is taken as a file whatever it holds.
    ProcessResult result = RunProcess({"touch", "--", name}, folder_.Path());
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(fs::exists(folder_.Path() / name));
    // Exactly one entry shows that the name was not also split at its blanks into several files.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

TEST_F(ProcessRunnerTest, RelativeProgramPathIsTheCallersNotTheChilds)
{
    fs::path script = folder_ / "make-marker";
    WriteBytes(script, "#!/bin/sh\ntouch marker\n");
    fs::permissions(script, fs::perms::owner_all);
    fs::path work = folder_ / "work";
    fs::create_directory(work);
    fs::path old = fs::current_path();
    fs::current_path(folder_.Path());
    // The path is looked up from the caller's folder, where the script is, while the script's own
    // relative "marker" lands in work. Looked up after the change to work, ./make-marker would not
    // exist.
    ProcessResult result = RunProcess({"./make-marker"}, work);
    // Put back before the ASSERT, which leaves the test at once on failure and would strand later
    // tests in a folder that is about to be removed.
    fs::current_path(old);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(fs::exists(work / "marker"));
}

TEST_F(ProcessRunnerTest, ProgramStartsWithDefaultSignals)
{
    // The GUI ignores SIGPIPE and a worker may block signals; the archiver must not inherit that.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    // $$ is the shell's own process id. With an inherited SIG_IGN the shell would survive the
    // signal and exit with 3; with the default action it dies and the result is -1. A blocked
    // SIGTERM would stay pending and lead to 3 in the same way.
    ProcessResult pipe = RunProcess({"sh", "-c", "kill -PIPE $$; exit 3"});
    ProcessResult term = RunProcess({"sh", "-c", "kill -TERM $$; exit 3"});
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::signal(SIGPIPE, oldPipe);
    EXPECT_EQ(pipe.exitCode, -1);
    EXPECT_EQ(term.exitCode, -1);
}

TEST_F(ProcessRunnerTest, TimeoutKillsTheProgram)
{
    ProcessResult result = RunProcess({"sleep", "30"}, {}, 100ms);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1);

    // A limit that is not reached must leave both the flag and the exit code alone.
    ProcessResult quick = RunProcess({"true"}, {}, 10s);
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.exitCode, 0);
}

TEST_F(ProcessRunnerTest, FindProgramSearchesPathOnly)
{
    fs::path sh = FindProgram("sh");
    EXPECT_TRUE(sh.is_absolute());
    EXPECT_TRUE(fs::exists(sh));
    EXPECT_TRUE(FindProgram("kantrelo-no-such-program").empty());
    EXPECT_TRUE(FindProgram("").empty());

    // An empty PATH entry does not make the current folder a source of programs.
    fs::path local = folder_ / "kantrelo-local-tool";
    WriteBytes(local, "#!/bin/sh\n");
    fs::permissions(local, fs::perms::owner_all);
    const char* pathNow = std::getenv("PATH");
    // Copied into a string because the setenv calls below may invalidate the pointer getenv gave.
    std::string oldPath = pathNow ? pathNow : "/usr/bin:/bin";
    fs::path old = fs::current_path();
    fs::current_path(folder_.Path());
    ::setenv("PATH", (":" + oldPath).c_str(), 1);
    // The leading colon makes an empty first entry, which by convention means the current folder,
    // and the tool is right there.
    EXPECT_TRUE(FindProgram("kantrelo-local-tool").empty());
    ::setenv("PATH", (folder_.Path().string() + ":" + oldPath).c_str(), 1);
    // The same file is found once its folder is named, so the empty result above was not due to
    // the file itself.
    EXPECT_EQ(FindProgram("kantrelo-local-tool"), local);
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::current_path(old);
}
} // namespace
