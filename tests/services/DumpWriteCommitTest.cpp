// What the value stores take after a dump's write run: the written values only.
#include <gtest/gtest.h>

#include "device/AccessKey.h"
#include "device/DspParametersDescription.h"
#include "device/TavrinParametersDescription.h"
#include "services/DumpWriteCommit.h"

namespace {

TEST(DumpWriteCommit, RegistersTakeTheWritableValuesButNeverTheAccessKey)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    // The image is filled with 7 while the store starts at zero, so each value in the store tells
    // whether it was taken over.
    TParametersStorage image{&pm}, store{&pm};
    for (const tParam& p : pm)
        image.SetValue(p.name, 7);
    CommitWrittenRegisters(image, store, 1);
    unsigned taken = 0, kept = 0;
    for (const tParam& p : pm) {
        // The access key is left out by name, whatever its writability at this level.
        const bool written = IsParamWritable(p, 1) && std::string_view(p.name) != kAccessKeyParam;
        EXPECT_EQ(store.GetValue(p.name).AsUInt(), written ? 7u : 0u) << p.name;
        (written ? taken : kept)++;
    }
    EXPECT_GT(taken, 0u);
    // The key alone accounts for one kept value, so only a count above 1 proves that parameters
    // not writable at level 1 were held back too.
    EXPECT_GT(kept, 1u) << "read-only values of the image stay out";
    EXPECT_EQ(store.GetValue(kAccessKeyParam).AsUInt(), 0u);
}

TEST(DumpWriteCommit, DspTakesTheFirstParameterAndThoseWritableAtTheLevel)
{
    TDspParametersDescription dsp;
    dsp.LoadDescription(7);
    TParametersStorage image{&dsp};
    for (const tParam& p : dsp)
        image.SetValue(p.name, 5);
    for (int level : {1, 3}) {
        // A new store for each level, so that values taken at level 1 cannot satisfy the checks
        // for level 3.
        TParametersStorage store{&dsp};
        CommitWrittenDspParams(image, store, level);
        const tParam* first = dsp.GetFirstSlot();
        EXPECT_EQ(store.GetValue(first->name).AsUInt(), 5u) << "the first one is written at any level";
        // The walk starts behind the first parameter, which is checked separately above because it
        // is taken without regard to the level.
        for (const tParam* p = dsp.GetNextWritableParam(level, first->name); p != nullptr;
             p = dsp.GetNextWritableParam(level, p->name))
            EXPECT_EQ(store.GetValue(p->name).AsUInt(), 5u) << p->name;
    }
}

} // namespace
