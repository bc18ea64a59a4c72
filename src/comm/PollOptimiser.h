#pragma once
// Merges the register reads of a plan into as few block reads as the gap rule
// allows: two wanted registers with up to nine unwanted ones between them go
// into one read; ten or more unwanted ones in a row split it. A merged read
// never asks for more than one frame carries (125 registers) and never ends
// between the two registers of a two-register parameter of the map. Plans
// with any request other than a read are left as they are, and so is a plan
// whose merged reads would not fit its value words or request slots.
#include "comm/CommunicationPlan.h"
#include "device/ParametersDescription.h"

// GUI thread, idle plan. The merged reads lie in ascending register order from
// value word 0; requestMask, values and stamps are kept.
void OptimizeReadPlan(CommunicationPlan* plan, const TParametersDescription& pmDescription);
