#pragma once
// Typed texts of edits and table cells turned into register values, with the
// program's range checks and messages (string-table texts 149 and 150).
#include <string>

// Kinds: 'w' unsigned 16-bit, 's' signed 16-bit, 'i' signed 32-bit, 'f' 32-bit
// float; `value` and `previous` point to a variable of that width. The integer
// kinds take the largest value of their type as "not a number" (the conversion's
// default), so such a text, or one whose low 16 bits are it, is refused too.
//
// Returns 0 when accepted (and for an unknown kind, which touches nothing),
// 1 for a text that is not a number, 2 for a value outside min..max. On 1 and 2
// a message box says why, `value` gets `previous` back and, for the integer
// kinds, `text` becomes the previous value's decimal text.
int StrToValueChecked(std::string& text, char kind, float min, float max, void* value, const void* previous);

// Kind 'i' into an int, or 'f' into a float; any other kind does nothing. Throws
// Exception with the same wording as StrToValueChecked and leaves `value` as it
// was. For 'f' the caller's text gets the locale's decimal separator.
void StrToValueOrThrow(std::string& text, char kind, const int& min, const int& max, void* value);
