#pragma once
// A status bar of text panels, addressed by index as the VCL's Panels are.
#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "platform/vcl/Control.h"

class TStatusBar : public TControlOf<QStatusBar> {
public:
    TStatusBar(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setSizeGripEnabled(false);
    }
    // A panel of the given width; 0: the panel takes the rest of the bar.
    void AddPanel(int width)
    {
        auto* label = new QLabel(this);
        label->setFrameShape(QFrame::StyledPanel);
        label->setContentsMargins(3, 0, 3, 0);
        if (width > 0)
            label->setFixedWidth(width);
        addWidget(label, width > 0 ? 0 : 1);
        panels_.push_back(label);
    }
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    std::string PanelText(int index) const
    {
        return index >= 0 && index < PanelCount() ? panels_[index]->text().toStdString() : std::string();
    }
    void SetPanelText(int index, const std::string& text)
    {
        if (index >= 0 && index < PanelCount())
            panels_[index]->setText(QString::fromStdString(text));
    }

private:
    std::vector<QLabel*> panels_;
};
