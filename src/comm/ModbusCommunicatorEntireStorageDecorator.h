#pragma once
// The wizard's communicator: the wrapped one's operations, and the write of
// every value a store holds.
#include "comm/ModbusCommunicatorDecorator.h"

class ModbusCommunicatorEntireStorageDecorator : public ModbusCommunicatorDecorator {
public:
    using ModbusCommunicatorDecorator::ModbusCommunicatorDecorator;

    // Writes every name of the store in ascending byte order, also after a
    // failure; true when every write succeeded (an empty store sends nothing).
    bool WriteEntireStorage(tDeviceModule module, TParametersStorage* store);
};
