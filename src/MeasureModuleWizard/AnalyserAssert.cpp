/*
 * Throws the analysers' assertion failure with the caller's expression, source name and line.
 */
#include "MeasureModuleWizard/AnalyserAssert.h"

void FailAnalyserAssertion(const char* expression, const char* source, int line)
{
    throw AnalyserAssertion(expression, source, line);
}
