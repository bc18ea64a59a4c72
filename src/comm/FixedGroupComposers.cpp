// The block reads of the fixed register groups: each a table of the named
// parameters the reads start at and the registers they take.
#include "comm/PlanAppend.h"
#include "comm/PlanRequestMask.h"
#include "comm/RequestComposers.h"
#include "lib/Exception.h"

// Works in two passes. The first resolves each name and adds up the registers, the second appends
// one block read per entry in the order given. A name that is not found or a plan without room
// throws before the first append, so the plan is then unchanged. missingText must contain
// "Function " followed by the composer's name, because the name used in the other texts is cut out
// of it.
void RequestComposers::AppendBlockReads(CommunicationPlan* plan, std::initializer_list<BlockRead> reads,
                                        const std::string& missingText) const
{
    // The composer's name, for the texts of the appends.
    std::string function = missingText.substr(missingText.find("Function ") + 9);
    // Some callers end the text with "()" and some do not. Dropping the pair here keeps the
    // "Request plan is full!" text from showing it twice.
    if (function.ends_with("()"))
        function.resize(function.size() - 2);
    // Holds the parameters in the order of reads, so the second pass needs no further lookup.
    std::vector<const tParam*> firsts;
    unsigned words = 0;
    for (const BlockRead& read : reads) {
        const tParam* param = Pm().GetParamByName(read.name);
        if (param == nullptr)
            throw Exception(missingText);
        firsts.push_back(param);
        words += read.registers;
    }
    // All or nothing: a group is never left half in the plan.
    if (!PlanHasRoomFor(plan, static_cast<unsigned>(reads.size()), words))
        throw Exception("Request plan is full! Function " + function + "()");
    // Steps through firsts in parallel with reads; both have the same length, as a missing name
    // has already thrown.
    auto first = firsts.begin();
    for (const BlockRead& read : reads)
        AppendBlockRead(plan, **first++, read.registers, function);
}

void RequestComposers::ComposeRequestForIndicator(CommunicationPlan* plan) const
{
    // Six requests taking 20 + 4 * 9 + 4 = 60 value words, which must all fit at once.
    AppendBlockReads(plan,
                     {{"MassFlow", 20},
                      {"SumAssign1", 9},
                      {"SumAssign2", 9},
                      {"SumAssign3", 9},
                      {"SumAssign4", 9},
                      {"Delay", 4}},
                     "Parameter is not determined; Function ComposeRequestForIndicator()");
    // Set only after the appends: when they throw, the mask does not claim a group that is not in
    // the plan.
    plan->requestMask |= Indicator;
}

void RequestComposers::ComposeRequestForPwlPoints(CommunicationPlan* plan) const
{
    // Two requests, 1 + 33 = 34 words.
    AppendBlockReads(plan, {{"CUR_SN", 1}, {"Count_LinearInterpolation", 33}},
                     "Parameter is not determined; Function ComposeRequestForPwlPoints()");
}

void RequestComposers::ComposeRequestForTargetPwl(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"TF_ApproximationMethod", 96}},
                     "Parameter is not determined; Function ComposeRequestForTargetPwl()");
}

void RequestComposers::ComposeRequestForCarrierPwl(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"CF_ApproximationMethod", 96}},
                     "Parameter is not determined; Function ComposeRequestForCarrierPwl()");
}

void RequestComposers::ComposeRequestForGfmPoly(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"GFM_CompensationEnabled", 65}},
                     "Parameter is not determined; Function ComposeRequestForGfmPoly()");
}

void RequestComposers::ComposeRequestToReadPmSwVersion(CommunicationPlan* plan) const
{
    // The text has no "()" here; AppendBlockReads takes the name either way.
    AppendBlockReads(plan, {{"HardWareVersion", 6}, {"SoftPlus", 1}},
                     "Parameters is not determined; Function ComposeRequestToReadPmSwVersion");
}

void RequestComposers::ComposeRequestToReadMmSwVersion(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"Bf_HardRev", 3}}, "Parameters is not determined; Function ComposeRequestToReadMmSwVersion");
}

void RequestComposers::ComposeRequestToReadPmBoardIds(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"TargetBoardId", 2}}, "Parameters is not determined; Function ComposeRequestToReadPmBoardIds");
}

void RequestComposers::ComposeRequestToReadMmBoardId(CommunicationPlan* plan) const
{
    AppendBlockReads(plan, {{"MmBoardId", 1}}, "Parameters is not determined; Function ComposeRequestToReadMmBoardId");
}
