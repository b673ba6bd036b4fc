/*
 * Tests the common behaviour of a module through a small probe class, and the growth rules of the
 * scratch buffer. The probe's mono and stereo callbacks change samples in different ways, so the
 * output of process shows which one the channel mode selected. Parameter values go through
 * storeParameter and are read back with getParameter, which shows that bad indices are ignored.
 */
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/interfaces/ModuleBase.h"
#include "dsp/interfaces/ScratchBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A module that doubles its input in mono and negates the right channel in stereo, so the path
    taken by `process` is visible in the output. */
class ProbeModule final : public dsp::ModuleModel
{
public:
    explicit ProbeModule (int count)
    {
        // A count of zero leaves the parameter storage unallocated, a state the index test relies
        // on.
        if (count > 0)
            allocateParameters (count);
    }

    void processBlockMono (float* s, int n) override
    {
        for (int i = 0; i < n; ++i)
            s[i] *= 2.0f;
    }
    void processBlockStereo (float*, float* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            r[i] = -r[i];
    }
    void setParameter (int index, float value) override { storeParameter (index, value); }
    void parameterChanged (int) override {}
    float getDefaultParameter (int) const override { return 0.0f; }
    const char* getParameterName (int) const override { return ""; }
    void activate() override {}
};

TEST (ModuleModel, NamesAndStartRate)
{
    ProbeModule module (2);
    EXPECT_EQ (module.getSampleRate(), 44100.0f);
    EXPECT_STREQ (module.getName(), "ModuleModel");
}

TEST (ModuleModel, ParameterIndexIsChecked)
{
    ProbeModule module (3);
    // Valid indices are 0 to 2, so 3 is the first one past the end.
    for (int index : { -1, 3, 1000 })
    {
        module.setParameter (index, 0.7f);
        EXPECT_EQ (module.getParameter (index), 0.0f) << "index " << index;
    }
    // Rejected writes must not have landed in a neighbouring slot either.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (module.getParameter (i), 0.0f);

    module.setParameter (2, 0.25f);
    EXPECT_EQ (module.getParameter (2), 0.25f);

    ProbeModule withoutValues (0);
    withoutValues.setParameter (0, 1.0f);
    EXPECT_EQ (withoutValues.getParameter (0), 0.0f);
}

TEST (ModuleModel, ProcessFollowsChannelMode)
{
    ProbeModule module (0);
    std::vector<float> left { 1.0f, -2.0f, 3.0f }, right { 5.0f, 6.0f, 7.0f };

    module.setChannelMode (1);
    module.process (left.data(), right.data(), 3);
    EXPECT_EQ (left, (std::vector<float> { 2.0f, -4.0f, 6.0f }));
    // Mode 1 processes the left channel and leaves the same result in the right, whose old 5, 6, 7
    // are lost.
    EXPECT_EQ (right, left);

    module.setChannelMode (2);
    module.process (left.data(), right.data(), 3);
    // The right channel enters as 2, -4, 6 from the mono pass and leaves negated.
    EXPECT_EQ (right, (std::vector<float> { -2.0f, 4.0f, -6.0f }));

    const auto l = left, r = right;
    // Modes other than 1 and 2 leave both buffers as they were.
    for (int mode : { 0, 3, -1 })
    {
        module.setChannelMode (mode);
        module.process (left.data(), right.data(), 3);
        EXPECT_EQ (left, l);
        EXPECT_EQ (right, r);
    }
}

TEST (ScratchBuffer, GrowsWhenTheCallerForgetsToReallocate)
{
    dsp::ScratchBuffer buffer;
    buffer.allocate (16, false);
    ASSERT_GE (buffer.capacity(), 16);
    // Marks a sample so that the next allocate can be seen to clear it.
    buffer.data()[3] = 1.0f;

    const float* before = buffer.data();
    buffer.allocate (8, false);
    EXPECT_EQ (buffer.data(), before) << "a smaller request keeps the buffer";
    EXPECT_EQ (buffer.data()[3], 0.0f) << "and clears it";

    buffer.allocate (4096, false);
    EXPECT_GE (buffer.capacity(), 4096);
    buffer.data()[4095] = 1.0f; // within capacity: would overflow if the flag were trusted

    // With the flag set the buffer is resized to exactly the request, so it can also shrink, here
    // from at least 4096 to 32.
    buffer.allocate (32, true);
    EXPECT_EQ (buffer.capacity(), 32);
}
} // namespace
