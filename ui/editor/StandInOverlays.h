#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ui::standin
{
/** An in-editor message box: a text, OK (and CANCEL), an icon kind (1 warning, 4 sad face).
    Hidden until `showAlert`; OK and CANCEL hide it. */
class AlertOverlay : public juce::Component
{
public:
    explicit AlertOverlay (const juce::String& name);

    void setMessage (const juce::String& text) { message = text; repaint(); }
    juce::String getMessage() const { return message; }
    void showAlert (int buttons, int iconKind);
    void hideAlert() { setVisible (false); }
    int getButtons() const { return numButtons; }
    int getIconKind() const { return icon; }

    /** Called after OK hid the overlay. */
    std::function<void()> onOk;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextButton okButton { "OK" }, cancelButton { "CANCEL" };

private:
    juce::String message;
    int numButtons = 1, icon = 1;
};

/** The about screen: product, version and build; a click hides it. */
class AboutOverlay : public juce::Component
{
public:
    explicit AboutOverlay (const juce::String& name) : juce::Component (name) {}
    void setVersionText (const juce::String& text) { versionText = text; repaint(); }
    juce::String getVersionText() const { return versionText; }
    void showSplash() { setVisible (true); toFront (false); }
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override { setVisible (false); }

private:
    juce::String versionText;
};

/** A file browser shown in a window of its own (asynchronous); its result goes to `onChosen`. */
class BrowserOverlay : public juce::Component
{
public:
    BrowserOverlay (const juce::String& name, const juce::String& title, const juce::File& initialFolder,
                    const juce::String& wildcard, bool saving);

    void setInitialFolder (const juce::File& folder) { initial = folder; }
    void showBrowser();
    std::function<void (const juce::File&)> onChosen;

private:
    juce::String titleText, pattern;
    juce::File initial;
    bool saveMode;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace ui::standin
