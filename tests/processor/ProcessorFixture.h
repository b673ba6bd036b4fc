#pragma once

#include "processor/BrumvaleVistrelAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace processor_test
{
using processor::BrumvaleVistrelAudioProcessor;
namespace param = processor::param;

/** A processor on a bus layout, prepared, driven the way the framework's wrappers drive it:
    each block under the callback lock. Offline by default, so every heavy job has finished
    before the block that asked for it is processed. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (int ins = 2, int outs = 2, double rate = 44100.0, int blockSize = 512, bool offline = true)
        : processor (std::make_unique<BrumvaleVistrelAudioProcessor>())
    {
        setLayout (ins, outs);
        processor->setNonRealtime (offline);
        prepare (rate, blockSize);
    }

    void setLayout (int ins, int outs)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (ins > 0)
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        if (outs > 0)
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        if (ins == 0)
            layout.inputBuses.add (juce::AudioChannelSet::disabled());
        if (outs == 0)
            layout.outputBuses.add (juce::AudioChannelSet::disabled());
        ASSERT_TRUE (processor->setBusesLayout (layout)) << ins << " in, " << outs << " out";
        numIns = ins;
        numOuts = outs;
    }

    void prepare (double rate, int blockSize)
    {
        sampleRate = rate;
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    /** As the host or the editor does: through the parameter object. */
    void set (int index, float value) { processor->parameter (index).setValueNotifyingHost (value); }
    void setOn (int index, bool on) { set (index, on ? 1.0f : 0.0f); }
    /** A choice by its index. */
    void choose (int index, int choice)
    {
        const auto& entry = processor->getState().getParameterEntries()[(std::size_t) index];
        set (index, (float) choice / (float) entry.maxIndex);
    }

    /** Every module off and unity gains: the chain reduces to routing and the limiter's delay. */
    void makeNeutral()
    {
        setOn (param::gateOn, false);
        setOn (param::ampOn, false);
        setOn (param::cabOnA, false);
        setOn (param::cabOnB, false);
        setOn (param::stereoCabIrOn, false);
        setOn (param::outputFilterOn, false);
        setOn (param::limiterOn, false);
        set (param::inputVolume, 0.5f);
        set (param::outputVolume, 0.5f);
    }

    void processBlock (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->processBlock (buffer, midi);
    }

    /** Runs a signal through in blocks of blockSize; channel c of the input goes to input c (the
        last input signal is repeated for further inputs). Returns the output channels. */
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& input, int blockSize)
    {
        const int length = (int) input[0].size();
        const int channels = std::max (numIns, numOuts);
        std::vector<std::vector<float>> output ((std::size_t) std::max (numOuts, 1),
                                                std::vector<float> ((std::size_t) length, 0.0f));
        juce::AudioBuffer<float> buffer (std::max (channels, 1), std::max (blockSize, 1));
        for (int offset = 0; offset < length; offset += std::max (blockSize, 1))
        {
            const int n = std::min (std::max (blockSize, 1), length - offset);
            buffer.setSize (std::max (channels, 1), n, false, false, true);
            buffer.clear();
            for (int c = 0; c < numIns; ++c)
            {
                const auto& source = input[(std::size_t) std::min (c, (int) input.size() - 1)];
                buffer.copyFrom (c, 0, source.data() + offset, n);
            }
            processBlock (buffer);
            for (int c = 0; c < numOuts; ++c)
                std::copy_n (buffer.getReadPointer (c), n, output[(std::size_t) c].data() + offset);
        }
        return output;
    }

    std::unique_ptr<BrumvaleVistrelAudioProcessor> processor;
    int numIns = 2, numOuts = 2;
    double sampleRate = 44100.0;
};
} // namespace processor_test
