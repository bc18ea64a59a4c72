#pragma once
// A row of column headings of fixed widths, as over a grid that draws its own
// cells: each section has a text and a width; the row only shows them.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/vcl/Control.h"

class THeaderControl : public TControlOf<QWidget> {
public:
    THeaderControl(QWidget* parent, const std::string& name = {});

    int SectionCount() const { return static_cast<int>(sections_.size()); }
    void SetSectionCount(int count);
    std::string SectionText(int index) const { return sections_.at(index).text; }
    void SetSectionText(int index, const std::string& text);
    void SetSectionWidth(int index, int width);
    // The language module's list: one section text a line.
    void ApplyItems(const std::string& lines) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Section {
        std::string text;
        int width = 50;
    };
    std::vector<Section> sections_;
};
