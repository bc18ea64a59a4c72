#pragma once
// The clock of the synchronous waits for windows that must keep painting
// while the GUI thread waits for the device: each pause first lets Qt handle
// what is pending except user input, so the window repaints and timers run but
// no click or key reaches a handler in the middle of an operation.
#include "platform/WaitClock.h"

IWaitClock& PaintingWaitClock();
