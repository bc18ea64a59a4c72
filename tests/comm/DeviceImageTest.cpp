// File mode: reads and writes served from a device image on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "JournalLines.h"
#include "WorkerFixture.h"
#include "comm/DeviceImage.h"
#include "platform/FileOpenCounter.h"
#include "platform/TempFolder.h"
#include "platform/DialogService.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/ScriptedDialogs.h"

namespace {

namespace fs = std::filesystem;

// Puts the file's modification time an hour ahead, so that its stamp never
// settles: every read of it happens "just after a change".
void KeepChangingStamp(const fs::path& file)
{
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class DeviceImageTest : public WorkerFixture {
protected:
    void SetUp() override
    {
        file = folder.Path() / "device.mbr";
        ScriptedDialogs().Reset();
    }

    void WriteImage(const std::string& userRegs)
    {
        std::ofstream(file, std::ios::binary) << "[UserRegs]\r\n" << userRegs << "[Config]\r\nDateTime=01.01.2020 10:00:00\r\n";
    }
    std::string FileText() const { return ReadBytes(file); }
    int Key(const std::string& key) const { return IniFile(file).ReadInteger("UserRegs", key, -100); }

    unsigned Write(std::uint16_t reg, std::initializer_list<std::uint16_t> words)
    {
        const unsigned n = Append(operationPlan, CMD_WRITE_REGISTERS, reg, static_cast<std::uint16_t>(words.size()));
        unsigned w = operationPlan.valueIndex[n];
        for (std::uint16_t word : words)
            operationPlan.values[w++] = word;
        return n;
    }

    ModbusResult WriteDirect(unsigned n, std::vector<std::string>* warnings = nullptr)
    {
        return DeviceImage(file).Write(operationPlan, n, map, [&](const std::string& text) {
            if (warnings)
                warnings->push_back(text);
        });
    }

    TempFolder folder;
    fs::path file;
};

TEST_F(DeviceImageTest, ReadGivesValuesAndMarksWhatTheImageLacks)
{
    WriteImage("100=1\r\n101=2\r\n102=65535\r\n250=7\r\n251=8\r\nCheckSum=0\r\n");
    const unsigned all = Append(operationPlan, CMD_READ_REGISTERS, 100, 3);
    const unsigned gap = Append(operationPlan, CMD_READ_REGISTERS, 102, 2);
    const unsigned pastMap = Append(operationPlan, CMD_READ_REGISTERS, 250, 2); // 251 is past the map's end
    operationPlan.stamps[operationPlan.valueIndex[gap] + 1] = 1.25;
    const DeviceImage image(file);
    EXPECT_EQ(image.Read(operationPlan, all, map, 46000.0), MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 1);
    EXPECT_EQ(operationPlan.values[2], 65535);
    EXPECT_EQ(operationPlan.stamps[2], 46000.0);
    EXPECT_EQ(image.Read(operationPlan, gap, map, 46000.0), MODBUS_IMAGE_NO_DATA);
    EXPECT_EQ(operationPlan.values[3], 65535);
    EXPECT_EQ(operationPlan.values[4], 2); // the missing register's mark
    EXPECT_EQ(operationPlan.stamps[4], 1.25);
    EXPECT_EQ(image.Read(operationPlan, pastMap, map, 46000.0), MODBUS_IMAGE_NO_DATA);
    EXPECT_EQ(operationPlan.values[5], 7);
    EXPECT_EQ(operationPlan.values[6], 2);
    EXPECT_EQ(DeviceImage(folder / "gone.mbr").Read(operationPlan, all, map, 1.0), MODBUS_IMAGE_NO_DATA);
}

// The image is read once for a plan of many requests, again after a write or
// a change by someone else, and not at all when it is far beyond any image.
TEST_F(DeviceImageTest, ReadOnceForManyRequestsAgainAfterAChange)
{
    WriteImage("100=1\r\n101=2\r\n102=3\r\nCheckSum=6\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a file read just after a change is read again
    FileOpenCounter counter(file);
    const DeviceImage image(file);
    for (int i = 0; i < 50; ++i) {
        const unsigned n = Append(operationPlan, CMD_READ_REGISTERS, 100 + i % 3, 1);
        ASSERT_EQ(image.Read(operationPlan, n, map, 1.0), MODBUS_OK);
        EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[n]], 1 + i % 3);
        if (i % 10 == 9)
            ResetPlan(&operationPlan);
    }
    EXPECT_EQ(counter.Opens(), 1);

    EXPECT_EQ(image.Write(operationPlan, Write(101, {20}), map, [](const std::string&) {}), MODBUS_OK);
    const unsigned again = Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    ASSERT_EQ(image.Read(operationPlan, again, map, 1.0), MODBUS_OK);
    EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[again]], 20);
    WriteImage("100=1\r\n101=7\r\n102=3\r\nCheckSum=11\r\n"); // in place, the same size
    const auto nextRun = [&] {
        ResetPlan(&operationPlan);
        return Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    };
    const unsigned changed = nextRun();
    ASSERT_EQ(image.Read(operationPlan, changed, map, 1.0), MODBUS_OK);
    EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[changed]], 7);

    std::filesystem::resize_file(file, kMaxImageFileBytes + 1);
    EXPECT_EQ(image.Read(operationPlan, nextRun(), map, 1.0), MODBUS_IMAGE_NO_DATA);
}

// A file whose stamp never settles (its change time stays ahead of the clock,
// as for one still being copied): a run of many requests reads it once, keeps
// serving what it read when the file changes under it, and tells of that once;
// the next run reads it again. A write of the run's own is no change to tell.
TEST_F(DeviceImageTest, ARunReadsTheFileOnceWhateverItsStampDoes)
{
    const auto unsettled = [this](const std::string& userRegs) {
        WriteImage(userRegs);
        KeepChangingStamp(file);
    };
    unsettled("100=1\r\n101=2\r\n102=3\r\nCheckSum=6\r\n");
    FileOpenCounter counter(file);
    const DeviceImage image(file);
    EXPECT_FALSE(image.TakeChangeNotice()); // nothing read yet
    for (int i = 0; i < 40; ++i)
        Append(operationPlan, CMD_READ_REGISTERS, static_cast<std::uint16_t>(100 + i % 3), 1);
    const auto value = [&](unsigned n) { return operationPlan.values[operationPlan.valueIndex[n]]; };
    for (unsigned n = 0; n < 20; ++n)
        ASSERT_EQ(image.Read(operationPlan, n, map, 1.0), MODBUS_OK);
    EXPECT_EQ(counter.Opens(), 1);
    EXPECT_FALSE(image.TakeChangeNotice());

    unsettled("100=1\r\n101=7\r\n102=3\r\nCheckSum=11\r\n");
    counter.Opens(); // the test's own write
    for (unsigned n = 20; n < 40; ++n)
        ASSERT_EQ(image.Read(operationPlan, n, map, 1.0), MODBUS_OK);
    EXPECT_EQ(counter.Opens(), 0);
    EXPECT_EQ(value(37), 2) << "the run goes on with what it read";
    EXPECT_TRUE(image.TakeChangeNotice());
    EXPECT_FALSE(image.TakeChangeNotice()) << "told once";

    ResetPlan(&operationPlan);
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    ASSERT_EQ(image.Read(operationPlan, read, map, 1.0), MODBUS_OK);
    EXPECT_EQ(value(read), 7);
    EXPECT_EQ(counter.Opens(), 1);
    const DeviceImage writer(file);
    ResetPlan(&operationPlan);
    ASSERT_EQ(writer.Write(operationPlan, Write(101, {8}), map, [](const std::string&) {}), MODBUS_OK);
    const unsigned written = Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    ASSERT_EQ(writer.Read(operationPlan, written, map, 1.0), MODBUS_OK);
    EXPECT_EQ(value(written), 8);
    EXPECT_EQ(Key("101"), 8);
    EXPECT_FALSE(writer.TakeChangeNotice());
}

// While a hold lasts (entering file mode), every run and the snapshot share one
// read; the worker journals once that the file changed under them.
TEST_F(DeviceImageTest, AHoldSharesOneReadAndTheWorkerTellsOfAChangeOnce)
{
    JournalLines journal;
    const JournalLines::Listening listening(journal);
    StartWorker("");
    worker->SetWorkMode(WorkMode::File);
    WriteImage("100=7\r\nCheckSum=7\r\n");
    KeepChangingStamp(file);
    FileOpenCounter counter(file);
    const auto image = std::make_shared<DeviceImage>(file);
    worker->SetDeviceImage(image);
    {
        const DeviceImage::Hold hold(*image);
        const std::shared_ptr<const IniDocument> read = image->Snapshot();
        ASSERT_NE(read, nullptr);
        WriteImage("100=9\r\nCheckSum=9\r\n");
        KeepChangingStamp(file);
        counter.Opens(); // the first read and the test's own write
        for (int run = 0; run < 3; ++run) {
            ResetPlan(&operationPlan);
            Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
            ASSERT_TRUE(Run(operationPlan));
            EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
            EXPECT_EQ(operationPlan.values[0], 7);
        }
        EXPECT_EQ(image->Snapshot(), read);
        EXPECT_EQ(counter.Opens(), 0);
    }
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.values[0], 9); // the hold is over: the next run reads it again
    EXPECT_EQ(counter.Opens(), 1);
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_NE(journal.lines[0].find("Файл конфигурации изменился во время работы с ним, показаны значения, "
                                    "прочитанные до изменения: " + file.string()),
              std::string::npos)
        << journal.lines[0];
}

// Runs of two plans: each goes on from the parse its first request found,
// even when the other's run read the file again after a change meanwhile.
TEST_F(DeviceImageTest, RunsOfTwoPlansNeverMixTwoStatesOfTheFile)
{
    WriteImage("100=1\r\n101=2\r\nCheckSum=3\r\n");
    const DeviceImage image(file);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    ASSERT_EQ(image.Read(operationPlan, 1, map, 1.0), MODBUS_OK);
    WriteImage("100=10\r\n101=20\r\nCheckSum=30\r\n");
    Append(pollPlan, CMD_READ_REGISTERS, 100, 1);
    ASSERT_EQ(image.Read(pollPlan, 0, map, 1.0), MODBUS_OK);
    EXPECT_EQ(pollPlan.values[0], 10);
    ASSERT_EQ(image.Read(operationPlan, 0, map, 1.0), MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 1) << "the run goes on from its own read";
    EXPECT_EQ(operationPlan.values[1], 2);
}

// A write changes the parse its run read. Once someone else has changed the
// file since, it is refused (their change stays, nothing is read again for
// it, and the reason is given once, not at every retry); the run's own
// writes are no such change. The next run reads the file once and writes.
TEST_F(DeviceImageTest, AWriteOverAFileChangedSinceItsRunReadItIsRefused)
{
    WriteImage("100=7\r\n101=5\r\nCheckSum=12\r\n");
    const DeviceImage image(file);
    std::vector<std::string> warnings;
    const auto warn = [&](const std::string& text) { warnings.push_back(text); };
    ASSERT_EQ(image.Write(operationPlan, Write(100, {8}), map, warn), MODBUS_OK);
    ASSERT_EQ(image.Write(operationPlan, Write(101, {6}), map, warn), MODBUS_OK);
    EXPECT_EQ(Key("CheckSum"), 14);

    WriteImage("100=8\r\n101=6\r\n102=1\r\nCheckSum=15\r\n"); // a copy under way, or another writer
    const std::string theirs = FileText();
    FileOpenCounter counter(file);
    const unsigned late = Write(100, {9});
    EXPECT_EQ(image.Write(operationPlan, late, map, warn), MODBUS_IMAGE_NO_DATA);
    EXPECT_EQ(image.Write(operationPlan, late, map, warn), MODBUS_IMAGE_NO_DATA); // the retry
    EXPECT_EQ(counter.Opens(), 0);
    EXPECT_EQ(FileText(), theirs);
    EXPECT_EQ(warnings, std::vector<std::string>{"Файл конфигурации изменился после чтения, новые значения в него "
                                                 "не записаны: " + file.string()});

    ResetPlan(&operationPlan);
    counter.Opens();
    EXPECT_EQ(image.Write(operationPlan, Write(100, {9}), map, warn), MODBUS_OK);
    EXPECT_EQ(counter.Opens(), 1);
    EXPECT_EQ(Key("100"), 9);
    EXPECT_EQ(Key("102"), 1);
    EXPECT_EQ(Key("CheckSum"), 16);
    EXPECT_EQ(warnings.size(), 1u);
}

// A save answers to the last run of its plan that read the image (its page):
// another writer's change to a register the save does not write stays and the
// save goes in beside it; a change to one it writes, or an image its owner no
// longer takes for the same one, refuses every write of the run, the first
// included, so nothing of it reaches the file.
TEST_F(DeviceImageTest, ASaveAnswersToTheReadItsValuesWereMadeFrom)
{
    struct Case {
        const char* change;
        const char* theirs;
        bool same; // the owner's judgement of the whole image
        bool written;
    };
    const Case cases[] = {
        {"another register", "100=1\r\n101=2\r\n102=9\r\nCheckSum=12\r\n", true, true},
        {"a register the save writes", "100=1\r\n101=5\r\n102=3\r\nCheckSum=9\r\n", true, false},
        {"the image as a whole", "100=1\r\n101=2\r\n102=9\r\nCheckSum=12\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        WriteImage("100=1\r\n101=2\r\n102=3\r\nCheckSum=6\r\n");
        const DeviceImage image(file, [&](const IniDocument&, const IniDocument&) { return c.same; });
        ResetPlan(&operationPlan);
        ASSERT_EQ(image.Read(operationPlan, Append(operationPlan, CMD_READ_REGISTERS, 100, 3), map, 1.0), MODBUS_OK);
        WriteImage(c.theirs);
        const std::string theirs = FileText();
        ResetPlan(&operationPlan);
        const unsigned first = Write(100, {7});
        const unsigned second = Write(101, {8});
        std::vector<std::string> warnings;
        const auto warn = [&](const std::string& text) { warnings.push_back(text); };
        const ModbusResult expected = c.written ? MODBUS_OK : MODBUS_IMAGE_NO_DATA;
        EXPECT_EQ(image.Write(operationPlan, first, map, warn), expected); // its own register did not change
        EXPECT_EQ(image.Write(operationPlan, second, map, warn), expected);
        EXPECT_EQ(image.WritesRefused(operationPlan), !c.written);
        if (c.written) {
            EXPECT_EQ(Key("100"), 7);
            EXPECT_EQ(Key("101"), 8);
            EXPECT_EQ(Key("102"), 9);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_EQ(FileText(), theirs);
            EXPECT_EQ(warnings, std::vector<std::string>{"Файл конфигурации изменился после чтения, новые значения в "
                                                         "него не записаны: " + file.string()});
        }
        // The next run is judged afresh: the refusal was the last run's.
        ResetPlan(&operationPlan);
        EXPECT_FALSE(image.WritesRefused(operationPlan));
    }
}

// A hold that goes on with the run just ended (a page read back after its
// save) serves every run from what that run's write left, whatever the file
// does meanwhile, and tells once that it changed. A hold taken after the plan
// was reset goes on from nothing: its first run reads the file.
TEST_F(DeviceImageTest, AHoldGoesOnFromWhatTheRunJustEndedLeft)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "the plan reset before the hold" : "the run just ended");
        WriteImage("100=7\r\nCheckSum=7\r\n");
        const DeviceImage image(file);
        ResetPlan(&operationPlan);
        ASSERT_EQ(image.Write(operationPlan, Write(100, {8}), map, [](const std::string&) {}), MODBUS_OK);
        if (reset)
            ResetPlan(&operationPlan);
        const DeviceImage::Hold hold(image, operationPlan);
        WriteImage("100=9\r\nCheckSum=9\r\n");
        KeepChangingStamp(file);
        FileOpenCounter counter(file);
        for (int run = 0; run < 3; ++run) {
            ResetPlan(&operationPlan);
            Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
            ASSERT_EQ(image.Read(operationPlan, 0, map, 1.0), MODBUS_OK);
            EXPECT_EQ(operationPlan.values[0], reset ? 9 : 8);
        }
        EXPECT_EQ(counter.Opens(), reset ? 1 : 0);
        EXPECT_EQ(image.TakeChangeNotice(), !reset);
    }
}

TEST_F(DeviceImageTest, WriteMovesTheChecksumByTheDifference)
{
    WriteImage("100=7\r\n101=5\r\nCheckSum=1000\r\n102=4\r\n");
    EXPECT_EQ(WriteDirect(Write(100, {10, 3})), MODBUS_OK);
    EXPECT_EQ(Key("100"), 10);
    EXPECT_EQ(Key("101"), 3);
    EXPECT_EQ(Key("CheckSum"), 1001);
    // The checksum is the last key of its section again, and the date is new.
    EXPECT_NE(FileText().find("102=4\r\nCheckSum=1001\r\n"), std::string::npos);
    EXPECT_NE(IniFile(file).ReadString("Config", "DateTime", ""), "01.01.2020 10:00:00");
}

TEST_F(DeviceImageTest, ChecksumWrapsIntoItsSixteenBits)
{
    WriteImage("100=10\r\nCheckSum=5\r\n");
    EXPECT_EQ(WriteDirect(Write(100, {0})), MODBUS_OK);
    EXPECT_EQ(Key("CheckSum"), 65531);
    ResetPlan(&operationPlan);
    EXPECT_EQ(WriteDirect(Write(100, {65535})), MODBUS_OK);
    EXPECT_EQ(Key("CheckSum"), 65530);
}

TEST_F(DeviceImageTest, RefusedWritesLeaveTheFileAsItWas)
{
    WriteImage("100=7\r\n");
    const std::string withoutChecksum = FileText();
    EXPECT_EQ(WriteDirect(Write(100, {1})), MODBUS_BAD_CRC);
    EXPECT_EQ(FileText(), withoutChecksum);

    WriteImage("100=7\r\nCheckSum=-3\r\n");
    EXPECT_EQ(WriteDirect(0), MODBUS_BAD_CRC);

    WriteImage("100=7\r\nCheckSum=7\r\n");
    const std::string before = FileText();
    ResetPlan(&operationPlan);
    std::vector<std::string> warnings;
    EXPECT_EQ(WriteDirect(Write(100, {1, 2}), &warnings), MODBUS_IMAGE_NO_DATA); // 101 has no key
    EXPECT_EQ(warnings, std::vector<std::string>{"Parameter not found in the file!"});
    EXPECT_EQ(FileText(), before);
}

TEST_F(DeviceImageTest, WriteThatCannotReachTheDiskKeepsTheOldImage)
{
    WriteImage("100=7\r\nCheckSum=7\r\n");
    const std::string before = FileText();
    fs::create_directory(folder / "device.mbr.lock"); // stands in the way even of root
    std::vector<std::string> warnings;
    EXPECT_EQ(WriteDirect(Write(100, {1}), &warnings), MODBUS_IMAGE_NO_DATA);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("device.mbr.lock"), std::string::npos) << warnings[0];
    EXPECT_EQ(FileText(), before);
}

// The device keeps no readable key, and neither does its image: the key's
// register reads 0 and a write of it is taken without being stored.
TEST_F(DeviceImageTest, TheAccessKeyNeverReachesTheImage)
{
    map.Add("SensorData_AccessKey", 210, 0);
    WriteImage("209=1\r\n210=0\r\n211=2\r\nCheckSum=3\r\n");
    const std::string before = FileText();
    EXPECT_EQ(WriteDirect(Write(210, {0xBEEF})), MODBUS_OK);
    EXPECT_EQ(FileText(), before) << "a write of the key alone changes nothing";
    EXPECT_EQ(WriteDirect(Write(209, {5, 0xBEEF, 6})), MODBUS_OK);
    EXPECT_EQ(Key("209"), 5);
    EXPECT_EQ(Key("210"), 0);
    EXPECT_EQ(Key("211"), 6);
    EXPECT_EQ(Key("CheckSum"), 11);

    // An image that an older writer left with a key: reads give 0, and the
    // next write of the register clears it, the checksum following.
    WriteImage("209=1\r\n210=48879\r\nCheckSum=48880\r\n");
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, 209, 2);
    EXPECT_EQ(DeviceImage(file).Read(operationPlan, read, map, 1.0), MODBUS_OK);
    EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[read] + 1], 0);
    ResetPlan(&operationPlan);
    EXPECT_EQ(WriteDirect(Write(210, {0})), MODBUS_OK);
    EXPECT_EQ(Key("210"), 0);
    EXPECT_EQ(Key("CheckSum"), 1);
}

// A protected run in file mode: the opening write (worked first), the write,
// the closing write. Neither the whole run nor one that stops after the
// opening write leaves the key on disk.
TEST_F(DeviceImageTest, AProtectedRunInFileModeLeavesNoKeyOnDisk)
{
    map.Add("SensorData_AccessKey", 210, 0);
    StartWorker("");
    worker->SetWorkMode(WorkMode::File);
    WriteImage("100=7\r\n210=0\r\nCheckSum=7\r\n");
    worker->SetDeviceImage(std::make_shared<DeviceImage>(file));
    for (const bool closed : {false, true}) {
        ResetPlan(&operationPlan);
        if (closed)
            Write(210, {0});
        Write(100, {9});
        Write(210, {0xBEEF});
        ASSERT_TRUE(Run(operationPlan));
        EXPECT_FALSE(HasPlanFailures(&operationPlan));
        EXPECT_EQ(Key("100"), 9);
        EXPECT_EQ(Key("210"), 0);
        EXPECT_EQ(FileText().find("48879"), std::string::npos) << FileText();
    }
}

TEST_F(DeviceImageTest, WorkerServesFileModeAndShowsWarningsOnTheMainThread)
{
    StartWorker("");
    worker->SetWorkMode(WorkMode::File);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_IMAGE_NO_DATA); // no image yet

    WriteImage("100=7\r\nCheckSum=7\r\n");
    worker->SetDeviceImage(std::make_shared<DeviceImage>(file));
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    Write(100, {9});
    Append(operationPlan, CMD_DSP, 10, 8, 2); // no measuring-module data in an image: done at once
    Write(101, {1});                          // runs first: no key, so a warning and 132
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[3], MODBUS_IMAGE_NO_DATA);
    EXPECT_EQ(operationPlan.result[2], MODBUS_OK);
    EXPECT_EQ(operationPlan.result[1], MODBUS_OK);
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 9);
    // 132 is retried like any failure above 10: three attempts, three warnings.
    EXPECT_EQ(operationPlan.failedCount, 1);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Parameter not found in the file!");
    EXPECT_EQ(Key("100"), 9);
}

} // namespace
