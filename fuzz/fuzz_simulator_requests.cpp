// libFuzzer target: the simulator's side of the wire. Bytes from the master
// are cut into frames and each request is served from a fresh device model:
// every request gets its function's answer or an exception reply, never more.
#include <cstdint>
#include <span>
#include <vector>

#include "DescriptionMaps.h"
#include "FactoryDefaults.h"
#include "FlowmeterModel.h"
#include "FuzzFiles.h"
#include "ModbusException.h"
#include "RequestDispatcher.h"
#include "RtuFramer.h"
#include "SimulatorOptions.h"

namespace {

const devsim::FlowmeterModel& Prototype()
{
    static const devsim::FlowmeterModel model = [] {
        const devsim::SimulatorOptions options;
        devsim::FlowmeterModel m(devsim::PmMapOfSet(options.set), devsim::DspMapOfSet(options.dspSet),
                                 options.accessSecret);
        devsim::ApplyFactoryDefaults(m, options);
        return m;
    }();
    return model;
}

void Serve(devsim::FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    if (pdu.empty())
        return;
    try {
        const devsim::ServedReply reply = devsim::ServeRequest(model, pdu);
        fuzzing::Require(!reply.pdu.empty());
        if (reply.isException)
            fuzzing::Require(reply.pdu.size() == 2 && reply.pdu[0] == (pdu[0] | 0x80));
        else
            fuzzing::Require(reply.pdu[0] == pdu[0]);
    } catch (const devsim::ModbusException&) {
        ::abort(); // the dispatcher answers refusals itself
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    devsim::FlowmeterModel model = Prototype();
    const std::span<const std::uint8_t> bytes(data, size);

    // The whole input as one request, as a frame of unknown length gives it.
    Serve(model, bytes);

    // The input as a byte stream from the master, framed as the pty does it.
    devsim::RtuFramer framer;
    for (const auto& frame : framer.Feed(bytes))
        if (frame.size() >= 4)
            Serve(model, std::span(frame).subspan(1, frame.size() - 3));
    if (const auto last = framer.OnSilence(); last && last->size() >= 4)
        Serve(model, std::span(*last).subspan(1, last->size() - 3));
    return 0;
}
