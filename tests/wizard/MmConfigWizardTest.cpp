/*
 * Checks the fixed table of wizard stages and the way through it for different boards. A new
 * wizard has ten enabled stages; DisableOldBoardStages may then switch some off, and Start, Next
 * and Back move among those left. Ids stay fixed and name a stage, while numbers are counted over
 * the enabled stages for the "stage N of M" text. The board is therefore applied before Start.
 */
#include <gtest/gtest.h>

#include "MeasureModuleWizard/MmConfigWizard.h"
#include "WizardTestSupport.h"

namespace {
// Builds the progress text from the current stage, which is used without a null check, so callers
// assert that Start succeeded first.
std::string Counter(TMmConfigWizard& wizard)
{
    TWizardStage* stage = wizard.GetCurrentStage();
    return "Этап " + std::to_string(stage->GetNumber()) + " из " + std::to_string(wizard.GetEnabledStagesCount());
}
} // namespace

TEST(MmConfigWizard, TableOfTenStages)
{
    TMmConfigWizard wizard;
    EXPECT_EQ(wizard.GetEnabledStagesCount(), 10);
    const char* titles[] = {"Выбор сенсора", "Запись информации о сенсоре", "Запись конфигурации ИМ",
                            "Проверка исходных сигналов", "Проверка фильтрованных сигналов",
                            "Проверка датчика температуры", "Проверка статического режима амплитудного регулятора",
                            "Проверка динамического режима амплитудного регулятора", "Проверка фазового регулятора",
                            "Сохранение результатов"};
    // Next / Back / Cancel
    const bool buttons[10][3] = {{1, 0, 1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 1}, {0, 1, 1},
                                 {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {1, 1, 0}};
    for (unsigned id = 0; id < 10; ++id) {
        SCOPED_TRACE("stage " + std::to_string(id));
        TWizardStage* stage = wizard.FindStage(id);
        ASSERT_NE(stage, nullptr);
        const TWizardStageInfo& info = stage->GetInfo();
        EXPECT_EQ(info.title, titles[id]);
        EXPECT_EQ(info.pageIndex, int(id));
        EXPECT_FALSE(info.subtitle.empty());
        EXPECT_FALSE(info.description.empty());
        EXPECT_EQ(info.captions.backCaption, "Назад");
        EXPECT_EQ(info.captions.nextCaption, id == 9 ? "Готово" : "Далее");
        EXPECT_EQ(info.captions.cancelCaption, "Выход");
        // These are the initial button states: stages 3 to 8 begin with Next off, and the last one
        // has no Cancel.
        EXPECT_EQ(stage->GetButtonsState().nextEnabled, buttons[id][0]);
        EXPECT_EQ(stage->GetButtonsState().backEnabled, buttons[id][1]);
        EXPECT_EQ(stage->GetButtonsState().cancelEnabled, buttons[id][2]);
        EXPECT_TRUE(stage->GetStatus().enabled);
        EXPECT_FALSE(stage->GetStatus().done);
        // Ids count from 0 and numbers from 1, which differ by exactly one only while no earlier
        // stage is disabled.
        EXPECT_EQ(stage->GetNumber(), int(id) + 1);
    }
    EXPECT_EQ(wizard.FindStage(3)->GetInfo().subtitle,
              "Проверка параметров  исходных сигналов с измерительных катушек сенсора");
    EXPECT_EQ(wizard.FindStage(3)->GetInfo().description, wizard.FindStage(7)->GetInfo().description);
    EXPECT_EQ(wizard.FindStage(6)->GetInfo().description, wizard.FindStage(8)->GetInfo().description);
}

TEST(MmConfigWizard, NewBoardsKeepEveryStage)
{
    for (std::uint16_t board : {6230, 7250}) {
        TMmConfigWizard wizard;
        wizard.DisableOldBoardStages(MmDevice(board, 5, 1, 0));
        ASSERT_TRUE(wizard.Start());
        EXPECT_EQ(Counter(wizard), "Этап 1 из 10") << board;
    }
}

TEST(MmConfigWizard, OldBoardSkipsConfigurationAndRegulatorStages)
{
    TMmConfigWizard wizard;
    // Board 6130 loses stages 2, 6, 7 and 8, so 10 - 4 = 6 remain.
    wizard.DisableOldBoardStages(MmDevice(6130, 3, 1, 0));
    ASSERT_TRUE(wizard.Start());
    EXPECT_EQ(Counter(wizard), "Этап 1 из 6");
    std::vector<unsigned> visited = {wizard.GetCurrentStage()->GetId()};
    // Next returns false at the last stage and stays there, which ends the loop with stage 9
    // current. It also leaves stages 3 to 5, although their Next button starts disabled.
    while (wizard.Next())
        visited.push_back(wizard.GetCurrentStage()->GetId());
    EXPECT_EQ(visited, (std::vector<unsigned>{0, 1, 3, 4, 5, 9}));
    EXPECT_EQ(Counter(wizard), "Этап 6 из 6");
    ASSERT_TRUE(wizard.Back());
    // Back skips the disabled stages 8, 7 and 6 as well.
    EXPECT_EQ(wizard.GetCurrentStage()->GetId(), 5u);
    // Number 0 marks a disabled stage; the enabled ones are renumbered, so stage 9 became number
    // 6.
    for (unsigned id : {2u, 6u, 7u, 8u})
        EXPECT_EQ(wizard.FindStage(id)->GetNumber(), 0);
}
