#pragma once
#include <QLabel>

#include "platform/vcl/Control.h"

class TLabel : public TControlOf<QLabel> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    // A wrapping label may break after a slash, which splits a unit such as
    // "т/ч" or "кг/м3" between two lines. With this set, each slash between two
    // letters or digits is shown joined to them (by a word joiner, which has no
    // width; Caption leaves it out), so the label breaks only at its blanks.
    // For captions and values, not for paths.
    void SetUnitsWhole(bool whole) { unitsWhole_ = whole; }

    void SetFontColor(TColor color);
    void SetFontBold(bool bold);

private:
    bool unitsWhole_ = false;
};
