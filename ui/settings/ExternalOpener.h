#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ui
{
/** Hands folders, documents and web addresses to the desktop's default handlers. Nothing is
    executed: a file goes to the handler as a file:// address. Tests replace it. */
class ExternalOpener
{
public:
    /** Called on the message thread with false when the address could not be handed over (no
        handler installed, or the handler reported a failure), true when it was. */
    using Done = std::function<void (bool opened)>;

    virtual ~ExternalOpener() = default;

    /** [message thread] Hands the address over; done (when given) tells how that went. It may be
        called before this returns, and is never called after the opener was deleted. */
    virtual void openUrl (const juce::URL& url, Done done) = 0;

    void openFile (const juce::File& fileOrFolder, Done done) { openUrl (juce::URL (fileOrFolder), std::move (done)); }

    /** The desktop's own handler: `xdg-open` from PATH, started with the address as its only
        argument (no shell), in a process of its own that this one never has to reap; its exit
        status is the answer (one that still runs after `handlerRunningAfterMs` counts as opened).
        No xdg-open on PATH: false at once. */
    static std::unique_ptr<ExternalOpener> createSystem();
    static constexpr int handlerRunningAfterMs = 10000;
};

/** [message thread] Opens the folder in the file manager, creating it (and its parents) first
    when it is missing. False when it cannot be created (then nothing is opened and done is not
    called). */
bool openFolderCreatingIt (ExternalOpener& opener, const juce::File& folder, ExternalOpener::Done done = {});

/** The version text of the about screen: "1.0.0" and the build's pointer width, "(64bit)" or
    "(32bit)". */
juce::String versionText();
} // namespace ui
