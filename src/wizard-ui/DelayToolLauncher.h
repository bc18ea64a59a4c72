#pragma once
// The way into the delay-on-amplitude tool from the main window's button.
#include "wizard-ui/MmWizardLauncher.h"

// Off line the host offers to connect instead. On line the main window's
// timers stop, the device's serial number is read, the protected sensor
// parameters are opened and the measuring module's amplitude set point is
// kept; a failure of these is told and journalled, and the tool does not
// open. After the tool the set point is written back and read again to check
// it, the protected access is closed (also when a step before failed), and
// the timers run again as they were. True when the tool was shown.
bool OpenDelayOnAmpDepGetter(IDeviceCommunicator* communicator, const MmWizardHost& host);
