#pragma once
// Stops the program when a caller asks for a description set that is not built in:
// the keys come only from the supported-version tables, so this is a programming error.
[[noreturn]] void FailAssertion(const char* condition, const char* source);
