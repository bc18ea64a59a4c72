#include "MeasureModuleWizard/AnalyserAssert.h"

AnalyserAssertion::AnalyserAssertion(const std::string& expression, const std::string& source, int line)
    : std::logic_error("Assertion failed: " + expression + ", file " + source + ", line " + std::to_string(line)),
      expression_(expression), source_(source), line_(line)
{
}

void FailAnalyserAssertion(const char* expression, const char* source, int line)
{
    throw AnalyserAssertion(expression, source, line);
}
