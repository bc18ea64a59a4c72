#pragma once
#include <QProgressBar>
#include <algorithm>
#include <QScrollBar>

#include "platform/vcl/Control.h"

class TProgressBar : public TControlOf<QProgressBar> {
public:
    TProgressBar(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setTextVisible(false);
    }
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(std::clamp(position, minimum(), maximum())); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
};

// A horizontal scroll bar. Position stays within Min..Max; OnChange follows
// every change of the position, also one made in code, as the VCL fires it.
class TScrollBar : public TControlOf<QScrollBar> {
public:
    TScrollBar(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setOrientation(Qt::Horizontal);
        connect(this, &QScrollBar::valueChanged, this, [this] { Fire(OnChange, this); });
    }
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); } // Qt clamps to the range
    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }

    TNotifyEvent OnChange;
};
