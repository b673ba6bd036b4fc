/*
 * Passes addresses and folders to the desktop through a replaceable opener, and builds the version
 * text.
 */
#include "ui/settings/ExternalOpener.h"

namespace ui
{
namespace
{
    class SystemOpener final : public ExternalOpener
    {
    public:
        bool openUrl (const juce::URL& url) override { return url.launchInDefaultBrowser(); }
    };
} // namespace

ExternalOpener& ExternalOpener::system()
{
    // Built on the first call and kept until the program exits; callers borrow it and must not
    // delete it.
    static SystemOpener opener;
    return opener;
}

bool openFolderCreatingIt (ExternalOpener& opener, const juce::File& folder)
{
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    return opener.openFile (folder);
}

juce::String versionText()
{
    // Eight-byte pointers give 8 * 8 = 64.
    constexpr int pointerBits = (int) sizeof (void*) * 8;
    return juce::String ("1.0.0 (") + juce::String (pointerBits) + "bit)";
}
} // namespace ui
