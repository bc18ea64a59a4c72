#pragma once
// Collects the journal's listed lines, for tests of what gets journalled.
#include <string>
#include <vector>

#include "lib/Journal.h"

class JournalLines : public IJournalSink {
public:
    void ShowLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;

    // The program's journal lists every line into `lines` while this lives.
    class Listening {
    public:
        explicit Listening(JournalLines& sink)
        {
            Journal().SetSink(&sink);
            Journal().SetLevel(2);
        }
        ~Listening() { Journal().SetSink(nullptr); }
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;
    };
};
