/*
 * Holds the configured faults and picks at most one per request. The PDU overload tries the
 * register and function faults, then falls through to the plain Next, which uses up the queue or
 * draws at random. A register match returns early and leaves the queue untouched.
 */
#include "FaultInjector.h"

namespace devsim {

void FaultInjector::Queue(const Fault& fault, int requests)
{
    // Next removes a run when its count reaches exactly 0, so a run queued with 0 would step to -1
    // and stay.
    if (requests > 0)
        queued_.push_back({fault, requests});
}

void FaultInjector::SetRandom(const RandomFaults& random)
{
    random_ = random;
    // Filling an empty list here also keeps size() - 1 in Next from wrapping around.
    if (random_.choices.empty())
        random_.choices = {Fault::Silence(), Fault::BadCrc(), Fault::OtherAddress(), Fault::Truncated(),
                           Fault::Exception(4)};
    generator_.seed(random_.seed);
}

// There is one register slot: emplace replaces the fault set before.
void FaultInjector::SetForRegister(std::uint32_t reg, const Fault& fault) { forRegister_.emplace(reg, fault); }

void FaultInjector::SetForFunction(std::uint8_t function, const Fault& fault) { forFunction_[function] = fault; }

void FaultInjector::Clear()
{
    queued_.clear();
    forFunction_.clear();
    random_ = {};
    forRegister_.reset();
}

Fault FaultInjector::Next(std::span<const std::uint8_t> pdu)
{
    if (forRegister_ && pdu.size() >= 5 && pdu[0] == 3) {
        const std::uint32_t first = (static_cast<std::uint32_t>(pdu[1]) << 8) | pdu[2];
        const std::uint32_t count = (static_cast<std::uint32_t>(pdu[3]) << 8) | pdu[4];
        // A read of 2 registers from 10 covers 10 and 11, not 12.
        if (forRegister_->first >= first && forRegister_->first < first + count)
            return forRegister_->second;
    }
    if (queued_.empty() && !pdu.empty())
        if (const auto own = forFunction_.find(pdu[0]); own != forFunction_.end())
            return own->second;
    return Next();
}

Fault FaultInjector::Next()
{
    if (!queued_.empty()) {
        const Fault fault = queued_.front().fault;
        if (--queued_.front().left == 0)
            queued_.pop_front();
        return fault;
    }
    if (random_.probability <= 0.0)
        return {};
    // The draw lies in [0, 1), so probability 1.0 hits each request that gets this far.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(generator_) >= random_.probability)
        return {};
    std::uniform_int_distribution<std::size_t> pick(0, random_.choices.size() - 1);
    return random_.choices[pick(generator_)];
}

} // namespace devsim
