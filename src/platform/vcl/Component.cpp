#include "platform/vcl/Component.h"

#include <QObject>

#include "platform/vcl/ExceptionDialog.h"

std::string TComponent::Name() const { return AsQObject()->objectName().toStdString(); }

void TComponent::SetName(const std::string& name) { AsQObject()->setObjectName(QString::fromStdString(name)); }

void Fire(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    // A handler may replace itself while it runs; the copy keeps it alive.
    TNotifyEvent call = handler;
    RunGuarded([&] { call(sender); });
}
