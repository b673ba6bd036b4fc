/*
 * Reads patch XML trees into the program bank and the locks, or compares one with the stored
 * values. Full and current-program states are written straight into the slots, and selectProgram
 * is called once they are filled. A single preset instead goes value by value through
 * PatchActions, between beginPresetLoad and endPresetLoad. The root tag and the "Properties"
 * element are tested before anything is written, so a refused tree changes nothing. The comparison
 * only reads.
 */
#include "processor/PatchXmlReader.h"

#include "processor/PatchValueText.h"
#include "processor/StoredPath.h"

#include <cmath>

namespace processor
{
namespace
{
    // The attribute names each element may carry: a missing name falls back to its position only
    // when the attribute found there has none of these names.
    const std::initializer_list<const char*> propertiesNames { patch::productIdAttr, patch::deviceVersionAttr,
                                                               patch::presetVersionAttr, patch::activePresetAttr,
                                                               patch::activeChannelAttr };
    const std::initializer_list<const char*> presetNames { patch::presetAttr, patch::activeChannelAttr };
    const std::initializer_list<const char*> channelNames { patch::channelAttr, patch::presetPathAttr };
    const std::initializer_list<const char*> valueNames { patch::propertyAttr, patch::typeAttr };

    // Used by the loaders and the modified check alike, so both resolve an element to the same
    // parameter.
    juce::String propertyOf (const juce::XmlElement& element)
    {
        return readAttribute (element, patch::propertyAttr, 0, valueNames);
    }

    /** The slot or side an element names; its position among its kind where it names none; -1
    (skipped) for a name that is no number. */
    int indexOf (const juce::XmlElement& element, const char* name, int attributePosition,
                 std::initializer_list<const char*> knownNames, int elementPosition)
    {
        const auto text = readAttribute (element, name, attributePosition, knownNames);
        if (text.isEmpty())
            return elementPosition;
        // The digit test is needed because parseIndexText gives 0 for text without digits, so a
        // name such as "abc" would otherwise overwrite slot 0.
        return text.containsAnyOf ("0123456789") ? parseIndexText (text) : -1;
    }

    int readClamped (const juce::XmlElement& element, const char* name, int position,
                     std::initializer_list<const char*> knownNames, int highest)
    {
        // A missing attribute reads as 0, and too large a number becomes the highest index: "9"
        // with highest 1 gives 1.
        return juce::jlimit (0, highest, parseIndexText (readAttribute (element, name, position, knownNames)));
    }

    /** A text parameter's value from a document: the one text parameter is the impulse-response
    path, and a path over its limit is read as no path (the loader refuses it as empty anyway). */
    juce::String boundedText (int, const juce::String& text)
    {
        return isImpulseResponsePathWithinLimit (text) ? text : juce::String();
    }

    // Overwrites only what the document names; other values and texts in the target stay as they
    // were. If a property appears twice, the last readable one wins. Locks are not consulted here.
    void readChannelValues (const juce::XmlElement& parent, const ProcessorState& state, ChannelState& target)
    {
        const auto& entries = state.getParameterEntries();
        for (auto* element : parent.getChildIterator())
        {
            if (element->hasTagName (patch::valueTag))
            {
                const int k = state.findParameter (propertyOf (*element));
                // Guards the indexing of both entries and target.values below.
                if (k < 0 || k >= numParameters)
                    continue;
                // A refused number, such as an infinite one, leaves the slot's value unchanged.
                if (const auto value = parseValueText (entries[(std::size_t) k], element->getAllSubText()))
                    target.values[(std::size_t) k].store (*value);
            }
            else if (element->hasTagName (patch::textTag))
            {
                const int t = state.findTextParameter (propertyOf (*element));
                if (t >= 0)
                    target.texts[(std::size_t) t] = boundedText (t, element->getAllSubText());
            }
        }
    }

    void readStaticParameters (const juce::XmlElement& statics, ProcessorState& state)
    {
        for (auto* element : statics.getChildWithTagNameIterator (patch::valueTag))
        {
            const auto property = propertyOf (*element);
            // A listed flag with any text but "true" releases the lock; a property that is not
            // listed keeps its lock.
            if (state.isLockable (property))
                state.setParameterLocked (property, parseFlagText (element->getAllSubText()));
        }
    }

    // The section is optional: without it the locks stay as they are.
    void readStaticsOf (const juce::XmlElement& root, ProcessorState& state)
    {
        if (auto* statics = root.getChildByName (patch::staticTag))
            readStaticParameters (*statics, state);
    }

    /** Reads the "Channel" elements below parent into a slot: at most two, each naming its side. */
    void readChannels (const juce::XmlElement& parent, const ProcessorState& state, ProgramSlot& slot)
    {
        // Counts every "Channel" element, even one skipped for a bad name, so an unnamed element
        // gets its place among all of them.
        int position = 0;
        for (auto* channel : parent.getChildWithTagNameIterator (patch::channelTag))
        {
            if (position >= numChannels)
                break;
            const int j = indexOf (*channel, patch::channelAttr, 0, channelNames, position++);
            if (! ProgramBank::isValidChannel (j))
                continue;

            const auto path = normaliseStoredPath (readAttribute (*channel, patch::presetPathAttr, 1, channelNames));
            // Stored even when the attribute is missing or the path is refused, so the slot cannot
            // keep an old path beside newly read values.
            slot.presetPath[(std::size_t) j] = path.value_or (juce::String());
            readChannelValues (*channel, state, slot.channel[(std::size_t) j]);
        }
    }

    // Applies one preset to the live parameters. The product test comes before beginPresetLoad, so
    // a preset of another product touches nothing, and no return lies between the begin and end
    // calls.
    int loadPreset (const juce::XmlElement& xml, ProcessorState& state, PatchActions& actions)
    {
        auto* properties = xml.getChildByName (patch::propertiesTag);
        if (properties == nullptr)
            return patchNotLoaded;
        if (readAttribute (*properties, patch::productIdAttr, 0, propertiesNames) != patch::productId)
            return otherProduct;

        const auto& entries = state.getParameterEntries();
        actions.beginPresetLoad();
        for (auto* element : properties->getChildIterator())
        {
            if (element->hasTagName (patch::valueTag))
            {
                const int k = state.findParameter (propertyOf (*element));
                // A locked parameter keeps its present value. The sign test must come first,
                // because k indexes entries in the second half.
                if (k < 0 || state.isParameterLocked (entries[(std::size_t) k].paramID))
                    continue;
                if (const auto value = parseValueText (entries[(std::size_t) k], element->getAllSubText()))
                    actions.applyParameterValue (k, *value);
            }
            else if (element->hasTagName (patch::textTag))
            {
                const int t = state.findTextParameter (propertyOf (*element));
                if (t >= 0)
                    actions.applyTextParameter (t, boundedText (t, element->getAllSubText()));
            }
        }
        actions.endPresetLoad();

        const double version =
            readAttribute (*properties, patch::presetVersionAttr, 2, propertiesNames).getDoubleValue();
        // Judged after the values are applied, so a newer preset is loaded all the same and only
        // the result differs. "1.1" gives newerPresetLoaded; a missing version reads as 0 and
        // gives presetLoaded.
        return version > patch::newestPresetVersion ? newerPresetLoaded : presetLoaded;
    }

    // Restores the programs the document lists, then the locks, then the selection. Unlike
    // loadPreset it loads values of locked parameters as well, and it does not look at the product
    // id.
    int loadFullState (const juce::XmlElement& xml, ProcessorState& state, PatchActions& actions)
    {
        auto* properties = xml.getChildByName (patch::propertiesTag);
        if (properties == nullptr)
            return patchNotLoaded;

        auto& programs = state.getPrograms();
        const int current = readClamped (*properties, patch::activePresetAttr, 3, propertiesNames, numPrograms - 1);

        int position = 0;
        for (auto* preset : properties->getChildWithTagNameIterator (patch::presetTag))
        {
            // Elements beyond numPrograms are ignored, which bounds the work on a long document.
            if (position >= numPrograms)
                break;
            const int i = indexOf (*preset, patch::presetAttr, 0, presetNames, position++);
            if (! ProgramBank::isValidProgram (i))
                continue;

            // Slots are filled in place, so a program the document does not list keeps its earlier
            // content.
            auto& slot = programs.slot (i);
            slot.activeChannel.store (readClamped (*preset, patch::activeChannelAttr, 1, presetNames, numChannels - 1));
            readChannels (*preset, state, slot);
        }

        readStaticsOf (xml, state);
        // The bank gets the new index before selectProgram is called with it, and by then the
        // slots and locks are already read.
        programs.setCurrentProgram (current);
        actions.selectProgram (current);
        return stateLoaded;
    }
} // namespace

// Accepts null, so a failed parse can be passed on directly and is reported as patchNotLoaded.
int loadPatchXml (const juce::XmlElement* xml, bool singlePreset, ProcessorState& state, PatchActions& actions)
{
    if (xml == nullptr || ! xml->hasTagName (patch::rootTag))
        return patchNotLoaded;
    return singlePreset ? loadPreset (*xml, state, actions) : loadFullState (*xml, state, actions);
}

// Here the "Channel" elements sit directly below "Properties", without a "Preset" around them, and
// only the current slot is written.
bool loadCurrentProgramXml (const juce::XmlElement& xml, ProcessorState& state, PatchActions& actions)
{
    if (! xml.hasTagName (patch::rootTag))
        return false;
    auto* properties = xml.getChildByName (patch::propertiesTag);
    if (properties == nullptr)
        return false;

    auto& programs = state.getPrograms();
    auto& slot = programs.currentSlot();
    slot.activeChannel.store (readClamped (*properties, patch::activeChannelAttr, 3, propertiesNames, numChannels - 1));
    readChannels (*properties, state, slot);
    readStaticsOf (xml, state);
    // The index is unchanged, but the slot's content is new, so the program is selected again.
    actions.selectProgram (programs.getCurrentProgram());
    return true;
}

// Stops at the first difference. A null or foreign tree counts as not modified, and so does a
// property the state does not know.
bool isPatchModified (const juce::XmlElement* xml, const ProcessorState& state)
{
    if (xml == nullptr || ! xml->hasTagName (patch::rootTag))
        return false;

    // A stored 0.5 against "0.50002" differs by two steps and counts as modified; a stored
    // 0.500004 against "0.50000" does not.
    constexpr float tolerance = 0.00001f; // one step of the float parameters
    const auto& entries = state.getParameterEntries();

    for (auto* properties : xml->getChildWithTagNameIterator (patch::propertiesTag))
    {
        for (auto* element : properties->getChildIterator())
        {
            const auto property = propertyOf (*element);
            // A preset load leaves locked parameters alone, so a difference there is no sign of an
            // edit.
            if (state.isParameterLocked (property))
                continue;

            if (element->hasTagName (patch::valueTag))
            {
                const int k = state.findParameter (property);
                if (k < 0)
                    continue;
                const auto& entry = entries[(std::size_t) k];
                float stored = state.getStoredParameterValue (k);
                // Uses the same test as formatValueText, so a stored 0.3 counts as on and matches
                // "true".
                if (entry.isSwitch())
                    stored = stored > 0.0f ? 1.0f : 0.0f;
                // The loaders' slightly larger divisor stays within the tolerance: index 1 of
                // maxIndex 1 is stored as about 0.999999 and compared with 1, a gap of a tenth of
                // a step.
                const auto fromFile = parseComparedValue (entry, element->getAllSubText());
                if (fromFile.has_value() && std::fabs (stored - *fromFile) >= tolerance)
                    return true;
            }
            else if (element->hasTagName (patch::textTag))
            {
                const int t = state.findTextParameter (property);
                // Texts are compared exactly, including case and white space.
                if (t >= 0 && state.getStoredText (t) != element->getAllSubText())
                    return true;
            }
        }
    }
    return false;
}
} // namespace processor
