#pragma once
// The device's local-display menus as item lists in Russian and English. Item i
// of a list is the text of value i of the parameter that the list serves; the
// binding tables use the lists as combo-box items and to show values as text.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// [0] the Russian items, [1] the English ones, without title, exit item or
// numbering. A member that was never loaded holds no list at all.
using TMenuStrings = std::vector<std::vector<std::string>>;

// One raw list of a menu set, texts unchanged: titles and numbers included.
// The texts are the built-in static ones, so views are enough.
using tRawMenuList = std::vector<std::string_view>;

inline constexpr std::size_t kMenuTextsMemberCount = 77;

class TMenuTexts {
public:
    // Holds the menus of description-set key 1.
    TMenuTexts();

    // Replaces members 0 to 75 by the lists of a description-set key. Members
    // are assigned in place, so references taken earlier show the new lists.
    void LoadDescription(unsigned key);

    // A display menu: each half's title and exit item go, each item loses its
    // leading "N." or "NN." and then one leading space.
    static TMenuStrings ConvertDisplayMenu(const tRawMenuList& raw);
    // A plain list: each half's leading empty text goes.
    static TMenuStrings ConvertPlainList(const tRawMenuList& raw);

    const TMenuStrings& GetMember(std::size_t index) const { return members.at(index); }

    const TMenuStrings& GetMassFlowUnitsMenu() const { return members[0]; }
    const TMenuStrings& GetVolumeFlowUnitsMenu() const { return members[1]; }
    const TMenuStrings& GetDensityUnitsMenu() const { return members[2]; }
    const TMenuStrings& GetTemperatureUnitsMenu() const { return members[3]; }
    const TMenuStrings& GetCorrVolumeFlowUnitsMenu() const { return members[4]; }
    const TMenuStrings& GetRefDensityUnitsMenu() const { return members[5]; }
    const TMenuStrings& GetMassUnitsMenu() const { return members[6]; }
    const TMenuStrings& GetVolumeUnitsMenu() const { return members[7]; }
    const TMenuStrings& GetCorrVolumeUnitsMenu() const { return members[8]; }
    const TMenuStrings& GetPressureUnitsMenu() const { return members[9]; }
    const TMenuStrings& GetDriveGainUnitsMenu() const { return members[10]; }
    const TMenuStrings& GetDisplayOrientationMenu() const { return members[11]; }
    const TMenuStrings& GetLanguageMenu() const { return members[12]; }
    const TMenuStrings& GetQuickTotalMenu() const { return members[13]; }
    const TMenuStrings& GetOnAlarmMenu() const { return members[14]; }
    const TMenuStrings& GetVariableFormatMenu() const { return members[15]; }
    const TMenuStrings& GetFieldVariableMenu() const { return members[16]; }
    const TMenuStrings& GetFieldMuxVariableMenu() const { return members[17]; }
    const TMenuStrings& GetTotalAssignMenu() const { return members[18]; }
    const TMenuStrings& GetTotalizerModeMenu() const { return members[19]; }
    const TMenuStrings& GetTotalFailsafeModeMenu() const { return members[20]; }
    const TMenuStrings& GetTotalStatusMenu() const { return members[21]; }
    const TMenuStrings& GetOutput1TypeMenu() const { return members[22]; }
    const TMenuStrings& GetOutput2TypeMenu() const { return members[23]; }
    const TMenuStrings& GetPulseAssignMenu() const { return members[25]; }
    const TMenuStrings& GetPulseModeMenu() const { return members[26]; }
    const TMenuStrings& GetPulseFailsafeModeMenu() const { return members[27]; }
    const TMenuStrings& GetPulseSimulationModeMenu() const { return members[28]; }
    const TMenuStrings& GetFrequencyAssignMenu() const { return members[29]; }
    const TMenuStrings& GetFrequencyModeMenu() const { return members[30]; }
    const TMenuStrings& GetFrequencyFailsafeModeMenu() const { return members[31]; }
    const TMenuStrings& GetStatusAssignMenu() const { return members[32]; }
    const TMenuStrings& GetStatusModeMenu() const { return members[33]; }
    const TMenuStrings& GetCurrentAssignMenu() const { return members[35]; }
    const TMenuStrings& GetCurrentModeMenu() const { return members[36]; }
    const TMenuStrings& GetCurrentFailsafeModeMenu() const { return members[37]; }
    const TMenuStrings& GetDiscreteInputAssignMenu() const { return members[38]; }
    const TMenuStrings& GetLowFlowCutoffAssignMenu() const { return members[39]; }
    const TMenuStrings& GetRefDensityTypeMenu() const { return members[40]; }
    const TMenuStrings& GetZeroPointAdjustMenu() const { return members[41]; }
    const TMenuStrings& GetProtocolMenu() const { return members[42]; }
    const TMenuStrings& GetBaudRateMenu() const { return members[43]; }
    const TMenuStrings& GetParityMenu() const { return members[44]; }
    const TMenuStrings& GetFloatByteOrderMenu() const { return members[45]; }
    const TMenuStrings& GetModbusMapModeMenu() const { return members[46]; }
    const TMenuStrings& GetPressureSourceMenu() const { return members[47]; }
    const TMenuStrings& GetApproximationMethodMenu() const { return members[48]; }
    const TMenuStrings& GetOffOnMenu() const { return members[49]; }
    const TMenuStrings& GetNoYesMenu() const { return members[50]; }
    const TMenuStrings& GetZeroAdjustStatusList() const { return members[51]; }
    const TMenuStrings& GetCertificationList() const { return members[52]; }
    const TMenuStrings& GetSensorTypeList() const { return members[53]; }
    const TMenuStrings& GetSensorExMarkingList() const { return members[54]; }
    const TMenuStrings& GetModuleExMarkingList() const { return members[55]; }
    const TMenuStrings& GetAssignParamFixedList() const { return members[56]; }
    const TMenuStrings& GetRestoreFactoryZeroPointList() const { return members[57]; }
    const TMenuStrings& GetDriveModeList() const { return members[58]; }
    const TMenuStrings& GetMassFlowUnitsList() const { return members[59]; }
    const TMenuStrings& GetVolumeFlowUnitsList() const { return members[60]; }
    const TMenuStrings& GetDensityUnitsList() const { return members[61]; }
    const TMenuStrings& GetTemperatureUnitsList() const { return members[62]; }
    const TMenuStrings& GetPressureUnitsList() const { return members[65]; }
    const TMenuStrings& GetTotalAssignList() const { return members[66]; }
    const TMenuStrings& GetTotalizerModeList() const { return members[67]; }
    const TMenuStrings& GetTotalFailsafeModeList() const { return members[68]; }
    const TMenuStrings& GetTotalStatusList() const { return members[69]; }
    const TMenuStrings& GetLowFlowCutoffAssignList() const { return members[70]; }
    const TMenuStrings& GetBaudRateList() const { return members[71]; }
    const TMenuStrings& GetParityList() const { return members[72]; }
    const TMenuStrings& GetFloatByteOrderList() const { return members[73]; }
    const TMenuStrings& GetOffOnList() const { return members[74]; }
    const TMenuStrings& GetNoYesList() const { return members[75]; }

private:
    std::array<TMenuStrings, kMenuTextsMemberCount> members;
};
