#include "ui/settings/ExternalOpener.h"

#include "tests/ui/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace juce
{
// The message loop's single step (JUCE's own); without modal loops JUCE offers no public way to run
// the loop for a while.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
class RecordingOpener final : public ui::ExternalOpener
{
public:
    void openUrl (const juce::URL& url, Done done) override
    {
        opened.add (url.toString (false));
        if (done)
            done (true);
    }
    juce::StringArray opened;
};

TEST (OpenFolder, MissingFolderIsCreatedThenOpenedAsAFileAddress)
{
    ui_test::TempFolder documents;
    const auto folder = documents / "Pravok/Presets/BrumvaleVistrel";
    RecordingOpener opener;
    bool answered = false;
    EXPECT_TRUE (ui::openFolderCreatingIt (opener, folder, [&] (bool opened) { answered = opened; }));
    EXPECT_TRUE (answered);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_EQ (opener.opened.size(), 1);
    EXPECT_EQ (juce::URL (opener.opened[0]).getLocalFile(), folder);
}

TEST (OpenFolder, FolderThatCannotBeMadeIsNotOpened)
{
    ui_test::TempFolder documents;
    // A plain file cannot hold Presets, so creating the folder fails.
    documents.write ("Pravok", "a file in the folder's place");
    RecordingOpener opener;
    EXPECT_FALSE (ui::openFolderCreatingIt (opener, documents / "Pravok/Presets"));
    EXPECT_TRUE (opener.opened.isEmpty());
}

/** The system opener with PATH set to one folder, in which the test may put an `xdg-open`. */
class SystemOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (temp / "bin").getFullPathName().toRawUTF8(), 1);
        (temp / "bin").createDirectory();
    }
    void TearDown() override { setenv ("PATH", savedPath.toRawUTF8(), 1); }

    /** An `xdg-open` that writes its arguments, one a line, to a file and exits with status. */
    juce::File installHandler (int status)
    {
        const auto record = temp / "arguments.txt";
        const auto script = temp / "bin/xdg-open";
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.getFullPathName()
                                    + "'\nexit " + juce::String (status) + "\n",
                                false, false, "\n");
        chmod (script.getFullPathName().toRawUTF8(), 0755);
        return record;
    }

    /** Runs the message loop until the answer came (at most 10 s). */
    static std::optional<bool> answerOf (ui::ExternalOpener& opener, const juce::URL& url)
    {
        std::optional<bool> answer;
        opener.openUrl (url, [&] (bool opened) { answer = opened; });
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! answer.has_value() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return answer;
    }

    /** The children of this process that have ended and not been reaped. */
    static int zombieChildren()
    {
        int zombies = 0;
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            juce::StringArray children;
            children.addTokens (task.getChildFile ("children").loadFileAsString(), " \n", {});
            children.removeEmptyStrings();
            for (const auto& child : children)
            {
                const auto stat = juce::File ("/proc/" + child + "/stat").loadFileAsString();
                if (stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z"))
                    ++zombies;
            }
        }
        return zombies;
    }

    ui_test::TempFolder temp;
    juce::String savedPath;
};

// No handler on PATH: false at once, nothing started.
TEST_F (SystemOpenerTest, NoHandlerAnswersFalseAtOnce)
{
    auto opener = ui::ExternalOpener::createSystem();
    std::optional<bool> answer;
    opener->openUrl (juce::URL ("https://www.pravok.example/"), [&] (bool opened) { answer = opened; });
    EXPECT_EQ (answer, std::optional<bool> (false));
    EXPECT_EQ (zombieChildren(), 0);
}

// The handler's exit status is the answer; it gets the address as its one argument, untouched by
// any shell (a folder name with quotes, "$", a back-tick and a space); nothing is left unreaped.
TEST_F (SystemOpenerTest, HandlersExitStatusIsTheAnswerAndNoChildIsLeft)
{
    const auto folder = temp / "Pravok \"$(touch x)\" `id` $HOME";
    folder.createDirectory();
    for (const int status : { 0, 3, 4 })
    {
        const auto record = installHandler (status);
        record.deleteFile();
        auto opener = ui::ExternalOpener::createSystem();
        const juce::URL url (folder);
        EXPECT_EQ (answerOf (*opener, url), std::optional<bool> (status == 0)) << "status " << status;
        juce::StringArray arguments;
        arguments.addLines (record.loadFileAsString().trimEnd());
        EXPECT_EQ (arguments, juce::StringArray (url.toString (true))) << "status " << status;
        EXPECT_EQ (juce::URL (arguments[0]).getLocalFile(), folder);
        EXPECT_EQ (zombieChildren(), 0) << "status " << status;
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
}

// The handler inherits no descriptor of the program (an audio device or the display connection
// left open in a browser would outlive the program): what its descriptors lead to is listed.
TEST_F (SystemOpenerTest, HandlerInheritsNoDescriptorOfTheProgram)
{
    const auto record = temp / "descriptors.txt";
    const auto marker = temp / "held-open-by-the-program";
    ASSERT_TRUE (marker.replaceWithText ("x"));
    const auto script = temp / "bin/xdg-open";
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nfor f in /proc/$$/fd/*; do /usr/bin/readlink \"$f\"; done > '"
                                             + record.getFullPathName() + "'\nexit 0\n",
                                         false, false, "\n"));
    chmod (script.getFullPathName().toRawUTF8(), 0755);
    const int inherited = open (marker.getFullPathName().toRawUTF8(), O_RDONLY); // as a device the program has open
    ASSERT_GE (inherited, 3);
    auto opener = ui::ExternalOpener::createSystem();
    EXPECT_EQ (answerOf (*opener, juce::URL ("https://www.pravok.example/")), std::optional<bool> (true));
    close (inherited);
    const auto targets = record.loadFileAsString();
    EXPECT_TRUE (targets.isNotEmpty());
    EXPECT_FALSE (targets.contains (marker.getFullPathName())) << targets;
}

// A handler that is not executable is no handler.
TEST_F (SystemOpenerTest, HandlerWithoutExecutePermissionIsNone)
{
    installHandler (0);
    chmod ((temp / "bin/xdg-open").getFullPathName().toRawUTF8(), 0644);
    auto opener = ui::ExternalOpener::createSystem();
    EXPECT_EQ (answerOf (*opener, juce::URL ("https://www.pravok.example/")), std::optional<bool> (false));
}

// An opener deleted before the answer came calls nothing.
TEST_F (SystemOpenerTest, AnswerAfterTheOpenerWentIsDropped)
{
    installHandler (0);
    bool called = false;
    {
        auto opener = ui::ExternalOpener::createSystem();
        opener->openUrl (juce::URL ("https://www.pravok.example/"), [&] (bool) { called = true; });
    }
    const auto end = juce::Time::getMillisecondCounter() + 300;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    EXPECT_FALSE (called);
}

TEST (VersionText, NamesThePointerWidthOfThisBuild)
{
    EXPECT_EQ (ui::versionText(), sizeof (void*) == 8 ? "1.0.0 (64bit)" : "1.0.0 (32bit)");
}
} // namespace
