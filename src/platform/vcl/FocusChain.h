#pragma once
// Qt puts a widget made after its window, or moved to another parent, at the
// end of the window's focus chain, wherever its parent sits: Tab would reach
// what a page builds or wraps at its first show after everything else in the
// window. These keep such widgets where they would be had they been made
// with the window.
#include <utility>
#include <vector>

class QWidget;

// The focusable widgets below `container`, in their chain order.
std::vector<QWidget*> FocusableBelow(QWidget* container);
// Moves `widgets`, in this order, to right after `anchor`; widgets that take
// no focus are moved too, so that what is later built into them follows.
void PlaceInFocusChainAfter(QWidget* anchor, const std::vector<QWidget*>& widgets);

// Where the focusable widgets below a widget stand, taken before the widget
// moves to another parent and put back after.
class FocusChainPlaces {
public:
    explicit FocusChainPlaces(QWidget* widget);
    void Restore() const;

private:
    // Runs of widgets, each after the widget outside that preceded it.
    std::vector<std::pair<QWidget*, std::vector<QWidget*>>> runs_;
};
