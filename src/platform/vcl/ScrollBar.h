#pragma once
#include <QScrollBar>

#include "platform/vcl/Control.h"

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
