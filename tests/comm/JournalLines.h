#pragma once
// Collects the journal's listed lines, for tests of what gets journalled.
#include <string>
#include <vector>

#include "lib/Journal.h"

class JournalLines : public IJournalSink {
public:
    void ShowLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};
