/*
 * Lets the inherited answer run, then hides the parent browser if a save went through.
 */
#include "ui/browsers/PravokOverwriteComponent2.h"

#include "ui/overlays/PravokFileBrowser.h"

namespace ui
{
void PravokOverwriteComponent2::okClicked()
{
    // Read before the call, which clears the mark when OK merely closes a failure report.
    const bool answering = ! isShowingFailure();
    PravokOverwriteComponent::okClicked();
    if (answering && ! isShowingFailure())
        if (auto* browser = dynamic_cast<PravokFileBrowser*> (getParentComponent()))
            browser->hideBrowser();
}
} // namespace ui
