#pragma once
// The walk over the registers of a read or write: a 32-bit integer or a float
// takes two registers and four bytes, every other register one word. A
// two-register value that would stick out of the request is taken as a plain
// word, so that the walk never leaves the request's registers and value words.
#include <cstdint>

#include "comm/RegisterMap.h"

enum class RegisterValueKind { Word, Int32, Float };

template <class Visit>
void WalkRegisters(std::uint16_t first, std::uint16_t count, const IRegisterMap* map, Visit&& visit)
{
    unsigned k = 0;
    while (k < count) {
        RegisterValueKind kind = RegisterValueKind::Word;
        if (map != nullptr && k + 1 < count) {
            const auto type = map->TypeAt(static_cast<std::uint16_t>(first + k));
            if (type == REG_TYPE_INT32)
                kind = RegisterValueKind::Int32;
            else if (type == REG_TYPE_FLOAT)
                kind = RegisterValueKind::Float;
        }
        visit(k, kind);
        k += kind == RegisterValueKind::Word ? 1 : 2;
    }
}
