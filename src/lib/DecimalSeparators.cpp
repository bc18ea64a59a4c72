/*
 * Keeps the locale's separator and its counterpart in two globals and rewrites typed text with
 * them: where the locale uses ',', "2.5" becomes "2,5".
 */
#include "lib/DecimalSeparators.h"

#include <algorithm>

#include "platform/FormatFloat.h"

char LocaleDecimalSeparator = 0;
char AlternateDecimalSeparator = 0;

void InitDecimalSeparators()
{
    LocaleDecimalSeparator = DecimalSeparator();
    AlternateDecimalSeparator = LocaleDecimalSeparator == ',' ? '.' : ',';
}

void NormalizeDecimalSeparator(std::string& text)
{
    if (AlternateDecimalSeparator == 0)
        return;
    std::replace(text.begin(), text.end(), AlternateDecimalSeparator, LocaleDecimalSeparator);
}
