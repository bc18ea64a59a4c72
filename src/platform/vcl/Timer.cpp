/*
 * Both property setters ignore an unchanged value, while SetOnTimer restarts the count even for
 * the same handler.
 */
#include "platform/vcl/Timer.h"

TTimer::TTimer(QObject* owner, const std::string& name) : QObject(owner)
{
    SetName(name);
    connect(&timer_, &QTimer::timeout, this, [this] { Fire(onTimer_, this); });
}

TTimer::~TTimer() { timer_.stop(); }

void TTimer::SetEnabled(bool enabled)
{
    if (enabled != enabled_) {
        enabled_ = enabled;
        Update();
    }
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds != interval_) {
        interval_ = milliseconds;
        Update();
    }
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    Update();
}

void TTimer::Update()
{
    // Stopping comes first, so an empty handler or an interval of 0 leaves the timer stopped.
    timer_.stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        timer_.start(interval_);
}
