#pragma once
// Turning the results of a finished plan into what the program uses: values
// into a value store with their time stamps, confirmations into the journal,
// ADC codes into the main form's grid. Main thread, idle plan.
#include <cstdint>

#include "comm/CommunicationPlan.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

// The plan whose answers go only through its completion handler: the stores
// are not filled from it here. Set once at start-up; null: none.
void SetPollPlan(const CommunicationPlan* pollPlan);

// Takes apart the reply of DSP request i: a read parameter's value into the
// store (its time stamp unchanged), a write's confirmation into the journal,
// the ADC codes into AdcCodes and the grid. Throws Exception for an answered
// parameter number the store's description lacks or a value over 4 bytes;
// nothing is stored then.
void ProcessDsp(const CommunicationPlan* plan, TParametersStorage* store, unsigned i);

// ProcessDsp for every answered DSP request of the plan, in request order. A
// reply that cannot be taken apart is journalled as an error and the rest go
// on: nothing is thrown, so supervising timers may call it.
void ProcessDspReplies(const CommunicationPlan* plan, TParametersStorage* store);

// Copies the registers of request 0 into the store, each parameter with the
// stamp of its first word, and clears busy. Returns 0, the failed request's
// result, or 16 for a plan without requests. On the poll plan: 0, nothing done.
std::uint8_t StoreReadResults(CommunicationPlan* plan, TParametersStorage* store);

// Journals every request's outcome (an error line per failed request the run
// reached, an information line per written register) and returns the
// failures, unreached requests included. Throws
// Exception for a register the processor-module map does not describe.
unsigned PostProcessing(const CommunicationPlan* plan, const TParametersDescription& pmDescription);
