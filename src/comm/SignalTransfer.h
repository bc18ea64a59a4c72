#pragma once
// The requests that have the measuring module record its signals and that
// fetch them, shared by the device communicator and the signal pages, and the
// samples taken out of the sample buffer afterwards. All through device
// command 172: sub-command 6 starts the recording, 5 asks for its status, 22
// reads 50 samples of one signal.
//
// Sample buffer layout, every sample least significant byte first:
//   bytes     0..3999  source signal 1, signed 32-bit
//   bytes  4000..7999  source signal 2, signed 32-bit
//   bytes  8000..11999 filtered signal 1, float
//   bytes 12000..15999 filtered signal 2, float
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "comm/IDeviceCommunicator.h"

constexpr unsigned kSignalBlocks = 20;        // per signal
constexpr unsigned kSamplesPerSignalBlock = 50;
constexpr unsigned kSignalTransferRequests = 2 * kSignalBlocks;

// Appends the start of a recording (request data: the word 9).
unsigned ComposeCaptureStart(CommunicationPlan* plan);

// Makes the plan's only request a status poll, its reply words cleared so that
// nothing of an earlier reply can pass for this one's.
void ComposeCaptureStatusPoll(CommunicationPlan* plan);

// The recording has ended when bit 0x02 of the third reply byte is set. Only a
// good reply to the last poll counts: nothing when request 0 failed. (A request
// answered without data, as a device image answers, leaves the cleared words.)
std::optional<bool> CaptureRecorded(const CommunicationPlan& plan);

// Appends the 40 sample reads of a pair (SourceSignalPair or FilteredSignalPair)
// and sets the pair's mask bit: 20 blocks of the first signal, then 20 of the
// second, each telling the worker where its 200 bytes go in the sample buffer.
void ComposeSignalTransfer(CommunicationPlan* plan, std::uint8_t pair);

struct SignalSamples {
    std::vector<double> first;  // kSignalSamples values
    std::vector<double> second;
};

// The pair's samples as the last transfer left them in the buffer: integers
// for the source signals, floats for the filtered ones.
SignalSamples ExtractSignalSamples(std::span<const std::uint8_t, kSampleBufferBytes> buffer, std::uint8_t pair);
