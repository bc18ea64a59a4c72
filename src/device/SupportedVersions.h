#pragma once
// The three supported-version tables and what is made of them.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "device/SoftwareVersion.h"

class TParametersDescription;

struct tBoardDescription {
    std::uint16_t boardId = 0;
    tSoftwareVersion version;
    std::uint32_t descriptionKey = 0;
};

std::span<const tBoardDescription> SupportedPmVersions();  // key: processor-module set
std::span<const tBoardDescription> SupportedMmVersions();  // key: DSP set
std::span<const tBoardDescription> SupportedDspBoards();   // interface boards, key 1

// Lines for the supported-versions window, in table order.
std::string GetSupportedPmVersionsText();
std::string GetSupportedMmVersionsText();
std::string GetSupportedDspBoardsText();

// Loads every processor-module key of the table into `pm` (and hands it to
// `alsoForPmKey`, where the event and menu texts follow), then every DSP key
// into `dsp`, in table order, so every set a row names passes the loader's
// checks once. Afterwards `pm` holds set 10 and `dsp` DSP set 7.
void LoadAllDescriptionSets(TParametersDescription& pm, TParametersDescription& dsp,
                            const std::function<void(unsigned key)>& alsoForPmKey = {});

// The same for every parameter, DSP, event and menu-text set, loaded into
// objects of its own, so that what the program holds stays as it is.
void CheckAllDescriptionSets();
