#pragma once

#include <juce_core/juce_core.h>

namespace dsp
{
/** String parameters. Both implementers have one, index 0 "irPathText", default "". For an index
    without a text parameter the getters return "" and the setters do nothing. */
class TextParameterModel
{
public:
    virtual ~TextParameterModel() = default;

    virtual void setTextParameter (int index, juce::String text) = 0;
    virtual void textParameterChanged (int index) = 0;
    virtual juce::String getTextParameter (int index) const = 0;
    virtual juce::String getTextParameterName (int index) const = 0;
    virtual juce::String getDefaultTextParameter (int index) const = 0;
    virtual int getNumTextParameters() const = 0;
};
} // namespace dsp
