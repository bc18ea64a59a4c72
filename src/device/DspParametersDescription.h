#pragma once
#include "device/ParametersDescription.h"

// The measuring module's DSP map over the seven DSP sets.
class TDspParametersDescription : public TParametersDescription {
public:
    TDspParametersDescription(); // loads set 1
    // Throws AssertionFailure for a key outside 1 to 7.
    void LoadDescription(unsigned key) override;
};
