#pragma once
// Numbers in the program's tables are written with a decimal comma whatever the
// user's locale: "1,5" in a file is 1.5. Every stream of the CSV library, and
// the number texts of the wizard, use this locale.
#include <locale>

// A numeric punctuation whose decimal point is the character `Point`; grouping
// and everything else are the classic locale's (no thousands separators).
template <class CharT, CharT Point>
class punct_facet : public std::numpunct<CharT> {
protected:
    CharT do_decimal_point() const override { return Point; }
};

// The classic locale with ',' as its decimal point. A function rather than a
// global object, so that static initialisers of other files may use it safely.
const std::locale& CommaLocale();
