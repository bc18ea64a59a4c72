/*
 * Gives the table pages their shared steps for a guarded write, and helpers for layout, text and
 * keys. A write passes TableWriteGate, stages its values through Begin, has its composed plan
 * checked by RefuseUnwritable and is closed by End.
 */
#include "pages/TablePageEnv.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "window/MainState.h"
#include "comm/CommunicationPlan.h"
#include "device/ParametersStorage.h"
#include "lib/DecimalSeparators.h"
#include "window/model/PwlTable.h"
#include "platform/DialogService.h"
#include "platform/FormatFloat.h"
#include "services/WriteRights.h"

int TableWriteGate(const TablePageEnv& env)
{
    if (env.mode() == WorkMode::Offline)
        return kSaveOffline;
    const CommunicationPlan& plan = env.parts().plan;
    // Both tests must pass: an idle plan with busy still set is taken.
    if (!IsPlanIdle(&plan) || plan.busy.load())
        return kSaveBusy;
    return kSaveStarted;
}

StagedStoreValues& PendingTableWrite::Begin(TParametersStorage& store)
{
    // The returned reference is valid until End or Abandon drops the object.
    staged_ = std::make_unique<StagedStoreValues>(store);
    return *staged_;
}

bool PendingTableWrite::End(bool accepted)
{
    if (!staged_)
        return false;
    // Accepted values simply stay in the store.
    if (!accepted)
        staged_->Restore();
    staged_.reset();
    return true;
}

bool RefuseUnwritable(const TablePageEnv& env, CommunicationPlan& plan, PendingTableWrite& pending)
{
    const auto refused = PlanWriteRefusals(plan, *env.store->GetDescription(), env.accessLevel());
    if (refused.empty())
        return false;
    // One refused parameter drops the whole plan, permitted writes included.
    ResetPlan(&plan);
    pending.End(false);
    JournalRefusedWrites(refused);
    Dialogs().MessageBox(WriteRefusedLine(refused.front()), MessageCaption, MB_OK | MB_ICONERROR);
    return true;
}

QGridLayout* TableArea(QWidget* box)
{
    auto* area = new QGridLayout;
    area->setContentsMargins(0, 4, 0, 0);
    // The area takes a new row below the last; the column span of -1 reaches to the right edge.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addLayout(area, grid->rowCount(), 0, 1, -1);
    else if (auto* layout = box->layout())
        layout->addItem(area);
    else
        (new QVBoxLayout(box))->addLayout(area);
    return area;
}

std::string StoredFloatText(const TParametersStorage& store, const std::string& param, const char* pattern)
{
    return FormatFloat(pattern, store.GetValue(param).AsFloat());
}

void WarnBox(const std::string& text) { Dialogs().MessageBox(text, MessageCaption, MB_OK | MB_ICONWARNING); }

void StringGridCalPointsKeyPress(TObject*, char& key)
{
    const auto kept = FilterTableKey(key, LocaleDecimalSeparator, AlternateDecimalSeparator);
    // A key of 0 swallows the keystroke.
    key = kept ? *kept : 0;
}
