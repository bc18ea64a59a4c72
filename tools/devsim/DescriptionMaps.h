#pragma once
// The simulator's register maps made from the program's built-in description
// sets, so that it serves exactly the maps the program expects.
#include "DspParamMap.h"
#include "PmRegisterMap.h"

namespace devsim {

// Throw std::invalid_argument for a set outside 1 to 10 (DSP: 1 to 7).
PmRegisterMap PmMapOfSet(unsigned set);
DspParamMap DspMapOfSet(unsigned set);

} // namespace devsim
