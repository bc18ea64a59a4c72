#pragma once
// Impossible states of the analysers and of the limit tables: a programming
// error, never a consequence of what the device sends. The failure names the
// expression and the analyser's own source name and line, so that a report
// points at the analyser whatever file the code now lives in.
#include "lib/Assert.h"

using AnalyserAssertion = AssertionFailure;

[[noreturn]] void FailAnalyserAssertion(const char* expression, const char* source, int line);
