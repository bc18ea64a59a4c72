#pragma once
// Moving the answered registers of one read request of a finished plan into
// the processor-module value store, by the register map and the words' time
// stamps: a value enters only when an answer newer than the stored one
// carries it, so an unanswered register (stamp 0) or an older answer never
// overwrites what the store holds.
class CommunicationPlan;
class TParametersDescription;
class TParametersStorage;

// Request `i` must be a register read of an idle plan. A two-register value
// (float or 32-bit integer, low word first) is taken only when its second
// word lies inside the request and inside the plan's value words; otherwise
// nothing of it is stored.
void StorePlanReads(const CommunicationPlan& plan, unsigned i, const TParametersDescription& description,
                    TParametersStorage& store);
