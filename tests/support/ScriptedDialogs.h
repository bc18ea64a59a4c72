#pragma once
// The scripted dialog service a test program runs with (TestMain.cpp installs
// it): the answers a test queues and the messages it reads back. Another kind
// of service installed meanwhile throws std::bad_cast rather than being taken
// for it.
#include "platform/DialogService.h"

inline ScriptedDialogService& ScriptedDialogs() { return dynamic_cast<ScriptedDialogService&>(Dialogs()); }
