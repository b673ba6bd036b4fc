#pragma once

#include "ui/editor/EditorInventory.h"
#include "ui/menus/PravokIrMenu.h"
#include "ui/menus/PravokPresetMenu.h"
#include "ui/overlays/PravokAlertComponent.h"
#include "ui/overlays/PravokSplashScreen.h"
#include "ui/browsers/PravokIrBrowser.h"
#include "ui/browsers/PravokOverwriteComponent.h"
#include "ui/browsers/PravokPresetBrowser.h"
#include "ui/widgets/Pravok2StateButton.h"
#include "ui/widgets/Pravok2StateKickButton.h"
#include "ui/widgets/PravokComboBox.h"
#include "ui/widgets/PravokHorizontalSlider.h"
#include "ui/widgets/PravokImage.h"
#include "ui/widgets/PravokKnob.h"
#include "ui/widgets/PravokKnobVariants.h"
#include "ui/widgets/PravokMicSliderJ5.h"
#include "ui/widgets/PravokVerticalSwitchJ5.h"

#include <memory>

namespace ui
{
/*  The classes the editor builds its inventory from. The editor binds them through their
    framework bases (juce::Slider, juce::Button, juce::ComboBox, juce::Label) and through the
    few operations named here, so the kit can be exchanged in this one place. */
using KnobWidget = PravokKnob;
using StateButtonWidget = Pravok2StateButton;
using KickButtonWidget = Pravok2StateKickButton;
using VerticalSwitchWidget = PravokVerticalSwitchJ5;
using HorizontalSliderWidget = PravokHorizontalSlider;
using IndicatorWidget = PravokImage;
using MicPadWidget = PravokMicSliderJ5;
using ComboBoxWidget = PravokComboBox;
using PresetMenuWidget = PravokPresetMenu;
using IrMenuWidget = PravokIrMenu;
using AlertWidget = PravokAlertComponent;
using AboutWidget = PravokSplashScreen;
using OverwriteWidget = PravokOverwriteComponent;
using PresetBrowserWidget = PravokPresetBrowser;
using IrBrowserWidget = PravokIrBrowser;

/** A new, unconfigured component of the entry's class, named after the entry. The browsers and
    the overwrite question are made by the editor, which hands them the processor and menus. */
std::unique_ptr<juce::Component> createWidget (const WidgetEntry& entry);

/** Whether the component is of the class the entry names. */
bool isOfClass (const juce::Component& component, WidgetClass widgetClass);

/** The embedded picture (decoded on first use); empty for `noPicture` and for the
    microphone pictures, which `microphonePicture` picks. */
juce::Image widgetPicture (Picture picture);

/** Gives the pad the microphone strip of a side, a microphone type id (1..7) and an angle, frame
    by frame (only the frames it shows are decoded); an unknown type leaves it without a picture. */
void setMicrophoneFrames (MicPadWidget& pad, bool sideA, int micTypeId, bool angled);

/** The editor's background, 650 x 650. */
juce::Image backgroundPicture();

/** A short accessible title of a control drawn from a picture; "" for none. */
juce::String controlTitle (int entryNumber);
} // namespace ui
