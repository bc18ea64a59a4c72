#pragma once
// What the communication layer needs of the processor module's register map:
// which registers start a two-register value, where a few named parameters
// live, and where the map ends. The program's description adapts to it
// (DescriptionRegisterMap); tests and the fuzzer give small maps of their own.
#include <cstdint>
#include <optional>
#include <string>

class IRegisterMap {
public:
    virtual ~IRegisterMap() = default;
    // Type code of the parameter whose first register is `reg`; nullopt for a
    // register that starts no parameter (a gap, the second half of a
    // two-register value, or past the end of the map).
    virtual std::optional<std::uint32_t> TypeAt(std::uint16_t reg) const = 0;
    virtual std::optional<std::uint16_t> AddressOf(const std::string& name) const = 0;
    // The last register in use: the last parameter's address, plus one when it
    // has two registers.
    virtual std::uint32_t LastRegisterAddress() const = 0;
};

// Type codes of the processor-module map that the transactions tell apart.
enum : std::uint32_t { REG_TYPE_INT32 = 1, REG_TYPE_FLOAT = 3 };
