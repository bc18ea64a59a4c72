#pragma once
// Copies the data of a checked reply into the plan: register values into the
// value words (two-register values by their byte order), file records and DSP
// signal blocks into the sample buffer, DSP reply bytes into the bytes of the
// value words. Every value word written gets the stamp `now`. Call it only for a
// request that BuildRequestFrame accepted (which checks the bounds of the
// plan's buffers) and a reply that CheckReply passed; a reply of another
// length is ignored.
#include <cstdint>
#include <span>

#include "comm/ModbusFrames.h"

void DecodeReply(CommunicationPlan& plan, unsigned index, std::span<const std::uint8_t> reply,
                 const FrameContext& ctx);
