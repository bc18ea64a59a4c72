#pragma once
// The four indicator fields: each shows one of twelve quantities with its unit.
#include <array>
#include <string>

#include "device/ParametersStorage.h"
#include "window/model/ParamText.h"

enum class IndicatorKind {
    Plain,     // value and unit parameters
    Total,     // shown only while its assignment is not 0
    Frequency, // unit "Гц"
    Phase,     // no unit
};

struct IndicatorQuantity {
    const char* item;      // the selector's item text (Russian; the form's captions translate it)
    const char* value;     // value parameter
    const char* unit;      // unit parameter; empty for the frequency and the phase
    const char* assign;    // a total's assignment; empty otherwise
    IndicatorKind kind;
};

constexpr std::size_t kIndicatorQuantities = 12;
extern const std::array<IndicatorQuantity, kIndicatorQuantities> kIndicatorTable;

struct IndicatorFieldNames {
    const char* selector;
    const char* valueLabel;
    const char* unitLabel;
    int startItem;
};
extern const std::array<IndicatorFieldNames, 4> kIndicatorFields;

inline constexpr const char* kNoValueText = "- - - - - - -";
inline constexpr const char* kNoUnitText = "- - - - -";

struct IndicatorTexts {
    std::string value;
    std::string unit;
    friend bool operator==(const IndicatorTexts&, const IndicatorTexts&) = default;
};

// The texts of item `item` of a selector; both empty for an item out of range
// (-1 when nothing is selected). A total whose assignment is 0 shows dashes.
IndicatorTexts IndicatorFieldTexts(int item, const TParametersStorage& store, const ParamTextFn& text);
