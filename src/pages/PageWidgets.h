#pragma once
// What the feature pages of the main window share: their controls take their
// texts from the main window's caption table, show colours given as
// 0x00BBGGRR and read the value texts of the processor-module binding table.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "window/model/ParamText.h"

class QObject;
class QWidget;
class PageHost;
class TTabSheet;

// The caption (and items) of section "Form1" for one named control.
void ApplyFormCaption(QObject* object);
// Captions of section "Form1" for every named control below `root`: the
// pages build their controls after the window applied its captions.
void ApplyFormCaptions(QObject* root);
// The same for `root` itself too: a page's own box among the bound controls.
void ApplyFormCaptionsFrom(QObject* root);

// A style sheet giving a panel the background colour 0x00BBGGRR.
QString BackgroundStyle(std::uint32_t colour);
// Gives `widget` the style sheet unless it has it already: setting one
// restyles the widget and everything in it, every poll cycle if left to it.
void SetStyleSheetIfChanged(QWidget* widget, const QString& style);

// The binding table's display text of a stored processor-module value; empty
// before the table exists.
ParamTextFn PmValueText(const PageHost& host);

// On line over the serial port (not off line, not a device image).
bool IsOnline(const PageHost& host);

// Runs a refresher so that nothing leaves it: a refresher runs every poll
// cycle, and a message box per cycle would stack up. What it throws is
// journalled once per text until `causes` forgets.
class OncePerCause;
void RunRefresher(OncePerCause& causes, const std::function<void()>& refresh);

// The contents of a page, built when they are first needed rather than with
// the window: just before their sheet is first shown (or walked), or earlier
// when a refresher, a save or the window reaches them through Ensure(). Until
// then the page holds no widgets; whatever asks it gets what an untouched page
// would say, and a language switch leaves the build to take the new texts.
class DeferredContents {
public:
    // `build` makes the contents; it runs once, before `sheet` is first shown
    // or at the first Ensure(), whichever comes first.
    void BuildBeforeShown(TTabSheet* sheet, std::function<void()> build);
    void Ensure();
    bool Built() const { return built_; }

private:
    std::function<void()> build_;
    bool built_ = false;
};

// A page object whose widgets are its contents: made by `make` when first needed.
template <typename Page>
class DeferredPage {
public:
    void BuildBeforeShown(TTabSheet* sheet, std::function<std::unique_ptr<Page>()> make)
    {
        contents_.BuildBeforeShown(sheet, [this, make = std::move(make)] { page_ = make(); });
    }
    // The page, built first if it is not yet.
    Page& Get()
    {
        contents_.Ensure();
        return *page_;
    }
    // Null while not built.
    Page* IfBuilt() const { return page_.get(); }

private:
    DeferredContents contents_;
    std::unique_ptr<Page> page_;
};
