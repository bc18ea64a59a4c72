/*
 * Holds three plain lists that the menu sets don't contain, each with a Russian and an English
 * half of equal length.
 */
#include <iterator>

#include "device/MenuLists.h"

namespace {

// Both halves hold the same identifiers, so the language makes no difference to these ten items.
const char* const kAssignParamFixed[] = {
    "", "FIX_OFF", "FIX_MASS_FLOW", "FIX_VOLUME_FLOW", "FIX_DENSITY", "FIX_TEMPERATURE",
    "FIX_REF_DENSITY", "FIX_CORR_VOLUME_FLOW", "FIX_TEMPERATURE_TECHNO", "FIX_FREQUENCY_TECHNO",
    "FIX_DELAY_TECHNO",
    "", "FIX_OFF", "FIX_MASS_FLOW", "FIX_VOLUME_FLOW", "FIX_DENSITY", "FIX_TEMPERATURE",
    "FIX_REF_DENSITY", "FIX_CORR_VOLUME_FLOW", "FIX_TEMPERATURE_TECHNO", "FIX_FREQUENCY_TECHNO",
    "FIX_DELAY_TECHNO",
};

const char* const kRestoreFactoryZeroPoint[] = {
    "", "Не восстанавливать", "Восстановить",
    "", "Don't restore", "Restore",
};

const char* const kDriveMode[] = {
    "", "Сквозной канал", "Генерация синуса", "Симуляция",
    "", "Through channel", "Sinus generation", "Simulation",
};

} // namespace

// The order is fixed by MenuTexts.cpp, which reads entries 0, 1 and 2 into members 56, 57 and 58.
constinit const tMenuStaticList OwnMenuLists[kOwnMenuListCount] = {
    {kAssignParamFixed, std::size(kAssignParamFixed)},
    {kRestoreFactoryZeroPoint, std::size(kRestoreFactoryZeroPoint)},
    {kDriveMode, std::size(kDriveMode)},
};
