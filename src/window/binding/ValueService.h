#pragma once
// The binding record of one parameter name: the controls that show or edit the
// value, and how a raw value becomes text. Qt-free: controls are only held by
// pointer here, the widget side lives with TDataControl.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/AdaptableMenu.h"

class TControl;
class TObject;

// Two bits: bit 0 set, the control never receives the value (a caption);
// bit 1 set, the binding machinery never changes its visibility (its page does).
enum tControlType : int {
    ctValue = 0,
    ctCaption = 1,
    ctManualValue = 2,
    ctManualCaption = 3,
};

constexpr bool ReceivesValue(tControlType type) { return (type & 1) == 0; }
constexpr bool FollowsVisibility(tControlType type) { return (type & 2) == 0; }

// Runs after the value was put into the controls, with a null sender; the same
// type as the VCL layer's TNotifyEvent.
using tUpdateValueHook = std::function<void(TObject* sender)>;

struct ValueService {
    std::map<TControl*, tControlType> controls; // not owned; a control at most once
    std::string format;                         // display format; empty: the defaults
    const TMenuStrings* menu = nullptr;         // device menu naming the values
    const TMenuStrings* list = nullptr;         // a second list of value texts
    const TAdaptableMenu* adaptableMenu = nullptr; // unit list chosen by an assignment
    tUpdateValueHook onUpdateValue;
    bool isProtected = false; // written only with the access key
    // The language its labels were last given room for (WidestValueTexts);
    // -1: none yet, or the binding changed since.
    int roomLanguage = -1;

    // The unit text of item `index` in `language` of the list that the adaptable
    // menu maps to `key`; "" when there is no such list, language or item.
    std::string GetAdaptableItemText(unsigned key, int language, unsigned index) const;
};

// The item list of one language; an empty list for a null menu or a language
// past its lists, never a dangling reference.
const std::vector<std::string>& MenuItems(const TMenuStrings* menu, int language);
