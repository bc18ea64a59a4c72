/*
 * Checks that ProgramFolder follows /proc/self/exe until SetProgramFolder overrides it, and that
 * an empty path lifts the override.
 */
#include <gtest/gtest.h>

#include "platform/ProgramDir.h"

TEST(ProgramDir, IsTheExecutablesFolderUnlessSet)
{
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ProgramFolder(), exe.parent_path());
    SetProgramFolder("/tmp/elsewhere");
    EXPECT_EQ(ProgramFolder(), std::filesystem::path("/tmp/elsewhere"));
    SetProgramFolder({});
    EXPECT_EQ(ProgramFolder(), exe.parent_path());
}
