/*
 * Builds the exception for a failed assertion. Text and stored file name both drop the
 * directories, so they do not depend on where the sources were built.
 */
#include "device/DeviceAssert.h"

#include <filesystem>

namespace {
std::string FailureText(const char* expression, const char* file, int line)
{
    return std::string("Assertion failed: ") + expression + ", file " +
           std::filesystem::path(file).filename().string() + ", line " + std::to_string(line);
}
} // namespace

AssertionFailure::AssertionFailure(const char* expression, const char* file, int line)
    : std::logic_error(FailureText(expression, file, line)),
      expression_(expression),
      file_(std::filesystem::path(file).filename().string()),
      line_(line)
{
}
