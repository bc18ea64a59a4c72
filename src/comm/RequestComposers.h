#pragma once
// The composers that work from names: they look parameters up in the loaded
// register maps and append the requests of ParamComposers.h, singly or as
// block reads of fixed groups. GUI thread only, on an idle plan after
// ResetPlan. Every failure (a name the map lacks, a full plan) throws
// Exception with a text that names the composer; what was appended before
// stays in the plan, but the fixed groups test all their names first.
//
// The worker performs a plan's requests from the last appended to the first:
// callers that write protected parameters append
// CloseAccessToProtectedParameters, the writes, then
// GetAccessToProtectedParameters.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "device/AccessKey.h"
#include "device/FunctionsVersions.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

struct ComposerContext {
    const TParametersDescription* pmDescription = nullptr;  // the processor-module map
    const TParametersDescription* dspDescription = nullptr; // the measuring-module map
    const TParametersStorage* pmStorage = nullptr;          // the serial number for the access key
    const tFunctionsVersions* versions = nullptr;           // the connected boards
    // The selector parameter of a name's adaptable menu (such as "SumAssign1"),
    // empty when the name has none; unset: no name has one.
    std::function<std::string(const std::string&)> adaptableSelectorOf;
    // The secret of the access key; from the settings file, never shown.
    std::string accessKeySecret{kDefaultAccessKeySecret};
};

class RequestComposers {
public:
    // The context's objects must outlive the composers.
    explicit RequestComposers(const ComposerContext& context) : context_(context) {}

    // The read of a named parameter of either map; a processor-module name
    // with an adaptable menu gets its selector's read first.
    void ComposeRequestToReadParam(CommunicationPlan* plan, const TParametersDescription* description,
                                   std::string name) const;
    // The write of a named parameter with the raw value the store holds (0 when none).
    void ComposeRequestToWriteParam(CommunicationPlan* plan, const TParametersStorage* store, std::string name) const;
    // The read of every name the processor-module map defines, then the
    // PollList mask bit; other names are left out; a null list does nothing.
    void ComposeRequestForPollList(CommunicationPlan* plan, const std::vector<std::string>* names) const;
    // One block read of n neighbouring parameters from the named one.
    void ComposeRequestToReadSetOfParams(CommunicationPlan* plan, std::string name, unsigned n) const;
    // Request 0 becomes the read of the whole section; the plan then holds only it.
    void ComposeRequestToReadSection(CommunicationPlan* plan, const TSection& section) const;

    // The error and state registers; callers set the Errors mask bit.
    void ComposeRequestForErrors(CommunicationPlan* plan) const;
    void ComposeRequestForIndicator(CommunicationPlan* plan) const;
    void ComposeRequestForPwlPoints(CommunicationPlan* plan) const;
    void ComposeRequestForTargetPwl(CommunicationPlan* plan) const;
    void ComposeRequestForCarrierPwl(CommunicationPlan* plan) const;
    void ComposeRequestForGfmPoly(CommunicationPlan* plan) const;
    void ComposeRequestToReadPmSwVersion(CommunicationPlan* plan) const;
    void ComposeRequestToReadMmSwVersion(CommunicationPlan* plan) const;
    void ComposeRequestToReadPmBoardIds(CommunicationPlan* plan) const;
    void ComposeRequestToReadMmBoardId(CommunicationPlan* plan) const;

    // The write of the access key derived from the stored serial number
    // ("CUR_SN", read before), and the write of 0 that closes the access.
    void GetAccessToProtectedParameters(CommunicationPlan* plan) const;
    // The key of the serial number the device holds, where the store may
    // hold another (a loaded image).
    void GetAccessToProtectedParameters(CommunicationPlan* plan, std::uint16_t deviceSerial) const;
    void CloseAccessToProtectedParameters(CommunicationPlan* plan) const;

private:
    struct BlockRead {
        const char* name;
        std::uint16_t registers;
    };
    // Tests every name and the room, then appends the reads in order;
    // `missingText` is the error of a missing name and ends with the composer's name.
    void AppendBlockReads(CommunicationPlan* plan, std::initializer_list<BlockRead> reads,
                          const std::string& missingText) const;
    void AppendBlockRead(CommunicationPlan* plan, const tParam& first, std::uint16_t registers,
                         const std::string& function) const;
    const TParametersDescription& Pm() const;

    const ComposerContext& context_;
};
