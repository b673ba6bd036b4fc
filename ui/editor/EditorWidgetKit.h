#pragma once

#include "ui/editor/EditorInventory.h"
#include "ui/editor/StandInMenus.h"
#include "ui/editor/StandInOverlays.h"
#include "ui/editor/StandInWidgets.h"

#include <memory>

namespace ui
{
/*  The classes the editor builds its inventory from. The editor binds them through their
    framework bases (juce::Slider, juce::Button, juce::ComboBox, juce::Label) and through the
    few operations named here, so the kit can be exchanged in this one place. */
using KnobWidget = standin::Knob;
using StateButtonWidget = standin::StateButton;
using KickButtonWidget = standin::KickButton;
using VerticalSwitchWidget = standin::VerticalSwitch;
using HorizontalSliderWidget = standin::HorizontalSlider;
using IndicatorWidget = standin::Indicator;
using MicPadWidget = standin::MicPad;
using ComboBoxWidget = juce::ComboBox;
using PresetMenuWidget = standin::PresetMenuLabel;
using IrMenuWidget = standin::IrMenuLabel;
using AlertWidget = standin::AlertOverlay;
using AboutWidget = standin::AboutOverlay;
using BrowserWidget = standin::BrowserOverlay;

/** A new, unconfigured component of the entry's class, named after the entry. The browsers are
    made by the editor, which knows their folders. */
std::unique_ptr<juce::Component> createWidget (const WidgetEntry& entry);

/** Whether the component is of the class the entry names. */
bool isOfClass (const juce::Component& component, WidgetClass widgetClass);

/** The picture of the kit for a picture kind, at the size the entry gives; empty when the kit
    draws the control itself. */
juce::Image widgetPicture (Picture picture, int width, int height);

/** The editor's background, 650 x 650. */
juce::Image backgroundPicture();

/** The caption a control without picture shows; "" for none. */
juce::String standInCaption (int entryNumber);
} // namespace ui
