/*
 * Starts the whole application once for each row of a table and checks what the editor's alert
 * shows right afterwards. A row's function first puts the settings file into some condition, such
 * as readable, refused, or replaced by a folder. The environment variables are redirected before
 * that, and the file is prepared at the path they lead to, so the order has to stay: environment,
 * file, application, checks, shutdown.
 */
#include "standalone/BrumvaleVistrelApplication.h"

#include "tests/standalone/StandaloneTestSupport.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace standalone_test;

namespace
{
/** Sets environment variables for the scope; the old values come back afterwards. */
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment (const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name.c_str());
            // Copied into a string at once, because the setenv below may invalidate what getenv
            // returned. nullopt records that the variable did not exist, which is not the same as
            // one set to empty text.
            saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
            setenv (name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
        {
            // A variable that was absent before is removed again; setting it to empty text would
            // leave it visible to later tests.
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

struct NoticeCase
{
    const char* name;
    void (*prepare) (const juce::File& settingsFile);
    const char* toldText; // with "%f" for the settings file's path; null: nothing told
};

// The file is complete on disk when this returns, so the application that starts next finds the
// state in it.
void writeState (const juce::File& file, const juce::MemoryBlock& state)
{
    auto settings = openSettings (file);
    settings->setValue ("filterState", state.toBase64Encoding());
    settings->save();
}

// The expected texts are fragments, since the test looks for them with contains. Line breaks count
// too: the damaged state's message breaks the line between "as" and the path.
const NoticeCase noticeCases[] = {
    { "ReadableSettings", [] (const juce::File& f) { writeState (f, makeDistinctProgramsState()); }, nullptr },
    { "HostileSettingsFile",
      [] (const juce::File& f) { f.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\"><?x y?>t</VALUE></PROPERTIES>"); },
      "kept as \"%f.bak\"" },
    { "DamagedStoredState", [] (const juce::File& f) { writeState (f, makeDamagedState ("</DeviceName>", "</DeviceNamf>")); },
      "kept as\n\"%f.bak\"" },
    { "FolderInPlaceOfTheFile",
      [] (const juce::File& f) {
          f.createDirectory();
          // The entry inside keeps the folder from being empty, so a plain rmdir cannot clear the
          // way for a settings file.
          f.getChildFile ("inside").replaceWithText ("x");
      },
      "could not be saved to \"%f\"" },
};

class ApplicationNoticeTest : public ::testing::TestWithParam<NoticeCase>
{
};
} // namespace

// What the program could not do at start (a settings file refused, a stored state refused, the
// first save failed) is told in its window, in the editor's alert, once the window is there.
TEST_P (ApplicationNoticeTest, IsToldInTheWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: Xvfb could not be started";
    const auto& row = GetParam();
    TemporaryFolder temp;
    const auto runtime = temp.folder.getChildFile ("runtime");
    ASSERT_TRUE (runtime.createDirectory().wasOk());
    // The XDG specification wants a runtime directory that only its owner can enter;
    // createDirectory leaves the mode to the umask.
    ASSERT_EQ (chmod (runtime.getFullPathName().toRawUTF8(), 0700), 0);
    // A lock, settings and audio server of the test's own.
    ScopedEnvironment environment ({ { "XDG_CONFIG_HOME", temp.folder.getChildFile ("config").getFullPathName().toStdString() },
                                     { "XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString() },
                                     { "JACK_DEFAULT_SERVER", "bv-none-" + std::to_string (getpid()) },
                                     { "JACK_NO_START_SERVER", "1" } });
    // Has to be the path the application derives from XDG_CONFIG_HOME, or the prepared file would
    // not be the one it reads.
    const auto settingsFile = temp.folder.getChildFile ("config/Pravok/BrumvaleVistrel.settings");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory().wasOk());
    row.prepare (settingsFile);

    // Declared after the environment and so destroyed before it: the variables still point into
    // the temporary folder while the application goes away.
    auto app = std::make_unique<standalone::BrumvaleVistrelApplication>();
    // The test pumps no messages itself, so the alert has to be showing by the time initialise
    // returns.
    app->initialise ({});
    ASSERT_NE (app->getMainWindow(), nullptr);
    auto* editor = dynamic_cast<ui::BrumvaleVistrelAudioProcessorEditor*> (app->getMainWindow()->getContentComponent());
    ASSERT_NE (editor, nullptr);
    const auto& alert = editor->widget<ui::AlertWidget> (ui::entry::alert);
    if (row.toldText == nullptr)
    {
        EXPECT_FALSE (alert.isVisible()) << alert.getMessage();
    }
    else
    {
        EXPECT_TRUE (alert.isVisible());
        // For a settings file /t/B.settings, the text kept as "%f.bak" becomes kept as
        // "/t/B.settings.bak".
        const auto expected = juce::String (row.toldText).replace ("%f", settingsFile.getFullPathName());
        EXPECT_TRUE (alert.getMessage().contains (expected)) << alert.getMessage();
    }
    app->shutdown();
}

INSTANTIATE_TEST_SUITE_P (Starts, ApplicationNoticeTest, ::testing::ValuesIn (noticeCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
