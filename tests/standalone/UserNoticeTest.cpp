/*
 * Checks how a stored state that the processor refuses reaches the user. Each test writes
 * "filterState" into a settings file of its own and only then builds the window, so that the
 * plugin holder meets that state while it starts. The notice it leaves is fetched with takeNotice
 * and handed to tellUser, which shows it in the editor's alert. The refused state must produce a
 * notice, the readable one must not.
 */
#include "standalone/UserNotice.h"

#include "standalone/StandaloneFilterWindow.h"
#include "tests/standalone/FakeAudioDeviceType.h"
#include "tests/standalone/StandaloneTestSupport.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include <gtest/gtest.h>

using namespace standalone_test;

namespace
{
struct NoticeFixture : public ::testing::Test
{
    // GTEST_SKIP in SetUp also keeps the test body from running, so no window is built without a
    // display.
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display: Xvfb could not be started";
    }

    std::unique_ptr<standalone::StandaloneFilterWindow> makeWindow()
    {
        return std::make_unique<standalone::StandaloneFilterWindow> (
            "Brumvale Vistrel", juce::Colours::black, 650, 650, commands, *settings,
            std::make_unique<FakeAudioDeviceType> (std::make_shared<FakeDeviceControl>()));
    }

    static ui::AlertWidget& alertOf (standalone::StandaloneFilterWindow& window)
    {
        auto* editor = dynamic_cast<ui::BrumvaleVistrelAudioProcessorEditor*> (window.getContentComponent());
        EXPECT_NE (editor, nullptr);
        return editor->widget<ui::AlertWidget> (ui::entry::alert);
    }

    // The order matters: each of the first three members is initialised from the one before it,
    // and destruction runs backwards, so the settings object is gone before its folder is deleted.
    TemporaryFolder temp;
    juce::File settingsFile { temp.folder.getChildFile ("BrumvaleVistrel.settings") };
    std::unique_ptr<juce::PropertiesFile> settings = openSettings (settingsFile);
    juce::ApplicationCommandManager commands;
};
} // namespace

// A stored state the processor refuses: the window tells which file was kept, in the editor's
// alert; a second notice while it is open is added to it.
TEST_F (NoticeFixture, RefusedStateIsToldInTheWindow)
{
    // The replacement keeps the length, 4 + 1 + 2 = 7 bytes like "gateThr", as makeDamagedState
    // requires. The byte d4 opens a two-byte UTF-8 sequence, which "h" cannot continue.
    settings->setValue ("filterState", makeDamagedState ("gateThr", "gate\xd4hr").toBase64Encoding());
    ASSERT_TRUE (settings->save());

    auto window = makeWindow();
    auto& alert = alertOf (*window);
    EXPECT_FALSE (alert.isVisible());

    EXPECT_TRUE (standalone::tellUser (window->getContentComponent(), window->pluginHolder->takeNotice()));
    EXPECT_TRUE (alert.isVisible());
    const auto backup = settingsFile.getSiblingFile ("BrumvaleVistrel.settings.bak").getFullPathName();
    EXPECT_TRUE (alert.getMessage().contains (backup)) << alert.getMessage();

    EXPECT_TRUE (standalone::tellUser (window->getContentComponent(), "second"));
    EXPECT_TRUE (alert.getMessage().contains (backup));
    EXPECT_TRUE (alert.getMessage().endsWith ("second"));

    // Once only: nothing more to tell.
    EXPECT_FALSE (standalone::tellUser (window->getContentComponent(), window->pluginHolder->takeNotice()));
}

// A readable state: nothing to tell.
TEST_F (NoticeFixture, ReadableStateTellsNothing)
{
    settings->setValue ("filterState", makeDistinctProgramsState().toBase64Encoding());
    auto window = makeWindow();
    EXPECT_TRUE (window->pluginHolder->takeNotice().isEmpty());
    EXPECT_FALSE (alertOf (*window).isVisible());
}
