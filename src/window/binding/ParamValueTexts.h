#pragma once
// The text the window shows for a stored raw value: by the parameter's type,
// its binding (device menu, value-text list, adaptable unit menu, display
// format), the call's flags and the language. Qt-free; the binding tables
// delegate to these. Nothing throws: a bad display format shows the default
// text and is journalled once.
#include <string>

#include "window/binding/ValueService.h"

class TParametersDescription;
class TParametersStorage;

// Flags of ParamValueToText.
enum : unsigned {
    kTextNumberOnly = 1, // neither menu, list nor adaptable menu
    kTextSkipMenu = 2,   // skip the menu only (processor module)
    kTextDisplay = 4,    // totals combined with their overflow registers (processor module)
    kTextCallerMark = 8, // passed by some callers; read by neither variant
};

// Processor-module map. `binding` null: the name has no binding record.
// A null store reads every value as 0.
std::string PmParamValueToText(const TParametersDescription& description, const TParametersStorage* store,
                               const std::string& name, unsigned flags, const ValueService* binding, int language);

// Measuring-module (DSP) map; only kTextNumberOnly has an effect.
std::string MmParamValueToText(const TParametersDescription& description, const TParametersStorage* store,
                               const std::string& name, unsigned flags, const ValueService* binding, int language);

// The float pattern of writable floats: "0.000" with up to five more "0", the
// fewest decimals (3 to 7) that give the stored float back, else 8.
std::string FormatFloatMinDecimals(float value);

// The decimal text of an int: a minus sign, no grouping, no leading zeros.
std::string ToStdString(int value);
