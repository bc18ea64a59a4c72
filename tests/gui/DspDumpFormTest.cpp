// The DSP EEPROM dump form from the main menu, against the simulator, at
// access level 1 (the level its menu item needs).
#include <gtest/gtest.h>

#include <fstream>

#include "app/DspRegDumpForm.h"
#include "comm/ModbusResult.h"
#include "comm/ProgramObjects.h"
#include "gui/DumpFormsFixture.h"

namespace {
using DspDumpForm = DumpFormsTest;

// One reading of the three labels. The defaulted comparison covers all of them, so a change in any
// one counts as a new state.
struct Seen {
    std::string tries, name, status;
    bool operator==(const Seen&) const = default;
};

// Reads the device to a file with the first answers failing, then spoils one value and writes the
// file back. That value returning to its old number proves that the image was applied.
TEST_F(DspDumpForm, AFailingParameterIsTriedAgainThenTheRunGoesOnSavesAndWritesBack)
{
    StartQuietDevice();
    AccessLevel = 1;
    const auto file = folder.Path() / "eeprom.dsp";
    AnswerFileDialogs(file);
    const std::string first = objects->DspParamsDescription.GetFirstSlot()->name;
    std::vector<Seen> seen;
    std::string status, writeStatus;
    bool paused = false;
    const tParam& changed = *objects->DspParamsDescription.GetNextWritableParam(1, first);
    std::uint32_t before = 0;

    WithFormOpen(&TForm1::MenuDspEepromClick, [&] {
        // Taken before a button is clicked, so it shows what opening the form stopped, not what a
        // run did.
        paused = TimersAllOff() && IsPlanIdle(&objects->OperationPlan) && IsPlanIdle(&objects->PollPlan);
        auto& form = *FormDspRegDump;
        // Set before the click so that the first parameter of the run meets the faults.
        sim->InjectFault(devsim::Fault::Exception(4), 3);
        form.ButtonFmToFile->Click();
        SpinUntil([&] {
            // Runs on each pass of the wait and keeps a reading only when it differs from the
            // last, so the list holds the order of states, not their duration.
            const Seen now{form.LabelTries->Caption(), form.LabelCurRegName->Caption(), form.LabelStatus->Caption()};
            if (seen.empty() || !(seen.back() == now))
                seen.push_back(now);
            return !form.RunGoing();
        }, 90000);
        // Copied now because the write-back below tells its status in the same label.
        status = form.LabelStatus->Caption();

        before = *sim->GetDspValue(changed.name);
        // Adding one gives a different value even at 0xFFFFFFFF, where the unsigned sum wraps to
        // 0.
        sim->SetDspValue(changed.name, before + 1);
        objects->DspParamsStorage.SetValue(changed.name, before + 1); // as a later read would show it
        form.ButtonFileToFm->Click();
        // A failed assertion leaves only this lambda. The status then stays empty and the check
        // after the form closes fails too.
        ASSERT_TRUE(RunEnds(form));
        writeStatus = form.LabelStatus->Caption();
    });

    EXPECT_TRUE(paused);
    const std::string failure = GetModbusErrorText(4);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0], (Seen{"0", first, "Чтение из расходомера..."}));
    // Entry 0 is the state before any failure, so the index equals the attempt: entry 2 shows "2"
    // with the error text.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(seen[i], (Seen{std::to_string(i), first, failure})) << i;
    EXPECT_EQ(seen[4].tries, "0");
    EXPECT_NE(seen[4].name, first) << "the run went on to the next parameter";
    EXPECT_EQ(seen[4].status, "Чтение из расходомера...");
    EXPECT_EQ(status, "Выполнено");
    EXPECT_TRUE(Shown().empty()) << "a retried step shows no message box";

    EXPECT_EQ(writeStatus, "Выполнено");
    EXPECT_EQ(*sim->GetDspValue(changed.name), before);
    EXPECT_EQ(objects->DspParamsStorage.GetValue(changed.name).AsUInt(), before);

    // The image: "[DspEeprom]", one line per parameter, the sum, the date.
    ASSERT_EQ(asked.size(), 2u);
    // Binary mode keeps the carriage returns, and getline drops only the line feed, hence the "\r"
    // in the expected lines.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    std::size_t params = 0;
    for (const tParam& p : objects->DspParamsDescription)
        params += IsSectionHeaderType(p.type) ? 0 : 1;
    // With 10 parameters, section headers not counted, the file has 14 lines and "[Config]" is at
    // index 12.
    ASSERT_EQ(lines.size(), params + 4);
    EXPECT_EQ(lines[0], "[DspEeprom]\r");
    EXPECT_EQ(lines[params + 2], "[Config]\r");
    EXPECT_TRUE(Main().TimerPoll->Enabled());
}

TEST_F(DspDumpForm, AtLevelThreeTheItemOpensNothing)
{
    StartQuietDevice();
    AccessLevel = 3;
    bool opened = false;
    // The body runs only if the handler opens a form modally, so the flag tells whether it did.
    WithFormOpen(&TForm1::MenuDspEepromClick, [&] { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(Main().TimerPoll->Enabled());
}

TEST_F(DspDumpForm, AbortEndsTheRetriesOfAParameterThatKeepsFailing)
{
    StartQuietDevice();
    AccessLevel = 1;
    AnswerFileDialogs(folder.Path() / "never.dsp");
    std::string status;
    WithFormOpen(&TForm1::MenuDspEepromClick, [&] {
        auto& form = *FormDspRegDump;
        // Far more faults than the two failures awaited below, so the parameter is still failing
        // when the abort comes.
        sim->InjectFault(devsim::Fault::Exception(4), 1000);
        form.ButtonFmToFile->Click();
        ASSERT_TRUE(SpinUntil([&] { return form.LabelTries->Caption() == "2"; }));
        form.ButtonCancel->Click();
        ASSERT_TRUE(RunEnds(form));
        status = form.LabelStatus->Caption();
        // Cleared before the form closes, so that leftover faults do not meet later requests.
        sim->ClearFaults();
    });
    EXPECT_EQ(status, "Прервано");
    EXPECT_TRUE(asked.empty());
}

} // namespace
