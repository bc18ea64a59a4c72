/*
 * A progress bar whose range and position are QProgressBar's own, with the percentage text hidden.
 */
#pragma once
#include <QProgressBar>
#include <algorithm>

#include "platform/vcl/Control.h"

class TProgressBar : public TControlOf<QProgressBar> {
public:
    TProgressBar(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setTextVisible(false);
    }
    int Position() const { return value(); }
    /* Clamped first because QProgressBar ignores a value outside its range rather than moving to
       the nearest end. */
    void SetPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
};
