/*
 * Ties named device parameters to the controls that show them and moves stored values into those
 * controls. bindings_ leads from a name to its controls, menus, format and hook, and
 * namesByControl_ leads back from a control to its names, so the two have to change together. A
 * value goes from the store through ParamValueToText, which the two derived classes at the end
 * supply, into the bound controls, and then the update hook runs. Changes that can alter a label's
 * texts reset roomLanguage, so the next value measures the room again.
 */
#include "app/DataControl.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>

#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "comm/RequestComposers.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "lib/Exception.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ScrollBar.h"


// The description is kept by pointer, not copied, so it has to outlive this object.
TDataControl::TDataControl(const TParametersDescription* description) : description_(description) {}

TDataControl::~TDataControl() = default;

// Creates an empty binding for an unknown name, so menus and formats can be set before a control
// is added. GetValueService looks up without creating.
ValueService& TDataControl::FindOrInsert(const std::string& name)
{
    return bindings_[name];
}

bool TDataControl::AddControl(const std::string& name, TControl* control, tControlType type)
{
    ValueService& binding = FindOrInsert(name);
    binding.controls.emplace(control, type); // a bound control keeps its first kind
    // Marks the label room as not measured, so the next value also reserves room in the new
    // control.
    binding.roomLanguage = -1;
    namesByControl_[control].insert(name);
    // The binding is recorded even when the device lacks the parameter. The caller learns of it
    // from false, and SetUndefinedVisible needs the binding to hide the control.
    return description_->IsParamDefined(name);
}

// An unknown name throws, while a control that is not bound to a known name is ignored. The
// binding itself stays, with its menu, format and hook.
void TDataControl::RemoveControl(const std::string& name, TControl* control)
{
    ValueService* binding = GetValueService(name);
    if (binding == nullptr)
        throw Exception("An attempt to delete a nonexistent item");
    binding->controls.erase(control);
    if (const auto names = namesByControl_.find(control); names != namesByControl_.end()) {
        names->second.erase(name);
        // An empty set must not remain: GetBoundParamName dereferences the first name without a
        // test.
        if (names->second.empty())
            namesByControl_.erase(names);
    }
}

// A plain menu and an adaptable one exclude each other, so setting either clears the other. A menu
// and a list may stand together. The strings are kept by pointer and have to outlive the binding.
void TDataControl::SetMenu(const std::string& name, const TMenuStrings* menu)
{
    ValueService& binding = FindOrInsert(name);
    binding.menu = menu;
    binding.adaptableMenu = nullptr;
    binding.roomLanguage = -1;
}

void TDataControl::SetList(const std::string& name, const TMenuStrings* list)
{
    ValueService& binding = FindOrInsert(name);
    binding.list = list;
    binding.adaptableMenu = nullptr;
    binding.roomLanguage = -1;
}

void TDataControl::SetAdaptableMenu(const std::string& name, const TAdaptableMenu* menu)
{
    ValueService& binding = FindOrInsert(name);
    binding.adaptableMenu = menu;
    binding.menu = nullptr;
    binding.list = nullptr;
    binding.roomLanguage = -1;
}

void TDataControl::SetFormat(const std::string& name, const std::string& format)
{
    ValueService& binding = FindOrInsert(name);
    binding.format = format;
    binding.roomLanguage = -1;
}

void TDataControl::SetProtected(const std::string& name, bool isProtected)
{
    FindOrInsert(name).isProtected = isProtected;
}

void TDataControl::SetOnUpdateValue(const std::string& name, tUpdateValueHook hook)
{
    // A hook for a name that has no binding yet is dropped, so the control or the menu has to be
    // added first.
    if (ValueService* binding = GetValueService(name))
        binding->onUpdateValue = std::move(hook);
}

void TDataControl::MarkProtectedParams()
{
    // Marking goes through SetProtected, so parameters without a control get a binding too.
    for (std::size_t i = 0; i < description_->GetSectionsCount(); ++i) {
        const TSection* section = description_->GetSection(i);
        if (section == nullptr || !section->listed)
            continue;
        // The last address is inclusive: in a section from 100 to 103 a parameter at 103 is
        // marked, and one at 104 ends the walk.
        for (tParamIterator it = description_->FindByAddress(section->firstAddress);
             !it.IsEnd() && it.address <= section->lastAddress; it.Next())
            if (const tParam* param = it.GetParam())
                SetProtected(param->name, true);
    }
}

void TDataControl::Clear()
{
    // Both maps are emptied together; otherwise the reverse index would name bindings that are
    // gone.
    bindings_.clear();
    namesByControl_.clear();
}

std::string TDataControl::GetFormat(const std::string& name) const
{
    const ValueService* binding = GetValueService(name);
    return binding ? binding->format : std::string();
}

ValueService* TDataControl::GetValueService(const std::string& name)
{
    const auto found = bindings_.find(name);
    return found == bindings_.end() ? nullptr : &found->second;
}

const ValueService* TDataControl::GetValueService(const std::string& name) const
{
    // The cast is sound because the other overload only looks up and changes nothing.
    return const_cast<TDataControl*>(this)->GetValueService(name);
}

const std::vector<std::string>& TDataControl::GetMenuItems(int language, const std::string& name) const
{
    const ValueService* binding = GetValueService(name);
    // Looks at the plain menu only; a list or an adaptable menu is not considered.
    return MenuItems(binding ? binding->menu : nullptr, language);
}

const std::set<std::string>* TDataControl::NamesHolding(const TControl* control) const
{
    const auto names = namesByControl_.find(control);
    return names == namesByControl_.end() ? nullptr : &names->second;
}

// Takes the first name in string order, whether or not the device has it: a control bound to "B"
// and "A" gives "A". GetParamNameByControl picks by address among the defined names instead.
std::string TDataControl::GetBoundParamName(const TControl* control) const
{
    const std::set<std::string>* names = NamesHolding(control);
    return names ? *names->begin() : std::string();
}

std::string TDataControl::GetParamNameByControl(const TControl* control) const
{
    // The name at the highest register address: the same answer as walking
    // the map in address order and keeping the last match.
    std::string best;
    std::uint32_t bestAddress = 0;
    const std::set<std::string>* names = NamesHolding(control);
    if (names == nullptr)
        return best;
    for (const std::string& name : *names) {
        const tParam* param = description_->GetParamByName(name);
        // Names the device lacks give null and are skipped. Of two at addresses 40 and 52 the
        // second wins, and at equal addresses the later name in string order does.
        if (param != nullptr && (best.empty() || param->address >= bestAddress)) {
            best = name;
            bestAddress = param->address;
        }
    }
    return best;
}

bool TDataControl::ComposeRequestToReadControl(CommunicationPlan* plan, const TControl* control) const
{
    return ComposeRequestToReadControl(Program().Composers, plan, control);
}

bool TDataControl::ComposeRequestToReadControl(const RequestComposers& composers, CommunicationPlan* plan,
                                               const TControl* control) const
{
    const std::string name = GetParamNameByControl(control);
    // False means that the control has no defined parameter and that nothing was added to the
    // plan.
    if (name.empty())
        return false;
    composers.ComposeRequestToReadParam(plan, description_, name);
    return true;
}

void TDataControl::ParamValueToGui(const TParametersStorage* store, const std::string& name, bool editControls)
{
    if (name.empty())
        throw Exception("Empty parameter name; Function ParamValueToGui;");
    PutValueToControls(store, name, editControls);
    // The hook runs even when no control was updated, for example with a null store or an
    // undefined parameter, because it depends on the binding alone.
    CallOnUpdateValue(name);
}

// With editControls false only labels change, so what the user has entered in edits, combo boxes
// and scroll bars is not overwritten.
void TDataControl::PutValueToControls(const TParametersStorage* store, const std::string& name, bool editControls)
{
    if (store == nullptr || !description_->IsParamDefined(name))
        return;
    ValueService* binding = GetValueService(name);
    if (binding == nullptr)
        return;
    if (binding->roomLanguage != SelectedLanguage) {
        // Once per binding and language: then no new value lays a page out.
        binding->roomLanguage = SelectedLanguage;
        std::vector<std::string> widest;
        for (const auto& [control, type] : binding->controls)
            if (auto* label = dynamic_cast<TLabel*>(control); label && ReceivesValue(type)) {
                // The sample texts are worked out at the first label that needs them and shared by
                // the rest; a binding without such labels skips the work.
                if (widest.empty())
                    widest = WidestValueTexts(name);
                label->ReserveRoomFor(widest);
            }
    }
    // The stamp is not consulted: a value never read shows as 0.
    const std::uint16_t index = store->GetValue(name).AsUShort();
    // Labels and edits get this formatted text, while combo boxes and scroll bars take the 16-bit
    // number itself as their position.
    const std::string text = ParamValueToText(store, name, kTextDisplay);
    for (const auto& [control, type] : binding->controls) {
        if (!ReceivesValue(type))
            continue;
        if (auto* label = dynamic_cast<TLabel*>(control))
            label->SetCaption(text);
        else if (!editControls)
            continue;
        else if (auto* combo = dynamic_cast<TComboBox*>(control))
            combo->SetItemIndex(index); // past the items: no selection, no text
        else if (auto* scroll = dynamic_cast<TScrollBar*>(control))
            scroll->SetPosition(index); // clamped to the bar's range
        else if (auto* edit = dynamic_cast<TEdit*>(control))
            edit->SetText(text);
        // Check boxes and buttons: a value-update hook sets them.
    }
}

// Finds out how wide a label can get by sending sample values through the same formatter that real
// values use.
std::vector<std::string> TDataControl::WidestValueTexts(const std::string& name) const
{
    std::vector<std::string> texts;
    const ValueService* binding = GetValueService(name);
    // A scratch store keeps the samples away from the live values.
    TParametersStorage samples(description_);
    const auto add = [&](std::uint32_t raw) {
        samples.SetValue(name, raw);
        std::string text = ParamValueToText(&samples, name, kTextDisplay);
        // Different samples can give the same text, which is kept once.
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    };
    // The extremes of every number type, and floats of the longest texts: 7
    // digits before the point (beyond them the default is the exponent form,
    // a display format shows them all: the room grows once if one comes), the
    // exponent form, a small number, not a number.
    for (std::uint32_t raw : {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFu, 0x8000u, 0x7FFFu})
        add(raw);
    for (float x : {-9999999.0f, -1.8888e-38f, -0.0012345f, std::numeric_limits<float>::quiet_NaN()})
        add(std::bit_cast<std::uint32_t>(x));
    if (binding == nullptr)
        return texts;
    for (const TMenuStrings* menu : {binding->menu, binding->list})
        for (std::size_t i = 0; i < MenuItems(menu, SelectedLanguage).size(); ++i)
            add(static_cast<std::uint32_t>(i));
    if (const TAdaptableMenu* units = binding->adaptableMenu) {
        // Each list the assignment can choose.
        constexpr unsigned kMostAssignments = 256;
        for (unsigned key = 0; key < kMostAssignments; ++key)
            if (const TMenuStrings* menu = units->GetMenu(key)) {
                // The assignment is set before the items are added, so their texts are formed with
                // this key in force. Keys without a menu are skipped.
                samples.SetValue(units->GetParamName(), key);
                for (std::size_t i = 0; i < MenuItems(menu, SelectedLanguage).size(); ++i)
                    add(static_cast<std::uint32_t>(i));
            }
    }
    return texts;
}

void TDataControl::CallOnUpdateValue(const std::string& name)
{
    const ValueService* binding = GetValueService(name);
    // The hook gets a null argument here and must not rely on a sender.
    if (binding != nullptr && binding->onUpdateValue)
        binding->onUpdateValue(nullptr);
}

// Ignores controls that are not combo boxes, so callers can pass whatever is bound. An empty list
// leaves the present items alone.
void TDataControl::FillComboItems(TControl* control, const std::vector<std::string>& items)
{
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (items.empty() || combo == nullptr)
        return;
    combo->SetItems(items);
    // As many visible rows as items, so the list opens in full.
    combo->SetDropDownCount(static_cast<int>(items.size()));
}

void TDataControl::FillComboBoxes(int language)
{
    for (tParamIterator it = description_->Begin(); !it.IsEnd(); it.Next()) {
        const tParam* param = it.GetParam(); // null on an empty first slot
        const ValueService* binding = param ? GetValueService(param->name) : nullptr;
        if (binding == nullptr)
            continue;
        // Combo boxes of an adaptable menu follow their assignment instead.
        const auto hasLists = [](const TMenuStrings* menu) { return menu != nullptr && !menu->empty(); };
        // The menu wins if it has strings; the list is used when the menu is null or empty. With
        // neither, the parameter is skipped, which covers adaptable menus because SetAdaptableMenu
        // clears both.
        const TMenuStrings* source = hasLists(binding->menu) ? binding->menu : binding->list;
        if (!hasLists(source))
            continue;
        const std::vector<std::string>& items = MenuItems(source, language);
        for (const auto& [control, type] : binding->controls)
            FillComboItems(control, items);
    }
}

void TDataControl::FillAdaptableComboBox(TComboBox* master, TComboBox* dependent, const TAdaptableMenu* menu)
{
    // The index test matters because no selection is -1, which would turn into a huge key in the
    // unsigned cast below.
    if (master == nullptr || dependent == nullptr || menu == nullptr || master->ItemIndex() < 0)
        return;
    const TMenuStrings* units = menu->GetMenu(static_cast<unsigned>(master->ItemIndex()));
    if (units == nullptr)
        return;
    // Read before the refill, which may change the selection.
    const int old = dependent->ItemIndex();
    const std::vector<std::string>& items = MenuItems(units, SelectedLanguage);
    FillComboItems(dependent, items);
    // Keeps the selection if it still exists. With three new items, an old index of 2 stays and
    // fires nothing, while 5 falls back to 0 and fires OnChange so that listeners learn of the new
    // choice.
    const int now = old >= 0 && old < dependent->ItemCount() ? old : 0;
    dependent->SetItemIndex(now);
    if (now != old)
        Fire(dependent->OnChange, dependent);
}

void TDataControl::SetUndefinedVisible(bool visible)
{
    // A group box shows while it holds a parameter the device has: one whose
    // every parameter this firmware lacks would stand empty on its page.
    std::map<TControl*, bool> boxes;
    for (const auto& [name, binding] : bindings_) {
        const bool defined = description_->IsParamDefined(name);
        for (const auto& [control, type] : binding.controls) {
            if (!FollowsVisibility(type))
                continue;
            // Only controls of undefined parameters are switched; the others keep the visibility
            // they had.
            if (!defined)
                control->SetVisible(visible);
            if (TControl* box = control->Parent(); dynamic_cast<TGroupBox*>(box) != nullptr)
                boxes[box] = boxes[box] || defined;
        }
    }
    for (const auto& [box, holdsDefined] : boxes)
        box->SetVisible(visible || holdsDefined);
    if (afterVisibilityChange_)
        afterVisibilityChange_();
}

void TDataControl::HideUndefinedControls() { SetUndefinedVisible(false); }

void TDataControl::ShowUndefinedControls() { SetUndefinedVisible(true); }

// Hands the binding on as a pointer that is null for an unbound name. The language is read on each
// call, so a switch takes effect with the next text.
std::string TPmDataControl::ParamValueToText(const TParametersStorage* store, const std::string& name,
                                             unsigned flags) const
{
    return PmParamValueToText(*GetDescription(), store, name, flags, GetValueService(name), SelectedLanguage);
}

std::string TMmDataControl::ParamValueToText(const TParametersStorage* store, const std::string& name,
                                             unsigned flags) const
{
    return MmParamValueToText(*GetDescription(), store, name, flags, GetValueService(name), SelectedLanguage);
}
