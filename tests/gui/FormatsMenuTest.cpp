/*
 * Drives the formats menu handler off line and on line to the simulator. Off line it must show one
 * message and leave the form closed. On line a scripted modal runner acts as the user while the
 * handler is still running: it picks a parameter, which reads its value, and tries a pattern. What
 * it records is checked after the handler returns, together with the timers' state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "app/FormatsForm.h"
#include "gui/OnlineFixture.h"
#include "platform/FormatFloat.h"

namespace {
using FormatsMenu = OnlineTest;

TEST_F(FormatsMenu, RefusedOffLineWithItsText)
{
    StartDevice();
    Start();
    Main().MenuFormatClick(nullptr);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Конфигурация форматов значений недоступна в режиме 'Оффлайн'");
    EXPECT_FALSE(FormFormats->isVisible());
}

TEST_F(FormatsMenu, OnLineReadsTheCurrentValueAndGivesTheTimersBack)
{
    StartDevice();
    Start();
    Connect();
    // Kept to compare with afterwards: the handler must restore the poll timer's earlier state,
    // not just switch it on.
    const bool pollWasOn = Main().TimerPoll->Enabled();
    bool timersStoppedMeanwhile = false;
    std::string value, example;
    double stored = 0;
    SetModalRunner([&](TForm&) {
        // Sampled inside the runner, since the timers are stopped only while the form is open.
        timersStoppedMeanwhile = !Main().TimerPoll->Enabled() && !Main().TimerOp->Enabled();
        auto* tree = FormFormats->TreeFormatsParamsList;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Text() == "MassFlow")
                tree->SetSelected(tree->Item(i));
        value = FormFormats->EditValue->Text();
        stored = objects->PmParamsStorage.GetValue("MassFlow").AsFloat();
        FormFormats->EditFormat->SetText("0.0");
        example = FormFormats->Label1->Caption();
        return 1;
    });
    Main().MenuFormatClick(nullptr);
    SetModalRunner(nullptr);
    EXPECT_TRUE(timersStoppedMeanwhile);
    EXPECT_EQ(Main().TimerPoll->Enabled(), pollWasOn);
    EXPECT_FALSE(FormFormats->LabelErr->Visible()) << FormFormats->LabelErr->Caption();
    double read = 0;
    ASSERT_TRUE(TryStrToFloat(value, read)) << value;
    // The tolerance is relative to the stored value, as its text form need not reproduce every
    // bit.
    EXPECT_NEAR(read, stored, std::fabs(stored) * 1e-6); // the general float text keeps 15 digits
    EXPECT_EQ(example, FormatFloat("0.0", read));
    EXPECT_TRUE(Shown().empty());
}
} // namespace
