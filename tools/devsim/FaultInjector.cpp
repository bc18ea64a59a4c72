#include "FaultInjector.h"

namespace devsim {

void FaultInjector::Queue(const Fault& fault, int requests)
{
    for (int i = 0; i < requests; ++i)
        queued_.push_back(fault);
}

void FaultInjector::SetRandom(const RandomFaults& random)
{
    random_ = random;
    if (random_.choices.empty())
        random_.choices = {Fault::Silence(), Fault::BadCrc(), Fault::OtherAddress(), Fault::Truncated(),
                           Fault::Exception(4)};
    generator_.seed(random_.seed);
}

void FaultInjector::Clear()
{
    queued_.clear();
    random_ = {};
}

Fault FaultInjector::Next()
{
    if (!queued_.empty()) {
        const Fault fault = queued_.front();
        queued_.pop_front();
        return fault;
    }
    if (random_.probability <= 0.0)
        return {};
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (chance(generator_) >= random_.probability)
        return {};
    std::uniform_int_distribution<std::size_t> pick(0, random_.choices.size() - 1);
    return random_.choices[pick(generator_)];
}

} // namespace devsim
