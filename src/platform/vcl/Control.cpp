/*
 * Answers the VCL's questions about a control from the state of its Qt widget, so no flag or list
 * is kept twice. Children and parents are found by casting Qt's objects to the control mixin,
 * which passes over layouts and plain widgets.
 */
#include "platform/vcl/Control.h"

#include <QObject>

bool TControl::Visible()
{
    QWidget* w = AsWidget();
    if (w->isWindow())
        return w->isVisible();
    // Qt also marks a child hidden before its first show; only together with the explicit flag
    // does it mean that the control itself was hidden.
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void TControl::SetVisible(bool visible) { AsWidget()->setVisible(visible); }

// Qt sets this attribute on the widget that was disabled itself, whereas isEnabled is also false
// below a disabled parent.
bool TControl::Enabled() { return !AsWidget()->testAttribute(Qt::WA_ForceDisabled); }

void TControl::SetEnabled(bool enabled) { AsWidget()->setEnabled(enabled); }

int TControl::Left() { return AsWidget()->x(); }
int TControl::Width() { return AsWidget()->width(); }
int TControl::Height() { return AsWidget()->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    AsWidget()->setGeometry(left, top, width, height);
}

void TControl::SetHeight(int height) { AsWidget()->resize(AsWidget()->width(), height); }

int TControl::ControlCount()
{
    int n = 0;
    for (QObject* child : AsWidget()->children())
        if (dynamic_cast<TControl*>(child))
            ++n;
    return n;
}

TControl* TControl::Controls(int index)
{
    // The index counts down only at controls: among a layout, control A, a plain widget and
    // control B, index 1 gives B. A negative or too large index gives null.
    for (QObject* child : AsWidget()->children())
        if (auto* control = dynamic_cast<TControl*>(child); control && index-- == 0)
            return control;
    return nullptr;
}

TControl* TControl::Parent()
{
    for (QWidget* p = AsWidget()->parentWidget(); p; p = p->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(p))
            return control;
    return nullptr;
}

void TControl::SetFocus() { AsWidget()->setFocus(Qt::OtherFocusReason); }

TComponent* FindComponent(QObject* root, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    // An object of that name that is no component does not end the search.
    for (QObject* o : root->findChildren<QObject*>(wanted))
        if (auto* component = dynamic_cast<TComponent*>(o))
            return component;
    return nullptr;
}
