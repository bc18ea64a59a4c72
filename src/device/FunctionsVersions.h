#pragma once
// The identity of the connected device and the questions the program asks about it.
// Everything is recomputed from the record on each call; nothing is cached.
#include <cstdint>
#include <string>

#include "device/SoftwareVersion.h"

struct tFunctionsVersions {
    tSoftwareVersion pm;           // processor-module firmware
    tSoftwareVersion mm;           // measuring-module firmware (major, minor, patch only)
    std::uint16_t pmBoardId = 0;   // "TargetBoardId"
    std::uint16_t dspBoardId = 0;  // interface board, "InterfaceBoardId"
    std::uint16_t mmBoardId = 0;   // "MmBoardId"

    void SetPmVersion(const tSoftwareVersion& version) { pm = version; }
    void SetMmVersion(const tSoftwareVersion& version) { mm = version; }
    void SetBoardIds(std::uint16_t pmBoard, std::uint16_t dspBoard, std::uint16_t mmBoard)
    {
        pmBoardId = pmBoard;
        dspBoardId = dspBoard;
        mmBoardId = mmBoard;
    }
};

// Key choice; 0 means not supported.
unsigned GetPmDescriptionKey(const tFunctionsVersions& versions);
unsigned GetMmDescriptionKey(const tFunctionsVersions& versions); // a DSP key
unsigned GetDspBoardKey(const tFunctionsVersions& versions);      // 1 for a known interface board

// Board predicates. Several make the same test; they stay separate because
// their callers ask different questions.
bool IsNewMmBoard(const tFunctionsVersions& versions);
bool IsExpandedMmConfig(const tFunctionsVersions& versions);
bool IsOldMmBoard(const tFunctionsVersions& versions);
bool IsMmBoard6230(const tFunctionsVersions& versions);
bool IsPmBoard7150Or7250(const tFunctionsVersions& versions);
bool HasPmSwitchesState(const tFunctionsVersions& versions);
bool HasMicroSwitch2(const tFunctionsVersions& versions);
bool HasCurHiddenDateControls(const tFunctionsVersions& versions);
bool HasMicroSwitch3(const tFunctionsVersions& versions);
bool IsPmKeyAtLeast9(const tFunctionsVersions& versions);
bool IsPmKeyAtLeast10(const tFunctionsVersions& versions);
bool IsDspBoard7131(const tFunctionsVersions& versions);
bool HasDspBoard(const tFunctionsVersions& versions);
bool HasDiscreteInput1(const tFunctionsVersions& versions);
bool HasDiscreteInput2(const tFunctionsVersions& versions);
bool HasCurrentOutput(const tFunctionsVersions& versions);
bool HasFreqStatusOutput2(const tFunctionsVersions& versions);
bool HasStatusOutput3(const tFunctionsVersions& versions);

std::string PmVersionToString(const tFunctionsVersions& versions); // VersionToText of pm
std::string MmVersionToString(const tFunctionsVersions& versions); // VersionToShortText of mm
std::string PmBoardIdToString(const tFunctionsVersions& versions);
std::string MmBoardIdToString(const tFunctionsVersions& versions);
std::uint16_t GetMmBoardId(const tFunctionsVersions& versions);
