#pragma once
// The VCL timer over QTimer: it runs while Enabled, Interval > 0 and OnTimer is
// set, as the VCL's does. A new timer is enabled with an interval of 1000 ms,
// the VCL's defaults; forms that start with a stopped timer say so.
// Changing Interval or Enabled restarts the count.
#include <QObject>
#include <QTimer>

#include "platform/vcl/Component.h"

class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(QObject* owner, const std::string& name = {});
    ~TTimer() override;
    QObject* AsQObject() override { return this; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    void SetOnTimer(TNotifyEvent handler);
    // The count runs now (for tests and for code that asks).
    bool Running() const { return timer_.isActive(); }

private:
    void Update();
    QTimer timer_;
    TNotifyEvent onTimer_;
    bool enabled_ = true;
    int interval_ = 1000;
};
