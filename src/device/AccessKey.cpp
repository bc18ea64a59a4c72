/*
 * Derives the key in two passes over the padded secret: the inner pass takes in the serial number,
 * the outer one the inner result. Byte order, pads and folding are part of the agreement with the
 * device, so changing one changes the keys.
 */
#include "device/AccessKey.h"

#include <array>

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::size_t kBlockSize = 64;

std::uint64_t Mix(std::uint64_t hash, std::uint8_t byte)
{
    return (hash ^ byte) * kFnvPrime;
}

std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        hash = Mix(hash, static_cast<std::uint8_t>(word >> (8 * i)));
    return hash;
}

// The secret as one hash block: a long secret is hashed down first, as HMAC does.
std::array<std::uint8_t, kBlockSize> KeyBlock(std::string_view secret)
{
    std::array<std::uint8_t, kBlockSize> block{};
    // Exactly 64 bytes still go in unhashed; from 65 on, eight hash bytes lead the block and the
    // rest stays zero.
    if (secret.size() > kBlockSize) {
        std::uint64_t h = kFnvOffset;
        for (char c : secret)
            h = Mix(h, static_cast<std::uint8_t>(c));
        for (int i = 0; i < 8; ++i)
            block[i] = static_cast<std::uint8_t>(h >> (8 * i));
    } else {
        for (std::size_t i = 0; i < secret.size(); ++i)
            block[i] = static_cast<std::uint8_t>(secret[i]);
    }
    return block;
}

std::uint64_t PaddedBlockHash(const std::array<std::uint8_t, kBlockSize>& key, std::uint8_t pad)
{
    std::uint64_t h = kFnvOffset;
    for (std::uint8_t b : key)
        h = Mix(h, static_cast<std::uint8_t>(b ^ pad));
    return h;
}

} // namespace

std::uint16_t AccessKeyFromSerial(std::uint16_t serialNumber, std::string_view secret)
{
    const auto key = KeyBlock(secret);
    std::uint64_t inner = PaddedBlockHash(key, 0x36);
    inner = Mix(inner, static_cast<std::uint8_t>(serialNumber & 0xFF));
    inner = Mix(inner, static_cast<std::uint8_t>(serialNumber >> 8));
    const std::uint64_t outer = MixWord(PaddedBlockHash(key, 0x5c), inner);
    // XORs the four 16-bit quarters, so that each hash bit counts: 0x1111222233334444 gives
    // 0x4444.
    const auto folded = static_cast<std::uint16_t>(outer ^ (outer >> 16) ^ (outer >> 32) ^ (outer >> 48));
    // A fold of 0 is replaced by a fixed non-zero key.
    return folded != 0 ? folded : 0x5AA5;
}
