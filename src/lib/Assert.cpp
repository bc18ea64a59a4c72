/*
 * Builds the exception for a failed check: the what() text and the separate fields both carry the
 * expression, the line and the file name without its folders.
 */
#include "lib/Assert.h"

#include <filesystem>

namespace {
std::string FailureText(const std::string& expression, const std::string& file, int line)
{
    return "Assertion failed: " + expression + ", file " +
           std::filesystem::path(file).filename().string() + ", line " + std::to_string(line);
}
} // namespace

AssertionFailure::AssertionFailure(const std::string& expression, const std::string& file, int line)
    : std::logic_error(FailureText(expression, file, line)),
      expression_(expression),
      file_(std::filesystem::path(file).filename().string()),
      line_(line)
{
}
