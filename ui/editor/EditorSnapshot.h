#pragma once

#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

namespace ui
{
/** The editor as it shows after a refresh tick, rendered without a display: the screenshots in
    the build tree and the pictures in the manual both come from here. */
inline juce::Image snapshotEditor (BrumvaleVistrelAudioProcessorEditor& editor, float scale = 1.0f)
{
    editor.refresh();
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
}
} // namespace ui
