#pragma once
// The numeric values of a record handled alike whatever their type, so that a
// record lists its values once per operation, as data, and the reading,
// formatting and storing rules live here only.
#include <string>
#include <variant>
#include <vector>

#include "MeasureModuleWizard/NamedValue.h"
#include "lib/GridRecord.h"

class TParametersStorage;

using NumberRef = std::variant<NamedValue<unsigned short>*, NamedValue<float>*>;

struct MaskedNumber {
    NumberRef value;
    const char* mask; // "0.", "0.0", "0.000", "0.00000" or "0.0000000"
};

const std::string& KeyOf(NumberRef value);
std::string MaskedText(const MaskedNumber& number);
// What an editable cell shows: digits, or the float's exact shortest text.
std::string CellText(NumberRef value);

// Strict reading of one text into the value; a refused text leaves the value
// as it was, tells the user which key and text were refused, and gives false.
bool ReadNumber(NumberRef value, const std::string& text);
// Field `field` of the row; false without a message when the row is shorter.
bool ReadNumberField(NumberRef value, const TGridRecord& row, unsigned field);

// Stores the value under its parameter name; a value without one is no device
// parameter and is left out.
void StoreNumber(NumberRef value, TParametersStorage& storage);

// Copies of the values, to put a record back when a read is refused halfway.
using NumberSnapshot = std::vector<std::variant<unsigned short, float>>;
NumberSnapshot TakeSnapshot(const std::vector<NumberRef>& values);
void RestoreSnapshot(const std::vector<NumberRef>& values, const NumberSnapshot& snapshot);
