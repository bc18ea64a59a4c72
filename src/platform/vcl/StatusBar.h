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
    // A panel of the given width; 0: the panel takes the rest of the bar. On
    // a narrow window a panel gives way down to half its width, and a text
    // longer than its panel is cut rather than widening the window.
    void AddPanel(int width)
    {
        auto* label = new Panel(this, width);
        label->setFrameShape(QFrame::StyledPanel);
        label->setContentsMargins(3, 0, 3, 0);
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
    class Panel : public QLabel {
    public:
        Panel(QWidget* parent, int width) : QLabel(parent), width_(width)
        {
            if (width > 0)
                setMaximumWidth(width);
        }
        QSize sizeHint() const override
        {
            return width_ > 0 ? QSize(width_, QLabel::sizeHint().height()) : QLabel::sizeHint();
        }
        QSize minimumSizeHint() const override { return {width_ / 2, QLabel::minimumSizeHint().height()}; }

    private:
        int width_;
    };
    std::vector<QLabel*> panels_;
};
