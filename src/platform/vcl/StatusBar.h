#pragma once
// A status bar of text panels, addressed by index as the VCL's Panels are.
#include <QStatusBar>
#include <vector>

#include "platform/vcl/Control.h"
#include "platform/vcl/Label.h"

class TStatusBar : public TControlOf<QStatusBar> {
public:
    TStatusBar(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setSizeGripEnabled(false);
    }
    // A panel of the given width; 0: the panel takes the rest of the bar. On
    // a narrow window a panel gives way down to half its width (unless it
    // keeps its width: SetPanelKeepsWidth), and a text longer than its panel
    // is cut rather than widening the window; the panel that takes the rest
    // keeps room for its whole text, so the panels before it give way first
    // and never push it past the window's edge.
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
        return index >= 0 && index < PanelCount() ? panels_[index]->Caption() : std::string();
    }
    // A text longer than its panel is cut; its tip shows the whole of it.
    void SetPanelText(int index, const std::string& text) { SetPanelText(index, text, text); }
    // The same with a tip of its own: a text in brief, the tip in full.
    void SetPanelText(int index, const std::string& text, const std::string& tip)
    {
        if (index < 0 || index >= PanelCount())
            return;
        panels_[index]->SetCaption(text);
        if (!panels_[index]->path)
            panels_[index]->setToolTip(QString::fromStdString(tip));
    }
    // The panel keeps its width on a narrow window: the others give way
    // first, so that its texts, short enough for that width, read whole.
    void SetPanelKeepsWidth(int index)
    {
        if (index >= 0 && index < PanelCount())
            panels_[index]->keepsWidth = true;
    }
    // The panel shows paths, elided in the middle as every path label is.
    void SetPanelShowsPath(int index)
    {
        if (index < 0 || index >= PanelCount())
            return;
        panels_[index]->path = true;
        panels_[index]->SetShowsPath(true);
    }

private:
    class Panel : public TLabel {
    public:
        Panel(QWidget* parent, int width) : TLabel(parent), width_(width)
        {
            if (width > 0)
                setMaximumWidth(width);
        }
        QSize sizeHint() const override
        {
            return width_ > 0 ? QSize(width_, TLabel::sizeHint().height()) : TLabel::sizeHint();
        }
        QSize minimumSizeHint() const override
        {
            const int least = keepsWidth ? width_ : width_ / 2;
            return {width_ > 0 ? least : TLabel::sizeHint().width(), TLabel::minimumSizeHint().height()};
        }
        bool path = false; // elided in the middle with its own tip
        bool keepsWidth = false;

    private:
        int width_;
    };
    std::vector<Panel*> panels_;
};
