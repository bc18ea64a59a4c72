#pragma once
// The lines of a text whose every line, the last included, ends in CR LF (the
// program's own files); a text that breaks the rule fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
    return lines;
}
