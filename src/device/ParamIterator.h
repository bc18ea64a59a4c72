#pragma once
#include <cstdint>

struct tParam;
class TParametersDescription;

// Walks the used slots of a description in address order. Taken iterators are
// invalid after the description loads another set.
struct tParamIterator {
    const TParametersDescription* description = nullptr;
    std::uint32_t address = 0;

    // True when the description has no last parameter or the address is past it.
    bool IsEnd() const;
    // Moves to the next used slot; does nothing at the end.
    void Next();
    // Null at the end or on an empty slot.
    const tParam* GetParam() const;
    // After the last parameter: address + 1; otherwise the next used slot's address.
    std::uint32_t GetNextAddress(std::uint32_t from) const;

    tParamIterator& operator++()
    {
        Next();
        return *this;
    }
    const tParam& operator*() const { return *GetParam(); }
    const tParam* operator->() const { return GetParam(); }

    friend bool operator==(const tParamIterator&, const tParamIterator&) = default;
};
