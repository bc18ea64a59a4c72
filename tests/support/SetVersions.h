#pragma once
// Versions and boards of a device that the given description sets serve: the
// first supported firmware row of each set.
#include "device/FunctionsVersions.h"
#include "device/SupportedVersions.h"

inline void SetVersionsOfSets(tFunctionsVersions& v, unsigned pmSet, unsigned dspSet)
{
    for (const tBoardDescription& row : SupportedPmVersions())
        if (row.descriptionKey == pmSet) {
            v.pm = row.version;
            v.pmBoardId = row.boardId;
            break;
        }
    for (const tBoardDescription& row : SupportedMmVersions())
        if (row.descriptionKey == dspSet) {
            v.mm = row.version;
            v.mmBoardId = row.boardId;
            break;
        }
}
