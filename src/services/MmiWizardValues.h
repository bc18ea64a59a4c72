#pragma once
// What the MMI wizard does to its working store: the values the emulated map
// requires, the totalizer units that follow the flow units, the totalizer
// resets, the conversion of a typed float, the choices the map refuses, and
// the write of every page in one plan. The window only moves these values
// between its controls and the store.
#include <cstdint>
#include <string>
#include <vector>

#include "device/ParametersStorage.h"
#include "services/InPlaceRun.h"

// Starting the configuration: assignments, states and directions the map
// needs, units it cannot show replaced, the shock timer off, slug flow on.
void ApplyMmiFixedValues(TParametersStorage& mmi);
// After the flow-unit page: the totalizer units and the cutoff unit.
void DeriveMmiTotalUnits(TParametersStorage& mmi);
// After the pressure page: the display unit follows the input unit.
void CopyMmiPressureUnit(TParametersStorage& mmi);

// A float edit's text: "nan" in any case is the bit pattern 0x7FA00000;
// anything else must be a number within +-100000000 (either separator).
// Throws Exception with texts 149 or 150 as the page conversions do.
tRawValue MmiEditValue(std::string text);

// Totalizer `number` (1 to 4): its reset in the working store, and the total
// the page then shows (0 when a reset is chosen, else the device's).
void SetMmiTotalReset(TParametersStorage& mmi, int number, std::uint16_t reset);
void UpdateMmiTotalValue(TParametersStorage& mmi, const TParametersStorage& pm, int number);
// The reset question (text 205) is asked when the device's assignment differs
// from the one the map needs and no reset is chosen yet.
bool ShouldOfferMmiTotalReset(const TParametersStorage& mmi, const TParametersStorage& pm, int number);

// One combo box whose refused items snap back to its own last valid choice.
class TMmiRefusingChoice {
public:
    explicit TMmiRefusingChoice(std::string control) : control_(std::move(control)) {}
    void Enter(int index);
    // The index the box keeps after the user picked `index`.
    int Select(int index);

private:
    std::string control_;
    int lastValid_ = -1;
};

// The cutoff unit box's index for a cutoff assignment: the mass- or
// volume-flow unit chosen on the flow-unit page; -1 leaves it.
int MmiCutoffUnitIndex(int assignment, int massFlowUnit, int volumeFlowUnit);

struct MmiWriteOutcome {
    bool ok = false;                  // every request sent succeeded
    std::vector<std::string> refused; // changed, but not the level's to write: not sent
};
// The write of every page from the working store in one plan (the device gets
// the pressure page first and "FloatByteOrder" last). `ok` only when every
// request succeeded; a partly failed run still changed the device. A parameter
// `level` may not write is never sent: the wizard shows it read-only, and it
// is refused only when the working store holds another value for it than
// `read`, the device's values the wizard started from.
MmiWriteOutcome WriteMmiPages(const InPlaceLinks& links, const TParametersStorage& mmi, const TParametersStorage& read,
                              int level);
