#pragma once
// Impossible states of the analysers and of the limit tables: a programming
// error, never a consequence of what the device sends. The failure names the
// expression, the source and the line so that the report points at the fault,
// and it is thrown rather than aborting so that the window's default handler
// can show it without losing the operator's work.
#include <stdexcept>
#include <string>

class AnalyserAssertion : public std::logic_error {
public:
    AnalyserAssertion(const std::string& expression, const std::string& source, int line);

    const std::string& Expression() const { return expression_; }
    const std::string& Source() const { return source_; }
    int Line() const { return line_; }

private:
    std::string expression_;
    std::string source_;
    int line_;
};

[[noreturn]] void FailAnalyserAssertion(const char* expression, const char* source, int line);
