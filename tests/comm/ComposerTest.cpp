// The composers on plans: what each appends, the value words it writes, the
// duplicate rule, the error texts, and the plan's limits.
#include <gtest/gtest.h>

#include "ComposerFixture.h"
#include "comm/ParamComposers.h"
#include "comm/PlanRequestMask.h"
#include "device/AccessKey.h"
#include "lib/Exception.h"

namespace {

// Runs the callable and returns the text of the Exception it throws, or a fixed marker when it
// throws none. Comparing with the marker by EXPECT_NE checks that something was thrown without
// pinning its wording. Exceptions of other types pass through and fail the test.
template <class F>
std::string ErrorOf(F&& compose)
{
    try {
        compose();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace

using ComposerTest = ComposerFixture;

// The plan holds a register once: the second read adds nothing, and neither does the write,
// although the store has a value ready for it. Only the first request, of function 3 with two
// registers, remains.
TEST_F(ComposerTest, FloatReadTakesTwoRegistersOnceAndAWriteOfAReadRegisterIsDropped)
{
    composers.ComposeRequestToReadParam(&plan, &pm, "MassFlow");
    composers.ComposeRequestToReadParam(&plan, &pm, "MassFlow");
    pmStore.SetFloatValue("MassFlow", 1.5f);
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "MassFlow");
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, 300, 2, 0}}));
    // The entry after the last request holds the next free value word, here 2 because the float
    // took words 0 and 1.
    EXPECT_EQ(plan.valueIndex[1], 2);
}

TEST_F(ComposerTest, AdaptableMenuSelectorIsReadFirstUnlessAlreadyInThePlan)
{
    // An empty string stands for a parameter without a selector; Sum1 is the one name that gets
    // one here.
    context.adaptableSelectorOf = [](const std::string& name) {
        return name == "Sum1" ? std::string("SumAssign1") : std::string();
    };
    ASSERT_TRUE(pm.IsParamDefined("Sum1"));
    composers.ComposeRequestToReadParam(&plan, &pm, "Sum1");
    const unsigned selector = Pm("SumAssign1").address;
    const unsigned sum = Pm("Sum1").address;
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, selector, 1, 0}, {3, sum, 2, 0}}));

    // Second case: the selector is already planned by its own read, so reading Sum1 adds just the
    // sum and the result is the same two requests.
    ResetPlan(&plan);
    composers.ComposeRequestToReadParam(&plan, &pm, "SumAssign1");
    composers.ComposeRequestToReadParam(&plan, &pm, "Sum1");
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, selector, 1, 0}, {3, sum, 2, 0}}));
}

TEST_F(ComposerTest, DspReadCarriesNumberTypeAndLength)
{
    const tParam& r0 = Dsp("R0");
    ASSERT_EQ(r0.type, DSP_TYPE_FLOAT);
    ASSERT_EQ(r0.length, 4u);
    composers.ComposeRequestToReadParam(&plan, &dsp, "R0");
    // For DSP requests count is the number of reply bytes, the value's length plus 4, and aux the
    // number of data bytes sent. A read sends just the two bytes of number and type.
    EXPECT_EQ(Requests(), (std::vector<Request>{{172, 10, 8, 2}}));
    // The high byte is the parameter number; the low byte joins the type bits with the length, so
    // the 4 in 0xC4 is the length of R0.
    EXPECT_EQ(plan.values[0], (r0.address << 8) | 0xC4);
    // A read reserves one word per reply byte, 8 here, although the request itself fills a single
    // word.
    EXPECT_EQ(plan.valueIndex[1], 8);
}

TEST_F(ComposerTest, DspWriteOfThreeBytesKeepsRoomForItsEchoedReply)
{
    ComposeRequestToWriteDspParam(&plan, 2, 65539, DSP_TYPE_DOTTED, 3);
    // Three value bytes give 3 + 4 = 7 reply bytes and 2 + 3 = 5 bytes sent.
    EXPECT_EQ(Requests(), (std::vector<Request>{{172, 11, 7, 5}}));
    EXPECT_EQ(plan.values[0], 0x0203);
    // 65539 is 0x00010003, and its low word goes first: 0x0003, then 0x0001.
    EXPECT_EQ(plan.values[1], 0x0003);
    EXPECT_EQ(plan.values[2], 0x0001);
    // The 7 reply bytes take 4 words: a following request's words stay its own.
    EXPECT_EQ(plan.valueIndex[1], 4);
}

TEST_F(ComposerTest, DspWriteByNameTakesTheStoresValue)
{
    dspStore.SetUShortValue("SnBoard", 0x1234);
    composers.ComposeRequestToWriteParam(&plan, &dspStore, "SnBoard");
    // Two value bytes: 2 + 4 = 6 in the reply and 2 + 2 = 4 sent.
    EXPECT_EQ(Requests(), (std::vector<Request>{{172, 11, 6, 4}}));
    EXPECT_EQ(plan.values[0], (Dsp("SnBoard").address << 8) | DSP_TYPE_UINT16 | 2);
    EXPECT_EQ(plan.values[1], 0x1234);
}

TEST_F(ComposerTest, PmWritesKeepTheLowWordFirstAndAMissingValueWritesZero)
{
    pmStore.SetIntValue("UpTime", 65539);
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "UpTime");
    // DevAddr was never put into the store. Its write is still composed, with the value 0, so a
    // caller has to fill the store before composing a write.
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "DevAddr");
    EXPECT_EQ(Requests(), (std::vector<Request>{{16, Pm("UpTime").address, 2, 0}, {16, 430, 1, 0}}));
    // 65539 = 1 * 65536 + 3, hence 3 in the first word and 1 in the second.
    EXPECT_EQ(plan.values[0], 0x0003);
    EXPECT_EQ(plan.values[1], 0x0001);
    EXPECT_EQ(plan.values[2], 0);
}

TEST_F(ComposerTest, ErrorsReadTheSwitchStateTheDeviceHas)
{
    struct Case {
        unsigned set;
        std::uint16_t pmBoard, mmBoard;
        const char* switches;
    };
    // Set 10 reads SwitchesState. In set 1 the choice hangs on both boards: Bf_SwitchesState needs
    // the pair 6220 and 6230, and changing either one alone switches to CodeInternalAdc.
    for (const Case& c : {Case{10, 6220, 6230, "SwitchesState"}, Case{1, 6220, 6230, "Bf_SwitchesState"},
                          Case{1, 6220, 6231, "CodeInternalAdc"}, Case{1, 7150, 6230, "CodeInternalAdc"}}) {
        pm.LoadDescription(c.set);
        versions.SetBoardIds(c.pmBoard, 0, c.mmBoard);
        // Without the reset, the single registers of the previous case would count as duplicates
        // and be left out of this one.
        ResetPlan(&plan);
        composers.ComposeRequestForErrors(&plan);
        EXPECT_EQ(Requests(), (std::vector<Request>{{3, 1500, 9, 0},
                                                    {3, 233, 1, 0},
                                                    {3, 234, 1, 0},
                                                    {3, 200, 1, 0},
                                                    {3, Pm(c.switches).address, 1, 0}}))
            << c.switches;
        EXPECT_EQ(plan.requestMask, 0);
    }
}

TEST_F(ComposerTest, ErrorsComposedTwiceRepeatOnlyTheBlock)
{
    composers.ComposeRequestForErrors(&plan);
    composers.ComposeRequestForErrors(&plan);
    // The first call appends five requests. The second repeats the nine-register block, which is
    // not checked for duplicates, while its four single reads are dropped: 5 + 1 = 6.
    ASSERT_EQ(plan.requestCount, 6);
    EXPECT_EQ(Requests().back(), (Request{3, 1500, 9, 0}));
}

TEST_F(ComposerTest, PollList)
{
    // A null list leaves the plan untouched, mask included, while the empty list further down
    // still marks the plan as a poll cycle with nothing to read.
    composers.ComposeRequestForPollList(&plan, nullptr);
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_EQ(plan.requestMask, 0);

    const std::vector<std::string> none;
    composers.ComposeRequestForPollList(&plan, &none);
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_EQ(plan.requestMask, PollList);

    // Names the map lacks, the empty one included, are left out of the cycle.
    ResetPlan(&plan);
    const std::vector<std::string> names{"DevAddr", "NoSuchName", "", "Pressure"};
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForPollList(&plan, &names); }), "(nothing thrown)");
    // The known names keep their order and the unknown ones leave no gap; Pressure takes two
    // registers.
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, 430, 1, 0}, {3, Pm("Pressure").address, 2, 0}}));
    EXPECT_EQ(plan.requestMask, PollList);
}

TEST_F(ComposerTest, SetOfParamsSumsTheRegisterSizes)
{
    composers.ComposeRequestToReadSetOfParams(&plan, "MassFlow", 13);
    composers.ComposeRequestToReadSetOfParams(&plan, "DevAddr", 3);
    // The count passed in is of parameters, the one in the request of registers: the 13 from
    // MassFlow on take 20, the 3 from DevAddr on take one each.
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, 300, 20, 0}, {3, 430, 3, 0}}));
    // 20 + 3 = 23 words are in use, so the next request's values would start at word 23.
    EXPECT_EQ(plan.valueIndex[2], 23);
}

TEST_F(ComposerTest, SetOfParamsRefusesWhatOneReadCannotCarry)
{
    // Starting at the map's last parameter, a set of two would run past its end.
    const std::string last = pm.GetLastParam()->name;
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToReadSetOfParams(&plan, "Nope", 2); }),
              "Parameters Nope is not determined; Function ComposeRequestToReadSetOfParams;");
    EXPECT_NE(ErrorOf([&] { composers.ComposeRequestToReadSetOfParams(&plan, last, 2); }), "(nothing thrown)");
    EXPECT_NE(ErrorOf([&] { composers.ComposeRequestToReadSetOfParams(&plan, "MassFlow", 0); }), "(nothing thrown)");
    // 200 parameters need at least 200 registers, more than the 125 that one Modbus read may
    // carry.
    EXPECT_NE(ErrorOf([&] { composers.ComposeRequestToReadSetOfParams(&plan, "MassFlow", 200); }),
              "(nothing thrown)");
    // Each refusal comes before anything is appended, so the plan stays usable after the
    // exception.
    EXPECT_EQ(plan.requestCount, 0);
}

TEST_F(ComposerTest, NamesAreLookedUpBeforeTheDescriptionIsToldApart)
{
    // Of the same class as the context's DSP description but a different object. R0 is found in it
    // and still refused, which shows that descriptions are told apart by object and not by class.
    TDspParametersDescription other;
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToReadParam(&plan, &other, "MassFlow"); }),
              "Parameter 'MassFlow' is not determined! Function ComposeRequestToReadParam()");
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToReadParam(&plan, &other, "R0"); }),
              "Unknown parameters description! Function ComposeRequestToReadParam()");
    TParametersStorage foreign{&other};
    // The read and write texts differ in punctuation, an exclamation mark against a semicolon, and
    // are compared exactly.
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToWriteParam(&plan, &foreign, "MassFlow"); }),
              "Parameter 'MassFlow' is not determined; Function ComposeRequestToWriteParam()");
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToWriteParam(&plan, &foreign, "R0"); }),
              "Unknown parameters description! Function ComposeRequestToWriteParam()");
    EXPECT_EQ(plan.requestCount, 0);
}

TEST_F(ComposerTest, SectionReadsOfEverySetCoverTheirLastFloatWholeInOneFrame)
{
    for (unsigned set = 1; set <= 10; ++set) {
        pm.LoadDescription(set);
        for (std::size_t s = 0; s < pm.GetSectionsCount(); ++s) {
            const TSection& section = *pm.GetSection(s);
            // A section knows its last parameter by address alone; the lookup supplies the type,
            // which decides whether one more register belongs to it.
            const tParam* last = pm.GetParamByAddress(section.lastAddress);
            ASSERT_NE(last, nullptr);
            ResetPlan(&plan);
            composers.ComposeRequestToReadSection(&plan, section);
            ASSERT_EQ(plan.requestCount, 1);
            EXPECT_EQ(plan.address[0], section.firstAddress);
            // The last register read must be the second half of a two-register value. With a
            // section from 100 to a float at 110, the count has to be 12: 100 + 12 - 1 = 111.
            EXPECT_EQ(plan.address[0] + plan.count[0] - 1,
                      section.lastAddress + (IsTwoRegisterType(last->type) ? 1 : 0))
                << section.header.name;
            // One Modbus read returns at most 125 registers, so a section that grows beyond this
            // could no longer be read by a single request.
            EXPECT_LE(plan.count[0], 125);
        }
    }
}

TEST_F(ComposerTest, FixedGroupsAppendTheirBlocksInOrder)
{
    struct Case {
        // The fixed groups share one signature, so a table of member pointers can drive them all
        // through the same checks.
        void (RequestComposers::*compose)(CommunicationPlan*) const;
        std::vector<Request> requests;
        std::uint16_t mask;
    };
    // Addresses are literal or looked up by name in set 10, which the fixture loads. Among these
    // groups the indicator alone sets a mask bit; the others expect 0.
    const Case cases[] = {
        {&RequestComposers::ComposeRequestForIndicator,
         {{3, 300, 20, 0},
          {3, Pm("SumAssign1").address, 9, 0},
          {3, Pm("SumAssign2").address, 9, 0},
          {3, Pm("SumAssign3").address, 9, 0},
          {3, Pm("SumAssign4").address, 9, 0},
          {3, Pm("Delay").address, 4, 0}},
         Indicator},
        {&RequestComposers::ComposeRequestForPwlPoints, {{3, 1300, 1, 0}, {3, 100, 33, 0}}, 0},
        {&RequestComposers::ComposeRequestForTargetPwl, {{3, 1601, 96, 0}}, 0},
        {&RequestComposers::ComposeRequestForCarrierPwl, {{3, Pm("CF_ApproximationMethod").address, 96, 0}}, 0},
        {&RequestComposers::ComposeRequestForGfmPoly, {{3, 2200, 65, 0}}, 0},
        {&RequestComposers::ComposeRequestToReadPmSwVersion, {{3, 400, 6, 0}, {3, 38, 1, 0}}, 0},
        {&RequestComposers::ComposeRequestToReadMmSwVersion, {{3, 211, 3, 0}}, 0},
        {&RequestComposers::ComposeRequestToReadPmBoardIds, {{3, 268, 2, 0}}, 0},
        {&RequestComposers::ComposeRequestToReadMmBoardId, {{3, 270, 1, 0}}, 0},
    };
    for (const Case& c : cases) {
        // Clears the requests and the mask of the previous group, since both are compared as a
        // whole below.
        ResetPlan(&plan);
        (composers.*c.compose)(&plan);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(plan.requestMask, c.mask);
    }
}

TEST_F(ComposerTest, FixedGroupWithAMissingNameAppendsNothing)
{
    pm.LoadDescription(8); // no GFM polynomials before set 9
    // Makes sure the map really lacks the name; otherwise the missing exception would be blamed on
    // the composer.
    ASSERT_FALSE(pm.IsParamDefined("GFM_CompensationEnabled"));
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForGfmPoly(&plan); }),
              "Parameter is not determined; Function ComposeRequestForGfmPoly()");
    // The name is looked up before the plan is touched, so a failed group leaves neither a request
    // nor a mask bit.
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_EQ(plan.requestMask, 0);
}

TEST_F(ComposerTest, PlanLimitsRefuseARequestThatWouldNotFit)
{
    // Value words: ten 96-register blocks fill 960 of the 1024.
    for (int k = 0; k < 10; ++k)
        composers.ComposeRequestForTargetPwl(&plan);
    // An eleventh block would need 960 + 96 = 1056 words. The ten before it were all kept although
    // they are identical, as these blocks are not checked for duplicates.
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForTargetPwl(&plan); }),
              "Request plan is full! Function ComposeRequestForTargetPwl()");
    composers.ComposeRequestForIndicator(&plan); // 60 words: 1020
    // Only 4 words are left. The last block of the group, four registers long, would fit by
    // itself, but the group needs 60.
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForIndicator(&plan); }),
              "Request plan is full! Function ComposeRequestForIndicator()");
    // Ten blocks plus the six requests of one indicator group.
    EXPECT_EQ(plan.requestCount, 16); // a group is appended whole or not at all
    EXPECT_EQ(plan.valueIndex[16], 1020);

    // Request slots: the entry after the last request holds the next free word.
    ResetPlan(&plan);
    // Different addresses keep the duplicate rule out of play, and one word per request leaves
    // most of the value words free, so the slots run out first.
    for (std::uint16_t r = 0; r < 255; ++r)
        ComposeRequestToReadPmParam(&plan, r, PM_TYPE_UINT16);
    // Address 1000 is not in the plan yet, so the refusal comes from the full plan and not from
    // the duplicate rule.
    EXPECT_EQ(ErrorOf([&] { ComposeRequestToReadPmParam(&plan, 1000, PM_TYPE_UINT16); }),
              "Request plan is full! Function ComposeRequestToReadPmParam()");
    EXPECT_EQ(plan.requestCount, 255);
    EXPECT_EQ(plan.valueIndex[255], 255);
}

TEST_F(ComposerTest, DspRepliesStayInsideTheValueWords)
{
    // Reads reserve a word per reply byte; the last one that fits ends at word 1024.
    while (static_cast<std::size_t>(plan.valueIndex[plan.requestCount]) + 8 <= kPlanValues)
        ComposeRequestToReadDspParam(&plan, 2, DSP_TYPE_FLOAT, 4);
    // At 8 words a read, 128 reads fill the plan exactly, well below the 255 request slots.
    // Reading the same parameter each time works because this function appends without looking for
    // duplicates; with such a check the loop would not end.
    EXPECT_EQ(plan.valueIndex[plan.requestCount], 1024);
    // With no word free, even the smallest write is refused, and so is the request for ADC codes.
    EXPECT_THROW(ComposeRequestToWriteDspParam(&plan, 2, 0, DSP_TYPE_UINT8, 1), Exception);
    EXPECT_THROW(ComposeRequestForAdcCodes(&plan), Exception);
}

TEST_F(ComposerTest, AccessBracketWritesTheKeyOfTheStoredSerialNumberAndZero)
{
    pmStore.SetUShortValue("CUR_SN", 0x1234);
    context.accessKeySecret = "site secret";
    // Closing is composed first because the plan is worked off from its last request, so the key
    // in request 1 goes out before the zero in request 0.
    composers.CloseAccessToProtectedParameters(&plan);
    composers.GetAccessToProtectedParameters(&plan);
    // Both writes go to register 201, yet the second is kept: dropping it as a duplicate would
    // leave the bracket without its opening.
    EXPECT_EQ(Requests(), (std::vector<Request>{{16, 201, 1, 0}, {16, 201, 1, 0}}));
    EXPECT_EQ(plan.values[0], 0);
    EXPECT_EQ(plan.values[1], AccessKeyFromSerial(0x1234, "site secret"));
    // Shows that the secret of the context enters the key and the default one is not used in its
    // place.
    EXPECT_NE(plan.values[1], AccessKeyFromSerial(0x1234, kDefaultAccessKeySecret));
    EXPECT_EQ(pmStore.GetNames(), std::vector<std::string>{"CUR_SN"}); // the key is in no store
}

// Stands outside the fixture because that loads full register maps, while here every name lookup
// has to fail.
TEST(ComposerAccessBracket, MissingParametersNameTheComposer)
{
    class EmptyDescription : public TParametersDescription {
    public:
        // Loads nothing, so the description stays without parameters.
        void LoadDescription(unsigned) override {}
    } empty;
    ComposerContext context;
    // The rest of the context keeps its defaults, so each composer has to report the missing
    // parameter before it needs a store or the versions.
    context.pmDescription = &empty;
    const RequestComposers composers{context};
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    // The texts differ slightly between composers, in punctuation and in singular or plural, and
    // each ends with the composer's name, so a message leads to the function that threw it.
    EXPECT_EQ(ErrorOf([&] { composers.GetAccessToProtectedParameters(&plan); }),
              "Parameter is not determined! Function GetAccessToProtectedParameters()");
    EXPECT_EQ(ErrorOf([&] { composers.CloseAccessToProtectedParameters(&plan); }),
              "Parameter is not determined! Function CloseAccessToProtectedParameters()");
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForErrors(&plan); }),
              "Parameter is not determined; Function ComposeRequestForErrors()");
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestForIndicator(&plan); }),
              "Parameter is not determined; Function ComposeRequestForIndicator()");
    EXPECT_EQ(ErrorOf([&] { composers.ComposeRequestToReadPmSwVersion(&plan); }),
              "Parameters is not determined; Function ComposeRequestToReadPmSwVersion");
    EXPECT_EQ(plan.requestCount, 0);
}
