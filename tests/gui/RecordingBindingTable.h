/*
 * Keeps binding calls in memory so that a test can compare the outcome and the call counts of
 * different binding runs. State gathers under the parameter's name: a setter creates the record it
 * needs, while a hook needs one that is already there. The optional description decides what
 * AddControl returns and which records get protected; without it the answer is false and nothing
 * is marked.
 */
#pragma once
// A binding table that keeps what the binding tables tell it, with the
// semantics of the window's tables (find or insert, a control keeps its first
// kind, a hook only on a bound name, protected sections marked from the
// description), and counts the calls.
#include <map>
#include <set>
#include <string>

#include "app/BindPmControls.h"
#include "device/ParametersDescription.h"

class RecordingBindingTable : public IBindingTable {
public:
    struct Record {
        std::map<TControl*, tControlType> controls;
        std::string format;
        const TMenuStrings* menu = nullptr;
        const TMenuStrings* list = nullptr;
        const TAdaptableMenu* adaptableMenu = nullptr;
        bool hasHook = false;
        bool isProtected = false;

        // Menus and lists compare by address, not by content, and hooks only by presence, since
        // std::function objects have no equality between them.
        bool operator==(const Record& other) const
        {
            return controls == other.controls && format == other.format && menu == other.menu &&
                   list == other.list && adaptableMenu == other.adaptableMenu && hasHook == other.hasHook &&
                   isProtected == other.isProtected;
        }
    };

    explicit RecordingBindingTable(const TParametersDescription* description = nullptr) : description_(description) {}

    bool AddControl(const std::string& name, TControl* control, tControlType type) override
    {
        ++addCalls;
        records[name].controls.emplace(control, type);
        // The record above is kept even when this is false, so an undefined name still shows up in
        // records.
        return description_ && description_->IsParamDefined(name);
    }
    void SetFormat(const std::string& name, const std::string& format) override
    {
        ++formatCalls;
        records[name].format = format;
    }
    void SetMenu(const std::string& name, const TMenuStrings* menu) override
    {
        ++menuCalls;
        menus.insert(menu);
        Record& record = records[name];
        record.menu = menu;
        // A plain menu and an adaptable one replace each other, whichever is set last; a menu and
        // a list can stand together.
        record.adaptableMenu = nullptr;
    }
    void SetList(const std::string& name, const TMenuStrings* list) override
    {
        ++listCalls;
        Record& record = records[name];
        record.list = list;
        record.adaptableMenu = nullptr;
    }
    void SetAdaptableMenu(const std::string& name, const TAdaptableMenu* menu) override
    {
        ++adaptableCalls;
        Record& record = records[name];
        record.adaptableMenu = menu;
        record.menu = nullptr;
        record.list = nullptr;
    }
    void SetOnUpdateValue(const std::string& name, tUpdateValueHook hook) override
    {
        ++hookCalls;
        auto it = records.find(name);
        if (it != records.end()) {
            // The flag has to be taken before the move empties the hook. An empty hook clears the
            // flag but still gets an entry in hooks.
            it->second.hasHook = static_cast<bool>(hook);
            hooks[name] = std::move(hook);
        }
    }
    void MarkListedSections() override
    {
        ++markCalls;
        if (!description_)
            return;
        for (std::size_t i = 0; i < description_->GetSectionsCount(); ++i) {
            if (!description_->GetSection(i)->listed)
                continue;
            // Indexing creates a record for a listed parameter without controls, so a later hook
            // on that name is accepted.
            for (auto it = description_->GetSectionBegin(i); it != description_->GetSectionEnd(i); it.Next())
                records[it.GetParam()->name].isProtected = true;
        }
    }
    // Counters and menus go too; only the description pointer carries over.
    void Clear() { *this = RecordingBindingTable(description_); }

    std::map<std::string, Record> records;
    std::map<std::string, tUpdateValueHook> hooks;
    std::set<const TMenuStrings*> menus;
    int addCalls = 0, formatCalls = 0, menuCalls = 0, listCalls = 0, adaptableCalls = 0, hookCalls = 0, markCalls = 0;

private:
    // Not owned: it must outlive the table.
    const TParametersDescription* description_;
};
