#pragma once
// The six signed 32-bit ADC codes of the last ADC-codes reply of the
// measuring module, and the main form's row writer that shows them. Main
// thread only.
#include <array>
#include <cstdint>
#include <functional>

using AdcCodeArray = std::array<std::int32_t, 6>;

AdcCodeArray& AdcCodes();
// Called after every ADC-codes reply; unset: nothing shows them.
void SetAppendAdcRow(std::function<void()> appendRow);
void AppendAdcRow();
