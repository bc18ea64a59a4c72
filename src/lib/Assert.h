#pragma once
// A check of built-in data, of a caller's key or of an analyser's state that
// must never fail in a correct program. It throws instead of aborting: the window's default handler
// shows the text and the user keeps unsaved work, and tests can catch it.
#include <stdexcept>
#include <string>

class AssertionFailure : public std::logic_error {
public:
    AssertionFailure(const std::string& expression, const std::string& file, int line);

    const std::string& Expression() const { return expression_; }
    const std::string& File() const { return file_; }
    int Line() const { return line_; }

private:
    std::string expression_;
    std::string file_;
    int line_;
};

// Reports the expression as written, the source file and the line.
#define KANTRELO_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : throw AssertionFailure(#expr, __FILE__, __LINE__))
