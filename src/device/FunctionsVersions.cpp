/*
 * Answers questions about the connected device from its three board ids and two firmware versions.
 * Processor and measuring modules get their description key from a table search by board and
 * version, while an interface board is found by its id alone. The yes-or-no questions compare
 * board ids, and some also search for the key again on each call. A key of 0 means no row matched,
 * and it fails each of the key thresholds used here.
 */
#include "device/FunctionsVersions.h"

#include <span>

#include "device/SupportedVersions.h"

namespace {

// Rows are tried in table order and the first match wins, so where two rows fit the same board and
// version, the earlier one decides. The board id must be equal; the version is compared under
// VERSION_KEY_MASK.
unsigned FirstMatchingKey(std::span<const tBoardDescription> table, std::uint16_t boardId,
                          const tSoftwareVersion& version)
{
    for (const tBoardDescription& row : table)
        if (row.boardId == boardId && CompareVersions(&row.version, &version, VERSION_KEY_MASK))
            return row.descriptionKey;
    return 0;
}

bool IsStandardInterfaceBoard(const tFunctionsVersions& v)
{
    return v.dspBoardId == 7130 || v.dspBoardId == 7131;
}

} // namespace

unsigned GetPmDescriptionKey(const tFunctionsVersions& v)
{
    return FirstMatchingKey(SupportedPmVersions(), v.pmBoardId, v.pm);
}

unsigned GetMmDescriptionKey(const tFunctionsVersions& v)
{
    return FirstMatchingKey(SupportedMmVersions(), v.mmBoardId, v.mm);
}

unsigned GetDspBoardKey(const tFunctionsVersions& v)
{
    for (const tBoardDescription& row : SupportedDspBoards())
        if (row.boardId == v.dspBoardId)
            return row.descriptionKey;
    return 0;
}

bool IsNewMmBoard(const tFunctionsVersions& v) { return v.mmBoardId == 6230 || v.mmBoardId == 7250; }
// The DSP key must be 5 or higher: board 7250 with key 4 gives false, as does an unsupported
// version with key 0.
bool IsExpandedMmConfig(const tFunctionsVersions& v) { return IsNewMmBoard(v) && GetMmDescriptionKey(v) > 4; }
bool IsOldMmBoard(const tFunctionsVersions& v) { return v.mmBoardId == 6130; }
bool IsMmBoard6230(const tFunctionsVersions& v) { return v.mmBoardId == 6230; }
bool IsPmBoard7150Or7250(const tFunctionsVersions& v) { return v.pmBoardId == 7150 || v.pmBoardId == 7250; }
// A record whose board id is still the default 0 also gives true here.
bool HasPmSwitchesState(const tFunctionsVersions& v) { return v.pmBoardId != 6220; }
bool HasMicroSwitch2(const tFunctionsVersions& v) { return v.pmBoardId != 6220; }
bool HasCurHiddenDateControls(const tFunctionsVersions& v) { return v.pmBoardId != 6220; }
bool HasMicroSwitch3(const tFunctionsVersions& v) { return v.pmBoardId == 6220 && GetPmDescriptionKey(v) >= 4; }
bool IsPmKeyAtLeast9(const tFunctionsVersions& v) { return GetPmDescriptionKey(v) >= 9; }
bool IsPmKeyAtLeast10(const tFunctionsVersions& v) { return GetPmDescriptionKey(v) >= 10; }
bool IsDspBoard7131(const tFunctionsVersions& v) { return v.dspBoardId == 7131; }
// True for any nonzero id, even one for which GetDspBoardKey returns 0.
bool HasDspBoard(const tFunctionsVersions& v) { return v.dspBoardId != 0; }
bool HasDiscreteInput1(const tFunctionsVersions& v) { return IsStandardInterfaceBoard(v); }
bool HasDiscreteInput2(const tFunctionsVersions& v) { return IsStandardInterfaceBoard(v); }
bool HasCurrentOutput(const tFunctionsVersions& v) { return IsStandardInterfaceBoard(v); }
bool HasFreqStatusOutput2(const tFunctionsVersions& v) { return IsStandardInterfaceBoard(v); }
bool HasStatusOutput3(const tFunctionsVersions& v) { return IsStandardInterfaceBoard(v); }

std::string PmVersionToString(const tFunctionsVersions& v) { return VersionToText(v.pm); }
std::string MmVersionToString(const tFunctionsVersions& v) { return VersionToShortText(v.mm); }
std::string PmBoardIdToString(const tFunctionsVersions& v) { return std::to_string(v.pmBoardId); }
std::string MmBoardIdToString(const tFunctionsVersions& v) { return std::to_string(v.mmBoardId); }
std::uint16_t GetMmBoardId(const tFunctionsVersions& v) { return v.mmBoardId; }
