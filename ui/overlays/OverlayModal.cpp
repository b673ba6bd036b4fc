/*
 * Passes the modal state between an overlay and its parent: beginShow takes it and hide gives it
 * back, so both calls need the same releasesOwnerModal value.
 */
#include "ui/overlays/OverlayModal.h"

namespace ui::overlay
{
void beginShow (juce::Component& overlay, bool releasesOwnerModal)
{
    // The argument true asks for the foremost modal component, so an owner that is modal
    // underneath another component keeps its state.
    if (auto* owner = overlay.getParentComponent(); owner != nullptr && releasesOwnerModal && owner->isCurrentlyModal (true))
        owner->exitModalState (1);
    if (! overlay.isCurrentlyModal (false))
        overlay.enterModalState (true, nullptr, false);
}

void hide (juce::Component& overlay, bool releasesOwnerModal)
{
    overlay.exitModalState (1);
    if (auto* owner = overlay.getParentComponent(); owner != nullptr && releasesOwnerModal && ! owner->isCurrentlyModal (false))
        owner->enterModalState (true, nullptr, false);
    overlay.setVisible (false);
}
void showCarets (juce::Component& root, bool shouldShow)
{
    if (auto* box = dynamic_cast<juce::TextEditor*> (&root))
        box->setCaretVisible (shouldShow);
    for (auto* child : root.getChildren())
        showCarets (*child, shouldShow);
}
} // namespace ui::overlay
