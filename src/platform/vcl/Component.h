#pragma once
// The VCL's component vocabulary over Qt: every control and non-visual
// component has the Name that forms and caption tables use, a Tag, and handlers
// that take the sender. Qt classes stay the base; these mixins add what the
// forms' code expects of a component.
#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// A key handler may change the key or set it to 0 to drop it.
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// 0x00BBGGRR, as the forms and the device colour tables write colours.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clNavy = 0x800000,
                 clGreen = 0x008000, clFuchsia = 0xFF00FF, clSilver = 0xC0C0C0;

class TComponent : public TObject {
public:
    // The control's name in the form: the key of its caption in the language
    // module. Kept as the QObject's objectName so that Qt tools see it too.
    std::string Name() const;
    void SetName(const std::string& name);

    int Tag = 0;

    virtual QObject* AsQObject() = 0;
    const QObject* AsQObject() const { return const_cast<TComponent*>(this)->AsQObject(); }

    // A text from the active language for this component (its caption, or its
    // item list with one item a line when `items` is set); components without
    // such a text ignore it.
    virtual void ApplyCaption(const std::string& text) {}
    virtual void ApplyItems(const std::string& lines) {}
};

// Runs `handler` with `sender` when it is set; an exception it throws is shown
// by the application's exception dialog and goes no further.
void Fire(const TNotifyEvent& handler, TObject* sender);
