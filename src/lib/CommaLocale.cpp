#include "lib/CommaLocale.h"

const std::locale& CommaLocale()
{
    // The locale owns the facet and frees it with its last copy.
    static const std::locale locale(std::locale::classic(), new punct_facet<char, ','>);
    return locale;
}
