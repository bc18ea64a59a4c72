#pragma once
// The main window's journal list as the journal's sink: each line shown
// becomes the last item and is selected, so the newest line is in view.
#include "lib/Journal.h"

class TListBox;

class JournalListSink : public IJournalSink {
public:
    explicit JournalListSink(TListBox& list) : list_(list) {}
    void ShowLine(const std::string& line) override;

private:
    TListBox& list_;
};
