/*
 * Prepares what the inline two-axis lookups read: grid scales, the current family's weights and
 * its shared table. A rate change runs from `update` through `selectRateFamily`, which sets the
 * family index first because the weight cache and the table request both use it. `setGrid` must
 * come before `setTables`, since no table is taken while the plane size is zero.
 */
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include "dsp/tubes/RateFamily.h"

namespace dsp
{
void Tube2TableReaderPCA::setGrid (float newXMin, float newXMax, int newNx, float newYMin, float newYMax, int newNy) noexcept
{
    xMin = newXMin;
    xMax = newXMax;
    nx = newNx;
    yMin = newYMin;
    yMax = newYMax;
    ny = newNy;
    planeSize = newNx * newNy;
    lastX = newNx - 1;
    lastY = newNy - 1;
    xOffset = -newXMin;
    // 5 points over 0..2 give 4 / 2 = 2 cells per unit, so x = 0.75 lies at position 1.5.
    xScale = (float) lastX / (newXMax - newXMin);
    yOffset = -newYMin;
    yScale = (float) lastY / (newYMax - newYMin);
    xOffsetD = (double) xOffset;
    xScaleD = (double) xScale;
    yOffsetD = (double) yOffset;
    yScaleD = (double) yScale;
    // The grid size of a materialised table would no longer match; tables come next.
    familyTable.reset();
    familyValues = nullptr;
}

void Tube2TableReaderPCA::setTables (const float* newComponentsA, const float* newWeightsA, const float* newMeansA,
                                     const float* newComponentsB, const float* newWeightsB, const float* newMeansB) noexcept
{
    componentsA = newComponentsA;
    weightsA = newWeightsA;
    meansA = newMeansA;
    componentsB = newComponentsB;
    weightsB = newWeightsB;
    meansB = newMeansB;
    // Before the first `update` the family index is 0, so the on-the-fly lookups use the first
    // family's weights.
    loadFamilyWeights();
    if (effectiveRate > 0.0f) // a family is selected already: take the new tables' one
        takeFamilyTable();
}

void Tube2TableReaderPCA::update()
{
    const float rate = RateFamily::effectiveRate (sampleRate, factorIndex);
    // The stored rate starts at -1, so the first `update` with a positive host rate selects a
    // family.
    if (rate != effectiveRate)
    {
        selectRateFamily (rate);
        // Stored last: if building the table throws, the old rate remains and the next `update`
        // tries again.
        effectiveRate = rate;
    }
}

void Tube2TableReaderPCA::selectRateFamily (float rate)
{
    rateIndex = RateFamily::familyIndex (rate);
    loadFamilyWeights();
    takeFamilyTable();
}

void Tube2TableReaderPCA::takeFamilyTable()
{
    const bool tablesSet = componentsA != nullptr && weightsA != nullptr && meansA != nullptr && componentsB != nullptr
                           && weightsB != nullptr && meansB != nullptr && planeSize > 0;
    // The table in use is let go first, so a family change holds one table, not two.
    familyValues = nullptr;
    familyTable.reset();
    if (! tablesSet)
        return;
    familyTable = Tube2FamilyTables::acquire ({ componentsA, weightsA, meansA, componentsB, weightsB, meansB, planeSize }, rateIndex);
    familyValues = familyTable.get();
}

void Tube2TableReaderPCA::loadFamilyWeights() noexcept
{
    const auto weightsOf = [this] (const float* weights, const float* means) {
        // All lanes start at zero and stay so when either array is null.
        FamilyWeights w;
        if (weights != nullptr && means != nullptr)
            for (int lane = 0; lane < 4; ++lane)
            {
                w.w1[lane] = weights[rateIndex];
                w.w2[lane] = weights[RateFamily::numFamilies + rateIndex];
                w.mean[lane] = means[rateIndex];
            }
        return w;
    };
    familyA = weightsOf (weightsA, meansA);
    familyB = weightsOf (weightsB, meansB);
}
} // namespace dsp
