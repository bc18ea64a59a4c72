#pragma once
#include <cstdint>

#include "device/Param.h"

// One section of a register map: the parameters between two header records.
struct TSection {
    std::uint32_t firstAddress = 0; // first parameter after the header
    std::uint32_t lastAddress = 0;  // last parameter before the next header or the end
    tParam header;                  // its name is the section's short title
    bool listed = false;            // one of the set's protected sections
};
