/*
 * Gives the pages their texts and background styles, keeps a refresher's exceptions out of the
 * poll cycle and builds a page's contents on first need.
 */
#include "pages/PageWidgets.h"

#include <QObject>
#include <QWidget>

#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "pages/PageHost.h"
#include "platform/StringTable.h"
#include "window/model/OncePerCause.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/PageControl.h"

void ApplyFormCaption(QObject* object)
{
    if (auto* component = dynamic_cast<TComponent*>(object); component && !component->Name().empty()) {
        if (std::string caption = LoadCaption("Form1", component->Name()); !caption.empty())
            component->ApplyCaption(caption);
        if (std::string items = LoadCaption("Form1", component->Name() + ".Items"); !items.empty())
            component->ApplyItems(items);
    }
}

void ApplyFormCaptions(QObject* root)
{
    // The recursion also goes through children without a name, so captions reach controls nested
    // in plain containers.
    for (QObject* child : root->children()) {
        ApplyFormCaption(child);
        ApplyFormCaptions(child);
    }
}

void ApplyFormCaptionsFrom(QObject* root)
{
    ApplyFormCaption(root);
    ApplyFormCaptions(root);
}

QString BackgroundStyle(std::uint32_t colour)
{
    return "background-color: " + ToQColor(colour).name() + ";";
}

void SetStyleSheetIfChanged(QWidget* widget, const QString& style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

ParamTextFn PmValueText(const PageHost& host)
{
    // The function keeps a reference, so the host must outlive it. False selects the
    // processor-module set rather than the DSP one.
    return [&host](const std::string& name, unsigned flags) { return host.ParamValueText(false, name, flags); };
}

bool IsOnline(const PageHost& host) { return host.Mode() == WorkMode::Online; }

void RunRefresher(OncePerCause& causes, const std::function<void()>& refresh)
{
    try {
        refresh();
    } catch (const std::exception& error) {
        // The message is both the key and the text, so two different messages are two causes.
        causes.Report(error.what(), error.what());
    }
}

void DeferredContents::BuildBeforeShown(TTabSheet* sheet, std::function<void()> build)
{
    build_ = std::move(build);
    // The hook keeps this object's address, so the object must stay in place while the sheet may
    // call it.
    sheet->BuildBeforeFirstShow([this] { Ensure(); });
}

void DeferredContents::Ensure()
{
    if (built_ || !build_)
        return;
    // Marked before the build runs: a build that reaches Ensure() again, for example by showing
    // its sheet, returns at once instead of building twice.
    built_ = true;
    // The local copy keeps the callable alive while it runs and frees its captures afterwards.
    const std::function<void()> build = std::move(build_);
    build_ = nullptr;
    build();
}
