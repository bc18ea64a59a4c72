#pragma once
// Users type numbers with either a point or a comma; the conversions take only
// the locale's separator, so typed texts are normalised first.
#include <string>

// Both 0 until InitDecimalSeparators runs; until then nothing is replaced.
extern char LocaleDecimalSeparator;
extern char AlternateDecimalSeparator; // the other one of ',' and '.'

// Reads the locale's separator; the main window calls it when first shown.
void InitDecimalSeparators();

// Replaces every alternate separator of `text`, in place, by the locale's.
void NormalizeDecimalSeparator(std::string& text);
