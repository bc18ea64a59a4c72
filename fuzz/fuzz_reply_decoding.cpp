// libFuzzer target: the reply checks and decoding of every transaction.
#include "ReplyDecodingHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::RunTransaction(std::span(data, size));
    return 0;
}
