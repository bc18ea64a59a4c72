/*
 * Writes the failed condition and its source to stderr, then aborts.
 */
#include "device/BuiltInSetCheck.h"

#include <cstdio>
#include <cstdlib>

void FailAssertion(const char* condition, const char* source)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s\n", condition, source);
    std::abort();
}
