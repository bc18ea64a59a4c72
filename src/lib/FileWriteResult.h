#pragma once
// The outcome of a write that the user asked for: a failure carries the
// system's reason, so that the page can say why it stopped.
#include <string>

struct FileWriteResult {
    bool ok = true;
    std::string reason; // empty when ok

    static FileWriteResult Failed(std::string why) { return {false, std::move(why)}; }
};
