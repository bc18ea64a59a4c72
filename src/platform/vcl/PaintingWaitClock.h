#pragma once
// The clock of the synchronous waits for windows that must keep painting
// while the GUI thread waits for the device: each pause first lets Qt handle
// what is pending except user input, so the window repaints and timers run but
// no click or key reaches a handler in the middle of an operation. The one
// exception is the window that offers the wait's cancel (the connecting
// window): while it is shown, its own clicks and keys are taken, and every
// other window's input is dropped, so that its cancel acts at once.
#include "platform/WaitClock.h"

class QWidget;

IWaitClock& PaintingWaitClock();

// The window whose input the waits take while it is shown; null: none. One at
// a time: a later call replaces it. It may be destroyed before the next call.
void TakeInputDuringWaitsFor(QWidget* window);
