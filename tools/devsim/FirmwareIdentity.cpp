#include "FirmwareIdentity.h"

#include "device/FunctionsVersions.h"
#include "device/SupportedVersions.h"

namespace devsim {
namespace {

// The standard interface board with HART: every output page of the program applies.
constexpr std::uint16_t kInterfaceBoard = 7131;

FirmwareVersion FromRow(const tSoftwareVersion& v)
{
    return {v.major, v.minor, v.patch, v.rev, v.day, v.month, v.year};
}

// The first row of `set` that the program's key choice leads back to that set;
// for a set no device is given (its rows share a version with an earlier row),
// the first row of the set, which leads to an equal map.
const tBoardDescription* PmRowFor(unsigned set)
{
    const tBoardDescription* fallback = nullptr;
    for (const tBoardDescription& row : SupportedPmVersions()) {
        if (row.descriptionKey != set)
            continue;
        tFunctionsVersions versions;
        versions.SetPmVersion(row.version);
        versions.SetBoardIds(row.boardId, kInterfaceBoard, 0);
        if (GetPmDescriptionKey(versions) == set)
            return &row;
        if (!fallback)
            fallback = &row;
    }
    return fallback;
}

const tBoardDescription* MmRowFor(unsigned dspSet)
{
    for (const tBoardDescription& row : SupportedMmVersions())
        if (row.descriptionKey == dspSet)
            return &row;
    return nullptr;
}

} // namespace

FirmwareIdentity IdentityForSets(unsigned pmSet, unsigned dspSet)
{
    FirmwareIdentity id;
    id.interfaceBoardId = kInterfaceBoard;
    if (const tBoardDescription* row = PmRowFor(pmSet)) {
        id.pmBoardId = row->boardId;
        id.pm = FromRow(row->version);
    }
    if (const tBoardDescription* row = MmRowFor(dspSet)) {
        id.mmBoardId = row->boardId;
        id.mm = FromRow(row->version);
    }
    return id;
}

} // namespace devsim
