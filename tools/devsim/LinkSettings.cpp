/*
 * Finds a rate by linear search of the menu: 9600 gives 3, 9601 gives nullopt.
 */
#include "LinkSettings.h"

namespace devsim {

std::optional<std::uint16_t> BaudIndexOf(int baudRate)
{
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == baudRate)
            return static_cast<std::uint16_t>(i);
    return std::nullopt;
}

} // namespace devsim
