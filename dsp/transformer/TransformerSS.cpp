/*
 * Keeps the transformer's table, drive range and weights matched to the effective rate. The
 * constructor starts with the first family table and allocates the buffer that update later
 * refills for other rates. Processing then reads whichever table is current.
 */
#include "dsp/transformer/TransformerSS.h"

#include <cmath>

namespace dsp
{
TransformerSS::TransformerSS()
    : currentTable (TransformerTables::familyTable (0)),
      exactRateTable (std::make_unique<double[]> ((size_t) TransformerTables::numPoints))
{
    setWeights (44100.0);
    clearState();
    initialise();
}

void TransformerSS::setWeights (double rate) noexcept
{
    // At 44100 the state weight is 88383.75 and the output weights are -5733 and +5733, so equal
    // old and new states give zero output.
    stateWeight = TransformerTables::stateWeightPerHertz * rate;
    inputWeightA = inputWeight;
    inputWeightB = inputWeight;
    outputWeightOld = -outputWeightPerHertz * rate;
    outputWeightNew = outputWeightPerHertz * rate;
}

void TransformerSS::update()
{
    const float rate = RateFamily::effectiveRate (sampleRate, factorIndex);
    if (rate == effectiveRate)
        return;

    const int family = RateFamily::familyIndex (rate);
    const double nominalRate = (double) RateFamily::nominalRates[(size_t) family];
    const double familyRange = TransformerTables::familyRanges[(size_t) family];
    double weightRate = (double) rate;

    // Compared exactly, since the shared table holds only for the nominal rate itself; even a
    // slightly different rate gets its own solve.
    if ((double) rate == nominalRate)
    {
        currentTable = TransformerTables::familyTable (family);
        inputRange = familyRange;
    }
    else if (rate > 0.0f && std::isfinite (rate))
    {
        // The drive is dominated by 2.004 f s, so the range grows with the rate.
        inputRange = familyRange * (double) rate / nominalRate;
        // Overwrites the buffer that currentTable may already point to, so no sample may be
        // processed meanwhile.
        TransformerTables::solve ((double) rate, inputRange, exactRateTable.get());
        currentTable = exactRateTable.get();
    }
    else
    {
        // A zero, negative or non-finite rate falls back to the family's nominal rate for the
        // weights too, which keeps them finite and matched to the table.
        currentTable = TransformerTables::familyTable (family);
        inputRange = familyRange;
        weightRate = nominalRate;
    }

    numPoints = TransformerTables::numPoints;
    setWeights (weightRate);
    // Remembers the requested rate, not the fallback, because the early return compares against
    // it.
    effectiveRate = rate;
}
} // namespace dsp
