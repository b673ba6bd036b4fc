/*
 * Writes each non-empty notice to stderr before looking for the editor, so the text is output even
 * when no alert can show it.
 */
#include "standalone/UserNotice.h"

#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include <cstdio>

namespace standalone
{
bool tellUser (juce::Component* windowContent, const juce::String& text)
{
    if (text.isEmpty())
        return false;
    std::fprintf (stderr, "BrumvaleVistrel: %s\n", text.replaceCharacter ('\n', ' ').toRawUTF8());

    // A null windowContent also casts to null, so both cases return false below.
    auto* editor = dynamic_cast<ui::BrumvaleVistrelAudioProcessorEditor*> (windowContent);
    if (editor == nullptr)
        return false;
    auto& alert = editor->widget<ui::AlertWidget> (ui::entry::alert);
    if (alert.isVisible())
    {
        // Already open, so only the text grows and showAlert is not called again.
        alert.setMessage (alert.getMessage() + "\n\n" + text);
        return true;
    }
    constexpr int okOnly = 1, warningIcon = 1;
    alert.setMessage (text);
    alert.showAlert (okOnly, warningIcon);
    return true;
}
} // namespace standalone
