/*
 * Checks that the indicator log opens a file named after the day inside the IndicatorLogs folder,
 * and that a folder which cannot be made leads to a dialog and no open file. Both tests look at
 * the global IndicatorLogFile, which is null while no log is open.
 */
#include <gtest/gtest.h>

#include "lib/IndicatorLog.h"
#include "platform/DialogService.h"
#include "platform/TempFolder.h"
#include "support/ScriptedDialogs.h"

TEST(IndicatorLog, OpensTheDaysFileForAppending)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "IndicatorLogs");
    WriteBytes(folder / "IndicatorLogs" / "2022_01_13.txt", "header\n");
    OpenIndicatorLogFile(folder.Path(), {2022, 1, 13, 10, 0, 0, 0});
    ASSERT_NE(IndicatorLogFile, nullptr);
    std::fputs("row\n", IndicatorLogFile);
    // Output through stdio is buffered, so the file has to be closed before its bytes are
    // compared.
    CloseIndicatorLogFile();
    EXPECT_EQ(IndicatorLogFile, nullptr);
    EXPECT_EQ(ReadBytes(folder / "IndicatorLogs" / "2022_01_13.txt"), "header\nrow\n");
}

TEST(IndicatorLog, AFolderThatCannotBeMadeShowsTheErrorAndOpensNothing)
{
    auto& dialogs = ScriptedDialogs();
    // The dialog recorder is shared, so dialogs recorded earlier must be dropped before counting.
    dialogs.Reset();
    TempFolder folder;
    // The parent folder does not exist, so the log folder cannot be created inside it.
    OpenIndicatorLogFile(folder / "missing", {2022, 1, 13, 10, 0, 0, 0});
    EXPECT_EQ(IndicatorLogFile, nullptr);
    const auto shown = dialogs.TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "GetLastError");
}
