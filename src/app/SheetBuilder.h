#pragma once
// Turns the sheet tables into widgets and keeps every control they made by its
// name, so that the binding tables and the pages' own code find them.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/SheetLayout.h"

class TControl;
class TLabel;
class TTabSheet;

class SheetControls {
public:
    // The sheets are built when something first needs a control: `build`
    // (which calls Build for every table) runs then, once, followed by what
    // WhenBuilt was given meanwhile. Until then no control exists.
    void BuildAtFirstNeed(std::function<void()> build);
    void EnsureBuilt() const;
    bool Built() const { return !build_; }
    // Runs `use` once the controls exist: now, or right after they are built.
    void WhenBuilt(std::function<void()> use);

    // The control of that name; null when no sheet table made one.
    TControl* Find(std::string_view name) const;
    // The same, but a missing name is a fault of the tables: AssertionFailure.
    TControl* Require(std::string_view name) const;
    template <typename T>
    T* As(std::string_view name) const
    {
        return dynamic_cast<T*>(Find(name));
    }
    const std::map<std::string, TControl*, std::less<>>& All() const
    {
        EnsureBuilt();
        return controls_;
    }

    // Captions that follow a parameter's short names: re-applied on every
    // language switch, after the caption table has had its say. Long captions
    // of either source then wrap to a fixed width. Sheets not built yet are
    // left alone: their builder applies them.
    void ApplyParamCaptions(int language) const;

    // Builds the rows of `table` on `sheet`. A name used twice stops with
    // AssertionFailure: the tables would not know which control they mean.
    void Build(TTabSheet& sheet, const SheetTable& table);

private:
    void Add(TControl* control);

    struct ParamCaption {
        TLabel* label;
        std::string param;
    };
    mutable std::function<void()> build_;
    mutable std::vector<std::function<void()>> whenBuilt_;
    mutable bool building_ = false;
    std::map<std::string, TControl*, std::less<>> controls_;
    std::vector<ParamCaption> paramCaptions_;
    std::vector<TLabel*> captions_;
};

// The short name of a processor-module parameter in `language` (1 English,
// else Russian), from the first description set that has one; "" when none does.
std::string PmParamShortName(std::string_view param, int language);
