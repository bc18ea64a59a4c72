#pragma once
// The request frame of each transaction, built from one request of a plan,
// with the length of the reply it expects. A request that does not fit the
// 256-byte frames, the plan's 1024 value words or the sample buffer is a
// fault of whoever built the plan: it is refused with an exception before
// anything is sent.
#include <array>
#include <cstdint>

#include "comm/CommunicationPlan.h"
#include "comm/FloatByteOrder.h"
#include "comm/RegisterMap.h"

constexpr std::size_t kFrameBytes = 256;

struct RequestFrame {
    std::array<std::uint8_t, kFrameBytes> bytes{};
    std::size_t length = 0;
    std::size_t expectedReply = 0;
};

// Everything a transaction reads besides the plan.
struct FrameContext {
    std::uint8_t slave = 1;
    const IRegisterMap* map = nullptr; // null: every register is one word
    FloatByteOrderMode floatOrder = kDefaultFloatByteOrder;
    TDateTime now = 0.0; // stamp for the words a write sends and a read fills
};

// A read of input register 0: a device answers it, or refuses it as a
// function it does not have (exception 1) or a register it does not have
// (2). No plan sends it: the link probes with it where a device refuses reads
// of its registers (comm/ModbusMaster.h), as no request's answer or refusal
// looks like its own. Masters and slaves of every make frame it alike.
constexpr std::uint8_t kInputReadFunction = 4;
RequestFrame InputReadFrame(std::uint8_t slave);

// Throws Exception for a request that breaks the limits above and
// for an unknown command. A write stamps the words it sends with ctx.now.
RequestFrame BuildRequestFrame(CommunicationPlan& plan, unsigned index, const FrameContext& ctx);
