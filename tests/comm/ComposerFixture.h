#pragma once
// The built-in register maps, a value store and a plan for tests of the
// composers, the merge and the reply processing; and a capture of the
// program journal's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "device/DspParametersDescription.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "lib/Journal.h"

// Lines written to the program journal while the capture lives.
class JournalCapture : public IJournalSink {
public:
    JournalCapture()
    {
        Journal().SetSink(this);
        Journal().SetLevel(2);
    }
    ~JournalCapture() override
    {
        Journal().SetSink(nullptr);
        Journal().SetLevel(0);
    }
    void ShowLine(const std::string& line) override { lines.push_back(line); }
    // The lines without their time ("hh:nn:ss --> ").
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : lines)
            texts.push_back(line.substr(line.find("--> ") + 4));
        return texts;
    }
    std::vector<std::string> lines;
};

// Puts data byte b of request i's DSP reply into the value words, low byte
// first, as the worker does.
inline void PutReplyByte(CommunicationPlan& plan, unsigned i, unsigned b, std::uint8_t value)
{
    std::uint16_t& word = plan.values[plan.valueIndex[i] + b / 2];
    word = b % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                      : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
}

class ComposerFixture : public ::testing::Test {
protected:
    // Processor-module set 10 and DSP set 7 unless a test loads others.
    ComposerFixture()
    {
        pm.LoadDescription(10);
        dsp.LoadDescription(7);
        context.pmDescription = &pm;
        context.dspDescription = &dsp;
        context.pmStorage = &pmStore;
        context.versions = &versions;
    }

    const tParam& Pm(const std::string& name) const
    {
        const tParam* param = pm.GetParamByName(name);
        EXPECT_NE(param, nullptr) << name;
        return *param;
    }
    const tParam& Dsp(const std::string& name) const
    {
        const tParam* param = dsp.GetParamByName(name);
        EXPECT_NE(param, nullptr) << name;
        return *param;
    }

    struct Request {
        unsigned command, address, count, aux;
        friend bool operator==(const Request&, const Request&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Request& r)
        {
            return os << "{" << r.command << ", " << r.address << ", " << r.count << ", " << r.aux << "}";
        }
    };
    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        for (unsigned i = 0; i < plan.requestCount; ++i)
            requests.push_back({plan.command[i], plan.address[i], plan.count[i], plan.aux[i]});
        return requests;
    }

    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    TParametersStorage pmStore{&pm};
    TParametersStorage dspStore{&dsp};
    tFunctionsVersions versions;
    ComposerContext context;
    RequestComposers composers{context};
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
};
