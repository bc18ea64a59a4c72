#include <gtest/gtest.h>

#include "platform/DialogService.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test may block on a dialog: the scripted service answers and records.
    static ScriptedDialogService dialogs;
    SetDialogService(&dialogs);
    return RUN_ALL_TESTS();
}
