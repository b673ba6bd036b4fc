#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/** Hands folders, documents and web addresses to the desktop's default handlers. Nothing is
    executed: a file goes to the handler as a file:// address. Tests replace it. */
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;

    /** [message thread] False when the desktop refused. */
    virtual bool openUrl (const juce::URL& url) = 0;

    bool openFile (const juce::File& fileOrFolder) { return openUrl (juce::URL (fileOrFolder)); }

    /** The desktop's own handlers (URL::launchInDefaultBrowser, on Linux xdg-open). */
    static ExternalOpener& system();
};

/** [message thread] Opens the folder in the file manager, creating it (and its parents) first
    when it is missing. False when it cannot be created or opened. */
bool openFolderCreatingIt (ExternalOpener& opener, const juce::File& folder);

/** The version text of the about screen: "1.0.0" and the build's pointer width, "(64bit)" or
    "(32bit)". */
juce::String versionText();
} // namespace ui
