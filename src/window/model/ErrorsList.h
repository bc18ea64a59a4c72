#pragma once
// The device's active messages as the errors page and the status box show
// them: the colour and count decided from "CommonNotice", and up to eight rows
// of kind, number and text from "Notice1".."Notice8". Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "device/EventsDescription.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "window/model/OncePerCause.h"

// Colours as 0x00BBGGRR. Yellow is no device state: part of the poll fails.
enum : std::uint32_t { kColourRed = 0x0000D0, kColourOrange = 0x0080FF, kColourGreen = 0x00C000, kColourYellow = 0x00E8FF };

struct ErrorIndicator {
    std::uint32_t colour = kColourGreen;
    int count = 0; // 0 to 15, shown as it is
    bool systemError = false;     // "SE"
    bool systemWarning = false;   // "SW"
    bool processError = false;    // "PE"
    bool processWarning = false;  // "PW"
    friend bool operator==(const ErrorIndicator&, const ErrorIndicator&) = default;
};

// Only the low byte counts: bits 0-3 the count, bits 4-7 the kinds.
ErrorIndicator DecideErrorIndicator(std::uint16_t commonNotice);

// The four cells of a row of the list: row number, kind name, message number, text.
using ErrorRow = std::array<std::string, 4>;
constexpr std::size_t kErrorRows = 8;

// The kind name (texts 1 to 4 of the active module); empty for another code.
std::string EventKindName(std::uint8_t kind);

class TErrorsListModel {
public:
    TErrorsListModel() = default;
    explicit TErrorsListModel(OncePerCause::Reporter report) : causes_(std::move(report)) {}

    // Rows 1 to 8 from the stored notices; rows past the count are empty. A
    // kind that is none of the four, or a position past its list, gives the row
    // "Неизвестное сообщение N" (N the position) with no number, and one
    // journal line per distinct cause; a map without the notice parameters
    // gives an empty list and one journal line. Never throws for device data.
    std::array<ErrorRow, kErrorRows> Rows(const TParametersDescription& pm, const TParametersStorage& store,
                                         const TEventsDescription& events, int language);

    // After a new connection the causes may be journalled again.
    void ForgetReportedCauses() { causes_.Forget(); }

private:
    OncePerCause causes_;
};
