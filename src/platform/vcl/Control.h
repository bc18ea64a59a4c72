#pragma once
// A visible control: the VCL's own Visible and Enabled flags, bounds in
// parent coordinates, focus events and its child controls in creation order.
#include <QFocusEvent>
#include <QWidget>
#include <string>

#include "platform/vcl/Component.h"

class TControl : public TComponent {
public:
    virtual QWidget* AsWidget() = 0;
    QObject* AsQObject() override { return AsWidget(); }

    // The control's own flag, as the VCL keeps it: false only when the control
    // itself was hidden, whatever its parent shows.
    bool Visible();
    void SetVisible(bool visible);
    // The control's own flag; a control in a disabled box keeps its own.
    bool Enabled();
    void SetEnabled(bool enabled);

    int Left();
    int Width();
    int Height();
    void SetBounds(int left, int top, int width, int height);
    void SetHeight(int height);

    // The direct child controls, in the order they were created.
    int ControlCount();
    TControl* Controls(int index);
    TControl* Parent();

    void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
};

// Finds the control or component named `name` among the descendants of `root`.
TComponent* FindComponent(QObject* root, const std::string& name);

// Joins a Qt widget class and the control mixin. The connections a control
// makes to its own signals are cut before the Qt base is destroyed, so no
// handler of a half-destroyed control runs.
template <typename QtBase>
class TControlOf : public QtBase, public TControl {
public:
    explicit TControlOf(QWidget* parent, const std::string& name = {}) : QtBase(parent)
    {
        SetName(name);
        // A control added to a form already on screen shows at once, as the VCL's do.
        if (parent && parent->isVisible() && !QtBase::isWindow())
            QtBase::show();
    }
    ~TControlOf() override { QObject::disconnect(this, nullptr, nullptr, nullptr); }
    QWidget* AsWidget() override { return this; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QtBase::focusInEvent(event);
        Fire(OnEnter, this);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QtBase::focusOutEvent(event);
        Fire(OnExit, this);
    }
};
