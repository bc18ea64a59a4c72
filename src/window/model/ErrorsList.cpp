/*
 * Decodes the device's packed notice words into a status colour with flags and into rows of text.
 * The low byte of the common notice gives both the indicator and, through its count bits, how many
 * notice words are turned into rows. Each such word carries a kind in its high byte and a position
 * in its low byte, which are looked up in the events description. What cannot be resolved still
 * yields a row and is reported through the model's cause list.
 */
#include "window/model/ErrorsList.h"

#include <algorithm>
#include <cstdio>

#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

namespace {

constexpr std::uint8_t kProcessWarning = 0x10;
constexpr std::uint8_t kProcessError = 0x20;
constexpr std::uint8_t kSystemWarning = 0x40;
constexpr std::uint8_t kSystemError = 0x80;

std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

} // namespace

ErrorIndicator DecideErrorIndicator(std::uint16_t commonNotice)
{
    const unsigned b = commonNotice & 0xFFu;
    const unsigned kinds = b & 0xF0u;
    ErrorIndicator indicator;
    indicator.count = static_cast<int>(b & 0x0Fu);
    // Errors are tested before warnings, so a mix shows red: 0x52 (both warnings, count 2) is
    // orange, 0x32 is red. With no kind bit set the colour stays green whatever the count is.
    if ((kinds & (kProcessError | kSystemError)) != 0)
        indicator.colour = kColourRed;
    else if ((kinds & (kProcessWarning | kSystemWarning)) != 0)
        indicator.colour = kColourOrange;
    indicator.systemError = (kinds & kSystemError) != 0;
    indicator.systemWarning = (kinds & kSystemWarning) != 0;
    indicator.processError = (kinds & kProcessError) != 0;
    indicator.processWarning = (kinds & kProcessWarning) != 0;
    return indicator;
}

std::string EventKindName(std::uint8_t kind)
{
    // Matches a single kind exactly, unlike the bit tests of the indicator: 0x30, two kinds at
    // once, gives an empty name. The text numbers do not follow the bit order, as 0x20 takes text
    // 3 and 0x40 text 2.
    switch (kind) {
    case kProcessWarning: return LoadStr(1);
    case kProcessError: return LoadStr(3);
    case kSystemWarning: return LoadStr(2);
    case kSystemError: return LoadStr(4);
    default: return {};
    }
}

std::array<ErrorRow, kErrorRows> TErrorsListModel::Rows(const TParametersDescription& pm,
                                                        const TParametersStorage& store,
                                                        const TEventsDescription& events, int language)
{
    std::array<ErrorRow, kErrorRows> rows{};
    if (!pm.IsParamDefined("CommonNotice") || !pm.IsParamDefined("Notice1")) {
        causes_.Report("no notices", LoadStr(kTextNoNoticeParams));
        return rows;
    }
    // The count field can reach 15 while there are only eight rows, so it is capped before it
    // bounds the writes into the array.
    const std::size_t n = std::min<std::size_t>(store.GetValue("CommonNotice").AsUShort() & 0x0Fu, kErrorRows);
    tParamIterator it = pm.Find("Notice1");
    // Walks on from "Notice1" in the order of the parameter map rather than by composing names, so
    // the notice parameters must follow one another there. A map that ends early leaves the
    // remaining rows empty.
    for (std::size_t row = 0; row < n && !it.IsEnd(); ++row, it.Next()) {
        const std::uint16_t word = store.GetValue(it->name).AsUShort();
        const auto kind = static_cast<std::uint8_t>(word >> 8);
        const auto index = static_cast<std::uint8_t>(word & 0xFFu);
        ErrorRow& cells = rows[row];
        cells[0] = std::to_string(row + 1);
        cells[1] = EventKindName(kind);
        // Zero stands for "not found", both for an unknown kind, which is never looked up, and for
        // a position without a number. The word 0x2005, for example, asks for kind 0x20, position
        // 5.
        const int number = cells[1].empty() ? 0 : events.GetNumber(kind, index);
        if (number != 0) {
            cells[2] = std::to_string(number);
            cells[3] = events.GetMessage(kind, index, language);
            continue;
        }
        // An earlier refresh's number must not stay beside an unknown message.
        cells[3] = (language == 0 ? "Неизвестное сообщение " : "Unknown message ") + std::to_string(index);
        if (cells[1].empty()) {
            cells[1] = Hex2(kind);
            // The cause names the kind alone, while the one below also holds the position.
            causes_.Report("kind " + Hex2(kind),
                           LoadStr(kTextUnknownNoticeKind) + Hex2(kind) + ", " + std::to_string(index));
        } else {
            causes_.Report("position " + Hex2(kind) + " " + std::to_string(index),
                           LoadStr(kTextNoticeBeyondList) + cells[1] + ", " + std::to_string(index));
        }
    }
    return rows;
}
