#pragma once
// What a run's answers are worth once the line carried answers that no
// request drew (see ModbusMaster::UndrawnAnswers): a copy taken for an answer
// puts another request's values in its place, and nothing in the bytes tells
// which. Every value the run took since the line was last known quiet is
// therefore not the device's: each request taken as answered that carries
// values fails with MODBUS_UNDRAWN_ANSWERS, so that its values are shown,
// stored and logged nowhere, as for any failed request, and counts among the
// run's failures (failedCount) as a request given up does. A write keeps its
// result: its echo repeats its own frame, which no other request's answer
// does, so it did run.
#include <cstdint>

#include "comm/CommunicationPlan.h"

// Whether the answer of request `i` carries values into the plan.
bool AnswerCarriesValues(const CommunicationPlan& plan, unsigned i);

// Whether the run was greyed so: a request of it failed with MODBUS_UNDRAWN_ANSWERS.
bool GreyedForUndrawnAnswers(const CommunicationPlan& plan);

// Marks the run's answered requests that carry values and counts them as
// failed; how many.
unsigned MarkUndrawnAnswers(CommunicationPlan& plan);

// The run of one plan, followed step by step by whoever runs it: whether the
// line carried answers no request drew since the run began.
class RunLineWatch {
public:
    // Before each step: a new run takes the master's count as it stands.
    void Step(const CommunicationPlan& plan, std::uint64_t undrawn)
    {
        if (plan.RunNumber() == run_ && started_)
            return;
        started_ = true;
        run_ = plan.RunNumber();
        undrawnAtStart_ = undrawn;
        onLine_ = false;
    }
    // A step of the run went to the line.
    void WentOnLine() { onLine_ = true; }
    bool OnLine() const { return onLine_; }
    bool Undrawn(std::uint64_t undrawn) const { return undrawn != undrawnAtStart_; }

private:
    bool started_ = false;
    bool onLine_ = false;
    std::uint64_t run_ = 0;
    std::uint64_t undrawnAtStart_ = 0;
};
