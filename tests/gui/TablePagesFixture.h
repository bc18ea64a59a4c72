#pragma once
// The three table pages on boxes of their own, over the simulator's plans
// (PagesSimFixture): a page read as the window runs it (the page's composer,
// the stored answers, the page's refresher) and a write to its end.
#include <algorithm>

#include "app/DataControl.h"
#include "gui/PagesSimFixture.h"
#include "lib/DecimalSeparators.h"
#include "pages/FluidTablePage.h"
#include "pages/GfmPage.h"
#include "pages/PwlCorrPage.h"
#include "platform/FormatFloat.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/GroupBox.h"
#include "support/ScriptedDialogs.h"

class TablePagesFixture : public PagesSimFixture {
protected:
    TablePagesFixture()
    {
        SetDecimalSeparator(',');
        LocaleDecimalSeparator = ',';
        AlternateDecimalSeparator = '.';
    }
    ~TablePagesFixture() override { SetFileDialogRunner(nullptr); }

    // The factory's: the PWL and GFM pages are not level 3's.
    int level = 1;

    void Online()
    {
        StartDevice();
        pmStore.SetUShortValue("CUR_SN", static_cast<std::uint16_t>(sim->GetValue("CUR_SN")));
    }

    TablePageEnv Env()
    {
        TablePageEnv env;
        env.store = &pmStore;
        env.parts = [this] { return RegisterRunParts{plan, waiter, composers}; };
        env.mode = [this] { return worker->GetWorkMode(); };
        // As the window's shared handler: nothing while the program fills.
        env.anyEditChange = [this](TObject* sender) {
            if (FillingControls)
                return;
            ++edits;
            if (auto* component = dynamic_cast<TComponent*>(sender))
                component->Tag = 1;
        };
        env.accessLevel = [this] { return level; };
        return env;
    }

    // The page read: the page's own composer, the answers stored, then `refresh`.
    template <typename Refresh>
    void ReadPage(void (RequestComposers::*compose)(CommunicationPlan*) const, Refresh refresh)
    {
        ResetPlan(&plan);
        (composers.*compose)(&plan);
        StartPlan(&plan);
        ASSERT_TRUE(waiter.WaitFor(&plan));
        NotifyPlanCompleted(&plan);
        refresh();
    }

    // After a save returned 0: the run to its end; true when every write was taken.
    bool FinishWrite()
    {
        EXPECT_TRUE(waiter.WaitFor(&plan));
        return std::all_of(plan.result.begin(), plan.result.begin() + plan.requestCount,
                           [](std::uint8_t result) { return result == 0; });
    }

    // The register a logged write request starts at.
    std::uint32_t Written(std::size_t i) const
    {
        const auto pdu = sim->Requests().at(i);
        return (pdu[1] << 8) | pdu[2];
    }
    std::uint32_t Reg(const std::string& name) const { return pm.GetParamByName(name)->address; }
    // The dialogs answer with this file (cancelled when empty).
    void AnswerDialogsWith(const std::filesystem::path& file)
    {
        SetFileDialogRunner([file](const FileDialogRequest&) -> std::optional<std::string> {
            if (file.empty())
                return std::nullopt;
            return file.string();
        });
    }
    std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> texts;
        for (const auto& shown : ScriptedDialogs().TakeShown())
            texts.push_back(shown.text);
        return texts;
    }

    TGroupBox* box = new TGroupBox(&form, "GroupBox155");
    int edits = 0;
};
