#include "app/AccessGate.h"

#include <QVariant>

#include "app/DataControl.h"
#include "device/ParametersDescription.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ScrollBar.h"
#include "services/WriteRights.h"

namespace {
// Marks a control that ShowWriteRight disabled, so that only it is enabled
// again: a control another rule disabled stays so.
constexpr char kDisabledByRight[] = "kantreloDisabledByRight";
} // namespace

void ShowWriteRight(TControl* control, bool writable)
{
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
        edit->SetReadOnly(!writable);
        return;
    }
    if (dynamic_cast<TComboBox*>(control) == nullptr && dynamic_cast<TScrollBar*>(control) == nullptr &&
        dynamic_cast<TButton*>(control) == nullptr)
        return;
    QWidget* widget = control->AsWidget();
    if (!writable) {
        if (control->Enabled()) {
            control->SetEnabled(false);
            widget->setProperty(kDisabledByRight, true);
        }
    } else if (widget->property(kDisabledByRight).toBool()) {
        widget->setProperty(kDisabledByRight, QVariant());
        control->SetEnabled(true);
    }
}

void ShowWriteRights(const TDataControl& table, int level)
{
    const TParametersDescription& map = *table.GetDescription();
    for (const auto& [name, binding] : table.Bindings())
        for (const auto& [control, type] : binding.controls) {
            // A control bound to several names writes the one the description
            // places highest (as the page write takes it).
            if (!ReceivesValue(type) || table.GetParamNameByControl(control) != name)
                continue;
            ShowWriteRight(control, MayWriteParam(map, name, level));
        }
}
