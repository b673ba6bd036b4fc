#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/DisplayGuard.h"

#include <gtest/gtest.h>

namespace
{
/** Components need the message manager; the tests that show windows run under Xvfb. */
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

int main (int argc, char** argv)
{
    test_support::keepToOwnDisplay();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
