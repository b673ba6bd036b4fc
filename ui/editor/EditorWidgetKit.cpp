/*
 * Builds the editor's components from inventory entries, checks their class and supplies their
 * pictures and accessible titles. `createWidget` and `isOfClass` switch over the same
 * `WidgetClass` values, so a new class needs a case in both. Pictures take two routes: most come
 * whole from `widgetPicture`, while a microphone strip reaches its pad through a callback that
 * fetches single frames.
 */
#include "ui/editor/EditorWidgetKit.h"

#include "ui/pictures/Pictures.h"

namespace ui
{
// The caller owns the result and has to expect null: the three classes the editor makes itself
// yield no component here.
std::unique_ptr<juce::Component> createWidget (const WidgetEntry& e)
{
    const juce::String name (e.name);
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a class added without a case; at run time such a class gives null.
    switch (e.widgetClass)
    {
        case WidgetClass::ImageComponent: return std::make_unique<juce::ImageComponent> (name);
        case WidgetClass::ComboBox: return std::make_unique<ComboBoxWidget> (name);
        case WidgetClass::Knob: return std::make_unique<PravokKnob> (name);
        case WidgetClass::Knob10: return std::make_unique<PravokKnob10> (name);
        case WidgetClass::KnobPlusMin10: return std::make_unique<PravokKnobPlusMin10> (name);
        case WidgetClass::HighpassKnob: return std::make_unique<PravokOutputFilterHpKnob> (name);
        case WidgetClass::LowpassKnob: return std::make_unique<PravokOutputFilterLpKnob> (name);
        case WidgetClass::Indicator: return std::make_unique<IndicatorWidget> (name);
        case WidgetClass::KickButton: return std::make_unique<KickButtonWidget> (name);
        case WidgetClass::StateButton: return std::make_unique<StateButtonWidget> (name);
        case WidgetClass::VerticalSwitch: return std::make_unique<VerticalSwitchWidget> (name);
        case WidgetClass::HorizontalSlider: return std::make_unique<HorizontalSliderWidget> (name);
        case WidgetClass::PresetMenu: return std::make_unique<PresetMenuWidget> (name);
        case WidgetClass::IrMenu: return std::make_unique<IrMenuWidget> (name);
        case WidgetClass::MicPad: return std::make_unique<MicPadWidget> (name);
        // warning icon, OK and CANCEL captions
        case WidgetClass::Alert: return std::make_unique<AlertWidget> (name, 1, 1, 3);
        case WidgetClass::AboutScreen: return std::make_unique<AboutWidget> (name);
        // These need more than a name to be constructed, so they leave the switch and reach the
        // null return.
        case WidgetClass::OverwriteQuestion:
        case WidgetClass::PresetBrowser:
        case WidgetClass::IrBrowser: break;
    }
    return nullptr;
}

bool isOfClass (const juce::Component& c, WidgetClass widgetClass)
{
    // The pointer form of `dynamic_cast` gives null on a mismatch instead of throwing. It also
    // accepts derived classes, which is why two of the cases compare `typeid` instead.
    switch (widgetClass)
    {
        case WidgetClass::ImageComponent: return dynamic_cast<const juce::ImageComponent*> (&c) != nullptr;
        case WidgetClass::ComboBox: return dynamic_cast<const ComboBoxWidget*> (&c) != nullptr;
        // Only the exact class counts. A `dynamic_cast` would also accept any knob class derived
        // from `PravokKnob` and so report a specialised knob as a plain one.
        case WidgetClass::Knob: return typeid (c) == typeid (PravokKnob);
        case WidgetClass::Knob10: return dynamic_cast<const PravokKnob10*> (&c) != nullptr;
        case WidgetClass::KnobPlusMin10: return dynamic_cast<const PravokKnobPlusMin10*> (&c) != nullptr;
        case WidgetClass::HighpassKnob: return dynamic_cast<const PravokOutputFilterHpKnob*> (&c) != nullptr;
        case WidgetClass::LowpassKnob: return dynamic_cast<const PravokOutputFilterLpKnob*> (&c) != nullptr;
        case WidgetClass::Indicator: return dynamic_cast<const IndicatorWidget*> (&c) != nullptr;
        case WidgetClass::KickButton: return dynamic_cast<const KickButtonWidget*> (&c) != nullptr;
        case WidgetClass::StateButton: return dynamic_cast<const StateButtonWidget*> (&c) != nullptr;
        case WidgetClass::VerticalSwitch: return dynamic_cast<const VerticalSwitchWidget*> (&c) != nullptr;
        case WidgetClass::HorizontalSlider: return dynamic_cast<const HorizontalSliderWidget*> (&c) != nullptr;
        case WidgetClass::PresetMenu: return dynamic_cast<const PresetMenuWidget*> (&c) != nullptr;
        case WidgetClass::IrMenu: return dynamic_cast<const IrMenuWidget*> (&c) != nullptr;
        case WidgetClass::MicPad: return dynamic_cast<const MicPadWidget*> (&c) != nullptr;
        case WidgetClass::OverwriteQuestion: return dynamic_cast<const OverwriteWidget*> (&c) != nullptr;
        // Exact match again: a component derived from `AlertWidget` is not reported as the plain
        // alert.
        case WidgetClass::Alert: return typeid (c) == typeid (AlertWidget);
        case WidgetClass::AboutScreen: return dynamic_cast<const AboutWidget*> (&c) != nullptr;
        case WidgetClass::PresetBrowser: return dynamic_cast<const PresetBrowserWidget*> (&c) != nullptr;
        case WidgetClass::IrBrowser: return dynamic_cast<const IrBrowserWidget*> (&c) != nullptr;
    }
    return false;
}

juce::String controlTitle (int n)
{
    // The cases are entry numbers of the inventory, so renumbering an entry means changing its
    // case too. Entry 7 gives "Previous preset", while 6 has no case and gives an empty title.
    switch (n)
    {
        case 5: return "Options";
        case 7: return "Previous preset";
        case 8: return "Next preset";
        case 9: return "A";
        case 10: return "A>B";
        case 65: return "Load impulse response";
        case 66: return "Unload impulse response";
        case 67: return "Previous impulse response";
        case 68: return "Next impulse response";
        default: return {};
    }
}

namespace pic = pictures;

juce::Image widgetPicture (Picture picture)
{
    // The pads' strips are decoded frame by frame (`setMicrophoneFrames`), never as a whole.
    return picture == noPicture || pic::isStoredFrameByFrame (picture) ? juce::Image() : pic::get (picture);
}

void setMicrophoneFrames (MicPadWidget& pad, bool sideA, int micTypeId, bool angled)
{
    // `count` stands for "no such picture" and has no spec to look up, so it must be handled
    // before `spec` is called.
    const auto p = pic::microphonePicture (sideA, micTypeId, angled);
    if (p == pic::Picture::count)
    {
        // Clears the strip of the previously chosen microphone, which would otherwise stay on the
        // pad.
        pad.setImage ({}, 0);
        return;
    }
    const auto& s = pic::spec (p);
    // The pad may ask for frames long after this function has returned, so the callback holds `p`
    // by value. Passing the frame count and size along lets the pad lay itself out without
    // decoding a frame.
    pad.setFrames ([p] (int frame) { return pic::getFrame (p, frame); }, s.frames, s.width, s.frameHeight());
}

juce::Image backgroundPicture()
{
    return pic::get (pic::Picture::background);
}
} // namespace ui
