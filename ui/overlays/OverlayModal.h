#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui::overlay
{
/*  The overlays' modal hand-over. An overlay is a hidden child of its owner (its parent) and is
    modal while shown, so clicks elsewhere in the editor are blocked until it is dismissed. A
    nested overlay that releases its owner's modal state takes the owner's place as the only
    modal component and hands the state back when hidden; one that does not is shown on top of
    the still modal owner. [message thread] */

/** Show, before the overlay's own preparation: the owner gives up its modal state when asked to
    and it is foremost; then the overlay becomes modal (taking the keyboard focus). */
void beginShow (juce::Component& overlay, bool releasesOwnerModal);

/** Hide: the overlay leaves its modal state; a released owner becomes modal again (unless
    something else already made it so); then the overlay is hidden. */
void hide (juce::Component& overlay, bool releasesOwnerModal);

/** Gives every text editor inside root a caret (shown) or none (hidden). A JUCE text editor's
    caret blinks on a timer for as long as the caret exists, focused or not, shown or not: a hidden
    overlay keeps none, so an idle editor wakes nobody for it. */
void showCarets (juce::Component& root, bool shouldShow);
} // namespace ui::overlay
