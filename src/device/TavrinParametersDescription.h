#pragma once
#include "device/ParametersDescription.h"

// The processor module's Modbus map over the registry of ten sets.
class TTavrinParametersDescription : public TParametersDescription {
public:
    TTavrinParametersDescription(); // loads set 1
    // Throws AssertionFailure for a key that is not in the registry.
    void LoadDescription(unsigned key) override;
};
