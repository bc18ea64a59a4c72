#include "platform/vcl/PaintingWaitClock.h"

#include <QCoreApplication>
#include <thread>

namespace {
class PaintingClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return SystemWaitClock().Milliseconds(); }
    void Sleep(std::chrono::milliseconds duration) override
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(duration);
    }
};
} // namespace

IWaitClock& PaintingWaitClock()
{
    static PaintingClock clock;
    return clock;
}
