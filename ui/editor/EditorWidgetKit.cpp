#include "ui/editor/EditorWidgetKit.h"

namespace ui
{
std::unique_ptr<juce::Component> createWidget (const WidgetEntry& e)
{
    const juce::String name (e.name);
    switch (e.widgetClass)
    {
        case WidgetClass::ImageComponent: return std::make_unique<juce::ImageComponent> (name);
        case WidgetClass::ComboBox: return std::make_unique<ComboBoxWidget> (name);
        case WidgetClass::Knob:
        case WidgetClass::Knob10:
        case WidgetClass::KnobPlusMin10:
        case WidgetClass::HighpassKnob:
        case WidgetClass::LowpassKnob: return std::make_unique<KnobWidget> (name);
        case WidgetClass::Indicator: return std::make_unique<IndicatorWidget> (name);
        case WidgetClass::KickButton: return std::make_unique<KickButtonWidget> (name);
        case WidgetClass::StateButton: return std::make_unique<StateButtonWidget> (name);
        case WidgetClass::VerticalSwitch: return std::make_unique<VerticalSwitchWidget> (name);
        case WidgetClass::HorizontalSlider: return std::make_unique<HorizontalSliderWidget> (name);
        case WidgetClass::PresetMenu: return std::make_unique<PresetMenuWidget> (name);
        case WidgetClass::IrMenu: return std::make_unique<IrMenuWidget> (name);
        case WidgetClass::MicPad: return std::make_unique<MicPadWidget> (name);
        case WidgetClass::OverwriteQuestion:
        case WidgetClass::Alert: return std::make_unique<AlertWidget> (name);
        case WidgetClass::AboutScreen: return std::make_unique<AboutWidget> (name);
        case WidgetClass::PresetBrowser:
        case WidgetClass::IrBrowser: break;
    }
    return nullptr;
}

bool isOfClass (const juce::Component& c, WidgetClass widgetClass)
{
    switch (widgetClass)
    {
        case WidgetClass::ImageComponent: return dynamic_cast<const juce::ImageComponent*> (&c) != nullptr;
        case WidgetClass::ComboBox: return dynamic_cast<const ComboBoxWidget*> (&c) != nullptr;
        case WidgetClass::Knob:
        case WidgetClass::Knob10:
        case WidgetClass::KnobPlusMin10:
        case WidgetClass::HighpassKnob:
        case WidgetClass::LowpassKnob: return dynamic_cast<const KnobWidget*> (&c) != nullptr;
        case WidgetClass::Indicator: return dynamic_cast<const IndicatorWidget*> (&c) != nullptr;
        case WidgetClass::KickButton: return dynamic_cast<const KickButtonWidget*> (&c) != nullptr;
        case WidgetClass::StateButton: return dynamic_cast<const StateButtonWidget*> (&c) != nullptr;
        case WidgetClass::VerticalSwitch: return dynamic_cast<const VerticalSwitchWidget*> (&c) != nullptr;
        case WidgetClass::HorizontalSlider: return dynamic_cast<const HorizontalSliderWidget*> (&c) != nullptr;
        case WidgetClass::PresetMenu: return dynamic_cast<const PresetMenuWidget*> (&c) != nullptr;
        case WidgetClass::IrMenu: return dynamic_cast<const IrMenuWidget*> (&c) != nullptr;
        case WidgetClass::MicPad: return dynamic_cast<const MicPadWidget*> (&c) != nullptr;
        case WidgetClass::OverwriteQuestion:
        case WidgetClass::Alert: return dynamic_cast<const AlertWidget*> (&c) != nullptr;
        case WidgetClass::AboutScreen: return dynamic_cast<const AboutWidget*> (&c) != nullptr;
        case WidgetClass::PresetBrowser:
        case WidgetClass::IrBrowser: return dynamic_cast<const BrowserWidget*> (&c) != nullptr;
    }
    return false;
}

juce::String standInCaption (int n)
{
    switch (n)
    {
        case 5: return "MENU";
        case 7: case 34: case 39: case 45: case 50: case 67: return "<";
        case 8: case 35: case 40: case 46: case 51: case 68: return ">";
        case 9: return "A";
        case 10: return "A>B";
        case 11: case 69: return "ON";
        case 15: return "CAB";
        case 17: return "ON";
        case 18: return "POWER";
        case 30: return "ST";
        case 31: case 42: return "ON";
        case 36: case 47: return "PH";
        case 41: case 52: return "45";
        case 63: return "RS";
        case 65: return "LOAD";
        case 66: return "X";
        case 72: return "LIM";
        default: return {};
    }
}

namespace
{
const juce::Colour bar { 0xff1d1d1f };
const juce::Colour label { 0xffc8b89a };

void caption (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h, float size = 9.0f)
{
    g.setColour (label);
    g.setFont (juce::Font (size, juce::Font::bold));
    g.drawText (text, x, y, w, h, juce::Justification::centred);
}

juce::Image drawBar (int width, int height, bool top)
{
    juce::Image img (juce::Image::ARGB, width, height, true);
    juce::Graphics g (img);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2c30), 0, 0, bar, 0, (float) height, false));
    g.fillAll();
    g.setColour (juce::Colour (0xff55555a));
    g.drawHorizontalLine (top ? height - 1 : 0, 0.0f, (float) width);
    if (top)
    {
        caption (g, "IN", 56, 0, 32, 5, 6.0f);
        caption (g, "GATE", 450, 1, 32, 12, 7.0f);
        caption (g, "THR", 482, 1, 25, 12, 7.0f);
        caption (g, "ATT", 506, 1, 25, 12, 7.0f);
        caption (g, "DEC", 530, 1, 25, 12, 7.0f);
        caption (g, "OS", 588, 0, 38, 8, 7.0f);
    }
    else
    {
        caption (g, "BRUMVALE VISTREL", 8, 8, 90, 14, 8.0f);
        caption (g, "FILTER", 434, 1, 40, 12, 7.0f);
        caption (g, "HP", 475, 1, 25, 12, 7.0f);
        caption (g, "LP", 499, 1, 25, 12, 7.0f);
        caption (g, "OUT", 578, 0, 32, 5, 6.0f);
    }
    return img;
}

juce::Image drawStrip (int width, int height, const juce::String& left, const juce::String& right)
{
    juce::Image img (juce::Image::ARGB, width, height, true);
    juce::Graphics g (img);
    g.setColour (juce::Colour (0xff141416));
    g.fillRoundedRectangle (0.0f, 9.0f, (float) width, (float) height - 9.0f, 2.0f);
    if (left.isNotEmpty())
        caption (g, left, 0, 10, width / 2, height - 10, 8.0f);
    if (right.isNotEmpty())
        caption (g, right, width / 2, 10, width / 2, height - 10, 8.0f);
    return img;
}
} // namespace

juce::Image widgetPicture (Picture picture, int width, int height)
{
    switch (picture)
    {
        case Picture::TopBar: return drawBar (width, height, true);
        case Picture::BottomBar: return drawBar (width, height, false);
        case Picture::MenuBar:
        {
            juce::Image img (juce::Image::ARGB, width, height, true);
            juce::Graphics g (img);
            g.setColour (juce::Colour (0xff141416));
            g.fillRoundedRectangle (img.getBounds().toFloat(), 3.0f);
            return img;
        }
        case Picture::MixBar: return drawStrip (width, height, "A", "B");
        case Picture::VolPanBarA: return drawStrip (width, height, "VOLUME A", "PAN A");
        case Picture::VolPanBarB: return drawStrip (width, height, "PAN B", "VOLUME B");
        case Picture::CabinetPanelPicture:
        {
            juce::Image img (juce::Image::ARGB, width, height, true);
            juce::Graphics g (img);
            g.setColour (juce::Colour (0xff6b5a44));
            g.fillRoundedRectangle (img.getBounds().toFloat().reduced (2.0f), 2.0f);
            g.setColour (juce::Colour (0xff2a2520));
            g.fillEllipse (img.getBounds().toFloat().reduced (6.0f));
            return img;
        }
        case Picture::None: case Picture::SmallKnob: case Picture::TinyKnob: case Picture::InputMeter:
        case Picture::OptionButton: case Picture::LeftArrow: case Picture::RightArrow: case Picture::AB:
        case Picture::CopyAToB: case Picture::CopyBToA: case Picture::SmallSwitch: case Picture::CabinetPanelButton:
        case Picture::BypassButton: case Picture::AmpOnSwitch: case Picture::AmpTypeSwitch: case Picture::AmpChannelSwitch:
        case Picture::GainKnob: case Picture::LowKnob: case Picture::MidKnob: case Picture::HighKnob:
        case Picture::MasterKnob: case Picture::BiasKnob: case Picture::SagKnob: case Picture::StereoSwitch:
        case Picture::CabinetOn: case Picture::Phase: case Picture::AngledA: case Picture::AngledB:
        case Picture::SliderHandle: case Picture::IrAutoResample: case Picture::IrLoad: case Picture::IrUnload:
        case Picture::IrPrevious: case Picture::IrNext: case Picture::LimiterButton: case Picture::ClipLed:
        case Picture::MicPictures: break; // drawn by the control itself
    }
    return {};
}

juce::Image backgroundPicture()
{
    juce::Image img (juce::Image::ARGB, 650, 650, true);
    juce::Graphics g (img);
    // Tolex around a brushed faceplate, the speaker grille below.
    g.setColour (juce::Colour (0xff16140f));
    g.fillAll();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d3a36), 0, 165, juce::Colour (0xff24221f), 0, 250, false));
    g.fillRoundedRectangle (110.0f, 165.0f, 430.0f, 85.0f, 6.0f);
    g.setColour (juce::Colour (0xffa08660));
    g.drawRoundedRectangle (110.0f, 165.0f, 430.0f, 85.0f, 6.0f, 2.0f);
    caption (g, "POWER", 128, 170, 44, 12);
    caption (g, "TYPE", 177, 170, 39, 12);
    caption (g, "CH", 222, 170, 39, 12);
    caption (g, "A / B / C", 172, 233, 49, 12, 7.0f);
    caption (g, "1 / 2", 222, 233, 39, 12, 7.0f);
    const char* knobs[] = { "GAIN", "LOW", "MID", "HIGH", "MASTER" };
    const int knobX[] = { 273, 319, 365, 412, 458 };
    for (int i = 0; i < 5; ++i)
        caption (g, knobs[i], knobX[i] - 4, 233, 48, 12);
    caption (g, "BIAS", 526, 183, 14, 12, 6.0f);
    caption (g, "SAG", 526, 206, 14, 12, 6.0f);
    g.setColour (juce::Colour (0xffe0c89a));
    g.setFont (juce::Font (30.0f, juce::Font::bold | juce::Font::italic));
    g.drawText ("Brumvale Vistrel", 110, 80, 430, 50, juce::Justification::centred);
    // Grille cloth
    g.setColour (juce::Colour (0xff2a2822));
    g.fillRect (20, 300, 610, 320);
    g.setColour (juce::Colour (0xff33302a));
    for (int y = 300; y < 620; y += 4)
        g.drawHorizontalLine (y, 20.0f, 630.0f);
    g.setColour (juce::Colour (0xff1a1915));
    g.fillEllipse (60.0f, 470.0f, 220.0f, 220.0f);
    g.fillEllipse (370.0f, 470.0f, 220.0f, 220.0f);
    return img;
}
} // namespace ui
