#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// In a child: can another process take the lock on "<file>.lock" right now?
bool LockIsFree(const fs::path& file)
{
    const int code = RunInChild([&] {
        const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return 3;
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : (errno == EWOULDBLOCK ? 1 : 4);
    });
    EXPECT_TRUE(code == 0 || code == 1) << code;
    return code == 0;
}

// In a child, a save of `file` killed half way by the file size limit, as in
// a crash; the child's pid, or 0 when it did not end so.
pid_t SaveThatDiesHalfWay(const fs::path& file)
{
    const pid_t child = StartChild([&] {
        std::signal(SIGXFSZ, [](int) { ::_exit(7); });
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteFileAtomically(file, std::string(5000, 'n'));
        return 1;
    });
    return WaitForChild(child) == 7 ? child : 0;
}

// Last changed an hour ago, before this run started; a link itself, not its target.
void BeforeThisRun(const fs::path& entry)
{
    timespec times[2] {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the files the clean-up removed from `folder`, sorted.
std::vector<std::string> RemovedNames(const fs::path& folder, const SavedFileNames& saved)
{
    std::vector<std::string> names;
    for (const fs::path& file : RemoveAbandonedTemporaryFiles(folder, saved)) {
        EXPECT_EQ(file.parent_path(), folder);
        names.push_back(file.filename().string());
    }
    return Sorted(std::move(names));
}

// The pid of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = StartChild([] { return 0; });
    EXPECT_EQ(WaitForChild(child), 0);
    return child;
}

}  // namespace

TEST(AtomicFile, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile)
{
    TempFolder dir;
    WriteFileAtomically(dir / "a.txt", "first");
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "first");
    fs::permissions(dir / "a.txt", fs::perms(0640));
    WriteFileAtomically(dir / "a.txt", std::string("second\0with a zero", 18));
    EXPECT_EQ(ReadBytes(dir / "a.txt"), std::string("second\0with a zero", 18));
    EXPECT_EQ(fs::status(dir / "a.txt").permissions(), fs::perms(0640));
    WriteFileAtomically(dir / "a.txt", "");
    EXPECT_EQ(fs::file_size(dir / "a.txt"), 0u);
    const std::string longName(255, 'n');  // the longest name a folder entry may have
    WriteFileAtomically(dir / longName, "long");
    EXPECT_EQ(ReadBytes(dir / longName), "long");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.txt", longName}));
}

TEST(AtomicFile, WritesThroughASymbolicLink)
{
    TempFolder dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real/t.ini", "old");
    fs::create_symlink(dir / "real/t.ini", dir / "link.ini");
    WriteFileAtomically(dir / "link.ini", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "real/t.ini"), "new");
}

TEST(AtomicFile, FailureNamesTheFileAndKeepsTheOldOne)
{
    TempFolder dir;
    WriteBytes(dir / "plain", "x");
    try {
        WriteFileAtomically(dir / "plain/f.txt", "data");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find((dir / "plain/f.txt").string()), std::string::npos) << what;
        EXPECT_NE(what.find("Not a directory"), std::string::npos) << what;
    }

    // A write that fails half way (the file size limit stops it): the old file
    // stays as it was and the temporary file goes.
    WriteBytes(dir / "keep.txt", "old contents");
    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(dir / "keep.txt", std::string(5000, 'n'));
        } catch (const std::runtime_error& e) {
            return std::string(e.what()).find("File too large") != std::string::npos ? 0 : 3;
        }
        return 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir / "keep.txt"), "old contents");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"keep.txt", "plain"}));
}

// A save cut short leaves its hidden temporary file. Those of processes that
// are gone are removed, and nothing else: not a running writer's (this
// process's or another's), no other name, and no link, folder or FIFO that
// only looks like one.
TEST(AtomicFile, TheTemporaryFilesOfProcessesGoneAreRemoved)
{
    TempFolder dir;
    WriteBytes(dir / "image.ini", "old contents");
    // The save dies half way, as in a crash: its temporary file stays.
    const pid_t gone = SaveThatDiesHalfWay(dir / "image.ini");
    ASSERT_GT(gone, 0);
    const std::vector<std::string> afterCrash = FolderEntries(dir.Path());
    ASSERT_EQ(afterCrash.size(), 2u);
    const std::string crashed = afterCrash[0];
    ASSERT_EQ(crashed.rfind(".image.ini.tmp" + std::to_string(gone) + "-", 0), 0u) << crashed;

    // A live process other than this one: a child waiting on a pipe.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t live = StartChild([&] {
        ::close(pipe[1]); // the read ends when the test closes its end
        char c;
        return ::read(pipe[0], &c, 1) >= 0 ? 0 : 1;
    });
    ASSERT_GT(live, 0);

    const std::string dead = std::to_string(gone);
    const std::vector<std::string> removable = {
        crashed,
        ".a.txt.tmp" + dead + "-3",
        "..hidden.tmp" + dead + "-0",                 // of a hidden file
        ".x.tmp1-2.tmp" + dead + "-12",               // a name with the pattern in it
        "." + std::string(200, 'n') + ".tmp" + dead + "-0", // the longest name a write makes
    };
    const std::vector<std::string> kept = {
        ".a.txt.tmp" + std::to_string(::getpid()) + "-0",
        ".a.txt.tmp" + std::to_string(live) + "-0",
        "a.txt.tmp" + dead + "-0",
        ".a.txt.tmp" + dead + "-",
        ".a.txt.tmp" + dead + "-01",
        ".a.txt.tmp0" + dead + "-1",
        ".a.txt.tmp" + dead + "-1x",
        ".a.txt.tmp" + dead,
        ".tmp" + dead + "-0",
        ".a.txt.tmp+" + dead + "-1",
        ".a.txt.TMP" + dead + "-1",
        ".a.txt.tmp-" + dead + "-1",
        "." + std::string(201, 'n') + ".tmp" + dead + "-0",
    };
    for (const std::string& name : removable)
        if (name != crashed)
            WriteBytes(dir / name, "x");
    for (const std::string& name : kept)
        WriteBytes(dir / name, "x");
    WriteBytes(dir / "target", "kept behind a link");
    fs::create_symlink(dir / "target", dir / (".link.tmp" + dead + "-0"));
    fs::create_directory(dir / (".dir.tmp" + dead + "-0"));
    ASSERT_EQ(::mkfifo((dir / (".fifo.tmp" + dead + "-0")).c_str(), 0600), 0);

    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        BeforeThisRun(entry.path());
    const SavedFileNames saved{{"image.ini", ".hidden", "x.tmp1-2", std::string(200, 'n'), "link", "dir", "fifo"},
                               {".txt"}};
    EXPECT_EQ(RemovedNames(dir.Path(), saved), Sorted(removable));

    std::vector<std::string> left = kept;
    for (const char* name : {"image.ini", "target"})
        left.emplace_back(name);
    for (const char* kind : {".link", ".dir", ".fifo"})
        left.push_back(kind + (".tmp" + dead + "-0"));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(FolderEntries(dir.Path()), left);
    EXPECT_EQ(ReadBytes(dir / "image.ini"), "old contents");
    EXPECT_EQ(ReadBytes(dir / "target"), "kept behind a link");
    EXPECT_TRUE(RemoveAbandonedTemporaryFiles(dir.Path(), saved).empty());

    // Once the other writer is gone, its file goes too; this process's stays.
    ::close(pipe[1]);
    EXPECT_EQ(WaitForChild(live), 0);
    ::close(pipe[0]);
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(dir.Path(), saved),
              std::vector<fs::path>{dir / (".a.txt.tmp" + std::to_string(live) + "-0")});
    EXPECT_TRUE(RemoveAbandonedTemporaryFiles(dir / "missing", saved).empty());
}

// Only what a save of this program left goes: a temporary file of a name the
// folder's saves do not cover stays, so does one younger than this run (a
// save in flight of a run this /proc does not show), and a folder reached by
// a link is not looked into.
TEST(AtomicFile, OnlyTheSavedNamesLeftBeforeThisRunAreRemoved)
{
    TempFolder dir;
    const std::string ended = ".tmp" + std::to_string(EndedProcess());
    const SavedFileNames saved{{"Kantrelo.ini"}, {".csv", ".mbr"}};
    const std::vector<std::string> removable = {".Kantrelo.ini" + ended + "-1", ".dump.mbr" + ended + "-2",
                                                ".values.csv" + ended + "-3"};
    const std::vector<std::string> kept = {".notes.txt" + ended + "-9", ".Kantrelo.ini.bak" + ended + "-1",
                                           ".mbr" + ended + "-1", ".values.CSV" + ended + "-1",
                                           ".dump.mbr.txt" + ended + "-1"};
    for (const auto& name : removable)
        WriteBytes(dir / name, "cut short");
    for (const auto& name : kept)
        WriteBytes(dir / name, "the user's");
    fs::create_directory(dir / "elsewhere");
    WriteBytes(dir / "elsewhere" / (".values.csv" + ended + "-4"), "behind a link");
    fs::create_directory_symlink(dir / "elsewhere", dir / "Logs");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path()))
        BeforeThisRun(entry.path());
    const std::string young = ".Kantrelo.ini" + ended + "-5";
    WriteBytes(dir / young, "in flight");

    EXPECT_TRUE(RemoveAbandonedTemporaryFiles(dir / "Logs", saved).empty());
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / (".values.csv" + ended + "-4")));
    EXPECT_EQ(RemovedNames(dir.Path(), saved), Sorted(removable));
    std::vector<std::string> left = kept;
    for (const char* name : {"Logs", "elsewhere"})
        left.emplace_back(name);
    left.push_back(young);
    EXPECT_EQ(FolderEntries(dir.Path()), Sorted(left));
}

// Through a symbolic link the write, and so its leftovers, are in the folder
// of the file linked to.
// A process that ran with our pid before may have left the very name our
// next save would use; the clean-up spares our own pid's names, so the save
// must step past it.
TEST(AtomicFile, ANameLeftByAnEarlierHolderOfOurPidIsSteppedPast)
{
    TempFolder dir;
    // A child shares our count of temporary names: its save, cut short, shows
    // the number our next save takes.
    ASSERT_GT(SaveThatDiesHalfWay(dir / "probe"), 0);
    const std::vector<std::string> left = FolderEntries(dir.Path());
    ASSERT_EQ(left.size(), 1u);
    const std::string number = left[0].substr(left[0].rfind('-') + 1);
    const std::string taken = ".a.txt.tmp" + std::to_string(::getpid()) + "-" + number;
    WriteBytes(dir / taken, "stale");

    WriteFileAtomically(dir / "a.txt", "new");
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "new");
    EXPECT_EQ(ReadBytes(dir / taken), "stale");
}

TEST(AtomicFile, WritesGoIntoTheFolderOfALinksTarget)
{
    TempFolder dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real/t.ini", "old");
    fs::create_symlink(dir / "real/t.ini", dir / "link.ini");
    EXPECT_TRUE(fs::equivalent(WriteTargetOf(dir / "link.ini"), dir / "real/t.ini"));
    EXPECT_TRUE(fs::equivalent(WriteTargetOf(dir / "real/t.ini"), dir / "real/t.ini"));
    EXPECT_EQ(WriteTargetOf(dir / "new.ini"), dir / "new.ini");
}

TEST(FileLock, ExcludesOtherProcessesAndOutlivesTheRename)
{
    TempFolder dir;
    const fs::path file = dir / "s.ini";
    {
        FileLock lock(file);
        EXPECT_TRUE(fs::exists(dir / "s.ini.lock"));
        EXPECT_FALSE(LockIsFree(file));
        WriteFileAtomically(file, "replaced while locked");
        EXPECT_FALSE(LockIsFree(file));
    }
    EXPECT_TRUE(LockIsFree(file));

    fs::create_symlink(file, dir / "link.ini");
    {
        FileLock throughLink(dir / "link.ini");
        EXPECT_FALSE(LockIsFree(file));
    }
    EXPECT_THROW(FileLock(dir / "missing/s.ini"), std::runtime_error);
}

TEST(ReadFileBytes, GivesTheBytesOrNothingWhenTheyCannotBeRead)
{
    TempFolder folder;
    const auto file = folder / "f.bin";
    const std::string bytes("a\0b\r\n\xFF", 6);
    WriteFileAtomically(file, bytes);
    EXPECT_EQ(ReadFileBytes(file), bytes);
    EXPECT_EQ(ReadFileBytes(folder / "missing"), std::nullopt);
    // A folder opens but cannot be read: not an empty file.
    EXPECT_EQ(ReadFileBytes(folder.Path()), std::nullopt);
}

// Only regular files are read: a device would be read for ever, a FIFO or a
// terminal could hold the open, and a file above the reader's limit is refused
// before its bytes are read.
TEST(ReadFileInto, RefusesWhatIsNoRegularFileAndWhatIsTooBigWithoutBlocking)
{
    TempFolder folder;
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path sparse = folder / "sparse.mbr";
    WriteFileAtomically(sparse, "");
    fs::resize_file(sparse, 65u << 20);
    const fs::path small = folder / "small.mbr";
    WriteFileAtomically(small, "[UserRegs]\r\n");
    struct Case {
        fs::path file;
        std::uint64_t limit;
        int error;
    };
    const Case cases[] = {
        {fifo, kAnyFileSize, EINVAL},        {"/dev/zero", kAnyFileSize, EINVAL},
        {folder.Path(), kAnyFileSize, EISDIR}, {sparse, 64u << 20, EFBIG},
        {small, 12, 0},                        {small, 11, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " limit " + std::to_string(c.limit));
        std::string bytes = "old";
        std::atomic<bool> done{false};
        int error = -1;
        std::thread reader([&] {
            error = ReadFileInto(c.file, bytes, c.limit);
            done = true;
        });
        for (int i = 0; i < 3000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) { // a blocked open of the FIFO ends when a writer comes
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            reader.join();
            ::close(writer);
            ADD_FAILURE() << "the read blocked";
            continue;
        }
        reader.join();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(bytes, c.error == 0 ? "[UserRegs]\r\n" : "");
    }
}
