/*
 * Checks that two threads or two processes writing to one ini file keep each other's keys, and
 * that a write which fails leaves the old file in place. Each writer has its own IniFile and its
 * own key prefix, and both add to the same two sections, so a write based on a stale copy of the
 * file would lose keys of the other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <thread>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "platform/IniFile.h"

namespace {

constexpr int kWrites = 100;

void WriteKeys(const std::filesystem::path& file, const std::string& prefix)
{
    IniFile ini(file);
    // Even and odd numbers go to different sections: prefix A gives A0 in Even, then A1 in Odd.
    for (int i = 0; i < kWrites; ++i) ini.WriteInteger(i % 2 ? "Odd" : "Even", prefix + std::to_string(i), i);
}

void ExpectAllKeys(const IniFile& ini, const std::string& prefix)
{
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(ini.ReadInteger(i % 2 ? "Odd" : "Even", prefix + std::to_string(i), -1), i) << prefix << i;
    }
}

}  // namespace

TEST(IniFileConcurrency, TwoObjectsInTwoThreadsLoseNothing)
{
    TempFolder dir;
    const auto file = dir / "t.ini";
    std::atomic<bool> done{false};
    // These two need no atomics: the reader alone uses them while it runs, and its join makes the
    // last values visible here.
    std::size_t seenMost = 0;
    bool shrank = false;
    // A reader alongside must never see a file that lost keys or is half written.
    std::thread reader([&] {
        const IniFile ini(file);
        while (!done) {
            const std::size_t seen = ini.ReadSection("Even").size() + ini.ReadSection("Odd").size();
            shrank = shrank || seen < seenMost;
            seenMost = std::max(seenMost, seen);
        }
    });
    std::thread a(WriteKeys, file, "A");
    std::thread b(WriteKeys, file, "B");
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_FALSE(shrank);

    const IniFile ini(file);
    ExpectAllKeys(ini, "A");
    ExpectAllKeys(ini, "B");
    // Two writers with 100 keys each make 200. The lookups above would not notice surplus keys,
    // this sum does.
    EXPECT_EQ(ini.ReadSection("Even").size() + ini.ReadSection("Odd").size(), 2u * kWrites);
}

TEST(IniFileConcurrency, TwoProcessesLoseNothing)
{
    TempFolder dir;
    const auto file = dir / "p.ini";
    const pid_t child = StartChild([&] {
        WriteKeys(file, "Child");
        return 0;
    });
    ASSERT_GT(child, 0);
    WriteKeys(file, "Parent");
    EXPECT_EQ(WaitForChild(child), 0);

    const IniFile ini(file);
    ExpectAllKeys(ini, "Child");
    ExpectAllKeys(ini, "Parent");
}

TEST(IniFileConcurrency, FailedWriteThrowsAndKeepsTheOldFile)
{
    TempFolder dir;
    const auto file = dir / "k.ini";
    IniFile ini(file);
    ini.WriteString("S", "k", "old");
    const std::string before = ReadBytes(file);
    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // A 1000-byte value cannot fit in 200 bytes, so the write has to fail. With SIGXFSZ
        // ignored the process gets an error instead of being killed. The limit is set in a child
        // because it would hamper the later tests here.
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            ini.WriteString("S", "k", std::string(1000, 'v'));
        } catch (const IniWriteError& e) {
            return std::string(e.what()).find(file.string()) != std::string::npos ? 0 : 3;
        }
        return 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the file and its lock file
}
