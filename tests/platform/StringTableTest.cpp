#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "platform/StringTable.h"

namespace fs = std::filesystem;

namespace {
// Every id and every caption once: a second definition in another subsystem's
// table would silently shadow or be shadowed by the first.
TEST(RussianTables, IdsAndCaptionsAreUnique)
{
    std::set<int> ids;
    for (const StringEntry& entry : RussianStrings())
        EXPECT_TRUE(ids.insert(entry.id).second) << "string id " << entry.id << " is defined twice";
    std::set<std::pair<std::string, std::string>> controls;
    for (const CaptionEntry& entry : RussianCaptions())
        EXPECT_TRUE(controls.emplace(entry.form, entry.control).second)
            << "caption " << entry.form << "." << entry.control << " is defined twice";
}

class LanguageModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("kantrelo-enu-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (RussianStrings().empty())
            GTEST_SKIP() << "no compiled-in Russian text yet to fall back to";
        known_ = RussianStrings().front();
        for (const StringEntry& entry : RussianStrings())
            if (entry.id != known_.id) {
                other_ = entry;
                break;
            }
    }
    void TearDown() override
    {
        SelectResourceModule(Language::Russian, {});
        fs::remove_all(folder_);
    }

    fs::path WriteModule(const std::string& text)
    {
        fs::path file = folder_ / "Kantrelo.ENU";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    fs::path folder_;
    StringEntry known_{};
    StringEntry other_{-1, ""};
};

TEST_F(LanguageModuleTest, RussianIsTheDefaultAndUnknownIdsAreEmpty)
{
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    EXPECT_EQ(LoadStr(known_.id), known_.text);
    EXPECT_EQ(LoadStr(-123456), "");
    EXPECT_EQ(LoadCaption("NoSuchForm", "NoSuchControl"), "");
}

TEST_F(LanguageModuleTest, MissingFileKeepsRussian)
{
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_ / "Kantrelo.ENU"));
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_)); // a folder is no module
    EXPECT_EQ(LoadStr(known_.id), known_.text);
}

TEST_F(LanguageModuleTest, EnglishTextsWithRussianFallback)
{
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(known_.id)
                                + "=Line one\\nline two \\\\ C:\\temp\r\n"
                                  "abc=not an id\r\n"
                                  "990001=Only in English\r\n"
                                  "[TestForm]\r\n"
                                  "ButtonOk=OK\r\n"
                                  "labelName = Name \r\n");
    ASSERT_TRUE(SelectResourceModule(Language::English, file));
    EXPECT_EQ(ActiveLanguage(), Language::English);
    EXPECT_EQ(LoadStr(known_.id), "Line one\nline two \\ C:\\temp");
    EXPECT_EQ(LoadStr(990001), "Only in English");
    if (other_.id != -1) {
        EXPECT_EQ(LoadStr(other_.id), other_.text); // not translated: the Russian text
    }
    EXPECT_EQ(LoadStr(-123456), "");
    EXPECT_EQ(LoadCaption("TestForm", "ButtonOk"), "OK");
    EXPECT_EQ(LoadCaption("testform", "LabelName"), "Name"); // names without regard to case
    EXPECT_EQ(LoadCaption("TestForm", "Other"), "");

    ASSERT_TRUE(SelectResourceModule(Language::Russian, file));
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    EXPECT_EQ(LoadStr(known_.id), known_.text);
    EXPECT_EQ(LoadStr(990001), "");
    EXPECT_EQ(LoadCaption("TestForm", "ButtonOk"), "");
}

TEST_F(LanguageModuleTest, EnglishStaysWhenALaterSwitchFindsNoFile)
{
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(known_.id) + "=English\r\n");
    ASSERT_TRUE(SelectResourceModule(Language::English, file));
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_ / "gone.ENU"));
    EXPECT_EQ(LoadStr(known_.id), "English");
}

TEST_F(LanguageModuleTest, WorkerReadsWhileTheLanguageSwitches)
{
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(known_.id) + "=English\r\n");
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread worker([&] {
        while (!stop.load()) {
            std::string text = LoadStr(known_.id);
            if (text != "English" && text != known_.text)
                ++odd;
        }
    });
    for (int i = 0; i < 200; ++i)
        SelectResourceModule(i % 2 ? Language::Russian : Language::English, file);
    stop = true;
    worker.join();
    EXPECT_EQ(odd.load(), 0);
}
} // namespace
