#pragma once
// After a dump's write run the device holds the image's values of the
// parameters the run wrote; the value store takes those values then, and only
// when the whole run succeeded, so the store never shows what the device did
// not take. Values the run did not write (read-only measurements of another
// day, the access key) stay as the device last gave them.
#include "device/ParametersStorage.h"

// The register dump's parameters: every one writable at `accessLevel`.
void CommitWrittenRegisters(const TParametersStorage& image, TParametersStorage& store, int accessLevel);
// The DSP dump's sequence: the first parameter, then each one writable at `accessLevel`.
void CommitWrittenDspParams(const TParametersStorage& image, TParametersStorage& store, int accessLevel);
