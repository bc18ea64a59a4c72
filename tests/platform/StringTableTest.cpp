#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {
constexpr int kEnglishOnlyId = 990001; // no subsystem uses ids this high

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

// The English module beside the program has a line for every compiled-in
// text, so nothing stays Russian in English.
TEST(EnglishModule, HasALineForEveryCompiledInText)
{
    const fs::path module = fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU";
    ASSERT_TRUE(fs::exists(module));
    const IniFile english(module);
    for (const StringEntry& entry : RussianStrings())
        EXPECT_TRUE(english.ValueExists("Strings", std::to_string(entry.id)))
            << "string id " << entry.id << " (\"" << entry.text << "\") has no English line";
}

// The module is read in one encoding: a text in another would come out as
// Cyrillic mojibake ("В«" for a UTF-8 "«" read as Windows-1251). Only the
// section titles' keys are Russian, the names the register maps have.
TEST(EnglishModule, ReadsWithoutACyrillicLetterInAnyText)
{
    const IniFile english(fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU");
    const auto cyrillic = [](const std::string& text) {
        for (unsigned char c : text)
            if (c >= 0xD0 && c <= 0xD3) // UTF-8 lead bytes of the Cyrillic block
                return true;
        return false;
    };
    for (const std::string& section : english.ReadSections())
        for (const std::string& line : english.ReadSectionValues(section))
            EXPECT_FALSE(cyrillic(line.substr(line.find('=') + 1))) << "[" << section << "] " << line;
    EXPECT_EQ(english.ReadString("Strings", "10253", "").find("«%1»"), std::string("Invalid value of the parameter ").size());
}

// The other way round: a control the English module captions has its
// Russian caption compiled in, or the Russian window shows it without one.
TEST(EnglishModule, EveryCaptionItGivesHasItsRussianOne)
{
    const IniFile english(fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU");
    std::set<std::pair<std::string, std::string>> russian;
    for (const CaptionEntry& entry : RussianCaptions())
        russian.emplace(entry.form, entry.control);
    for (const std::string& form : english.ReadSections()) {
        if (form == "Strings" || form == "Sections")
            continue;
        for (const std::string& control : english.ReadSection(form))
            EXPECT_TRUE(russian.count({form, control})) << form << "." << control << " has no Russian caption";
    }
}

// A text that runs into what the program appends ("firmware: " + version,
// "from the file " + path) keeps its spaces in English too: the module's
// reader trims a value unless it is quoted.
TEST(EnglishModule, KeepsTheSpacesAtTheEndsOfTexts)
{
    const fs::path module = fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU";
    ASSERT_TRUE(SelectResourceModule(Language::English, module));
    const auto ends = [](const std::string& text) {
        return std::pair{!text.empty() && text.front() == ' ', !text.empty() && text.back() == ' '};
    };
    for (const StringEntry& entry : RussianStrings())
        EXPECT_EQ(ends(LoadStr(entry.id)), ends(entry.text)) << "string id " << entry.id << ": \"" << LoadStr(entry.id) << "\"";
    for (const CaptionEntry& entry : RussianCaptions())
        if (const std::string english = LoadCaption(entry.form, entry.control); english != entry.caption) {
            EXPECT_EQ(ends(english), ends(entry.caption)) << entry.form << "." << entry.control << ": \"" << english << "\"";
        }
    SelectResourceModule(Language::Russian, {});
}

// One Russian prefix, one English one: "Ошибка связи:" is one kind of
// message in the journal and the status bar, whichever text follows it.
TEST(EnglishModule, OneRussianPrefixHasOneEnglishPrefix)
{
    const fs::path module = fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU";
    ASSERT_TRUE(SelectResourceModule(Language::English, module));
    std::set<std::string> prefixes;
    for (const StringEntry& entry : RussianStrings())
        if (std::string_view(entry.text).rfind("Ошибка связи: ", 0) == 0) {
            const std::string english = LoadStr(entry.id);
            prefixes.insert(english.substr(0, english.find(':') + 1));
        }
    SelectResourceModule(Language::Russian, {});
    EXPECT_EQ(prefixes, std::set<std::string>{"Communication error:"});
}

class LanguageModuleTest : public ::testing::Test {
protected:
    void TearDown() override { SelectResourceModule(Language::Russian, {}); }

    fs::path WriteModule(const std::string& text)
    {
        fs::path file = folder_ / "Kantrelo.ENU";
        WriteBytes(file, text);
        return file;
    }

    // Every compiled-in text but `except` reads as it is compiled in.
    static void ExpectRussianTexts(int except = kEnglishOnlyId)
    {
        for (const StringEntry& entry : RussianStrings()) {
            if (entry.id != except) {
                EXPECT_EQ(LoadStr(entry.id), entry.text) << entry.id;
            }
        }
        for (const CaptionEntry& entry : RussianCaptions())
            EXPECT_EQ(LoadCaption(entry.form, entry.control), entry.caption) << entry.form << "." << entry.control;
    }

    TempFolder folder_;
};

TEST_F(LanguageModuleTest, RussianIsTheDefaultAndUnknownIdsAreEmpty)
{
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    ExpectRussianTexts();
    EXPECT_EQ(LoadStr(kEnglishOnlyId), "");
    EXPECT_EQ(LoadCaption("NoSuchForm", "NoSuchControl"), "");
}

TEST_F(LanguageModuleTest, MissingFileKeepsRussian)
{
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_ / "Kantrelo.ENU"));
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_.Path())); // a folder is no module
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    ExpectRussianTexts();
}

TEST_F(LanguageModuleTest, EnglishTextsWithRussianFallback)
{
    // One compiled-in text, when there is one, is translated; the others fall back.
    int translated = RussianStrings().empty() ? kEnglishOnlyId + 1 : RussianStrings().front().id;
    fs::path file = WriteModule("[Strings]\r\n"
                                + std::to_string(translated) + "=Translated\r\n"
                                + std::to_string(kEnglishOnlyId) + "=Line one\\nline two \\\\ C:\\temp\r\n"
                                  "abc=not an id\r\n"
                                  "[TestForm]\r\n"
                                  "ButtonOk=OK\r\n"
                                  "labelName = Name \r\n");
    ASSERT_TRUE(SelectResourceModule(Language::English, file));
    EXPECT_EQ(ActiveLanguage(), Language::English);
    EXPECT_EQ(LoadStr(translated), "Translated");
    EXPECT_EQ(LoadStr(kEnglishOnlyId), "Line one\nline two \\ C:\\temp");
    ExpectRussianTexts(translated);
    EXPECT_EQ(LoadStr(-123456), "");
    EXPECT_EQ(LoadCaption("TestForm", "ButtonOk"), "OK");
    EXPECT_EQ(LoadCaption("testform", "LabelName"), "Name"); // names without regard to case
    EXPECT_EQ(LoadCaption("TestForm", "Other"), "");

    ASSERT_TRUE(SelectResourceModule(Language::Russian, file));
    EXPECT_EQ(ActiveLanguage(), Language::Russian);
    EXPECT_EQ(LoadStr(kEnglishOnlyId), "");
    EXPECT_EQ(LoadCaption("TestForm", "ButtonOk"), "");
    ExpectRussianTexts();
}

TEST_F(LanguageModuleTest, ReadsTheWindows1251File)
{
    // "Привет" in Windows-1251, as a module written on Windows holds it.
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(kEnglishOnlyId) + "=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    ASSERT_TRUE(SelectResourceModule(Language::English, file));
    EXPECT_EQ(LoadStr(kEnglishOnlyId), "Привет");
}

TEST_F(LanguageModuleTest, EnglishStaysWhenALaterSwitchFindsNoFile)
{
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(kEnglishOnlyId) + "=English\r\n");
    ASSERT_TRUE(SelectResourceModule(Language::English, file));
    EXPECT_FALSE(SelectResourceModule(Language::English, folder_ / "gone.ENU"));
    EXPECT_EQ(ActiveLanguage(), Language::English);
    EXPECT_EQ(LoadStr(kEnglishOnlyId), "English");
}

TEST_F(LanguageModuleTest, WorkerReadsWhileTheLanguageSwitches)
{
    fs::path file = WriteModule("[Strings]\r\n" + std::to_string(kEnglishOnlyId) + "=English\r\n");
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread worker([&] {
        while (!stop.load()) {
            std::string text = LoadStr(kEnglishOnlyId);
            if (text != "English" && !text.empty())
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
