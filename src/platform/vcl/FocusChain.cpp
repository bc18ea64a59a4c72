/*
 * Reads and rewrites stretches of a window's focus chain, which Qt keeps as a ring.
 * FocusChainPlaces records runs of inner widgets with the outside widget before each, and Restore
 * replays them through PlaceInFocusChainAfter. The recorded pointers are not owned, so those
 * widgets must still exist when Restore runs.
 */
#include "platform/vcl/FocusChain.h"

#include <QWidget>

std::vector<QWidget*> FocusableBelow(QWidget* container)
{
    std::vector<QWidget*> below;
    for (QWidget* w = container->nextInFocusChain(); w != container; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && container->isAncestorOf(w))
            below.push_back(w);
    return below;
}

void PlaceInFocusChainAfter(QWidget* anchor, const std::vector<QWidget*>& widgets)
{
    // Qt orders focusable widgets only: one that takes no focus lends itself
    // a policy for the move. Qt hands a policy on to a focus proxy, whose own
    // is put back after.
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> kept;
    std::vector<QWidget*> lent;
    const auto lend = [&](QWidget* widget) {
        if (widget->focusPolicy() != Qt::NoFocus)
            return;
        kept.emplace_back(widget, Qt::NoFocus);
        if (QWidget* proxy = widget->focusProxy())
            kept.emplace_back(proxy, proxy->focusPolicy());
        lent.push_back(widget);
    };
    lend(anchor);
    for (QWidget* widget : widgets)
        lend(widget);
    // Policies change only once all are recorded: a proxy that is itself in the list would
    // otherwise already look focusable.
    for (QWidget* widget : lent)
        widget->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = anchor;
    for (QWidget* widget : widgets) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    // Order matters: resetting a widget also resets its proxy, whose own entry comes next and
    // corrects it.
    for (const auto& [widget, policy] : kept)
        widget->setFocusPolicy(policy);
}

FocusChainPlaces::FocusChainPlaces(QWidget* widget)
{
    QWidget* outside = widget;
    for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain()) {
        if (!widget->isAncestorOf(w)) {
            outside = w;
            continue;
        }
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        // For the chain widget, a, X, b with only X outside, the runs are widget: [a] and X: [b].
        if (runs_.empty() || runs_.back().first != outside)
            runs_.push_back({outside, {}});
        runs_.back().second.push_back(w);
    }
}

void FocusChainPlaces::Restore() const
{
    for (const auto& [after, run] : runs_)
        PlaceInFocusChainAfter(after, run);
}
