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
    xScale = (float) lastX / (newXMax - newXMin);
    yOffset = -newYMin;
    yScale = (float) lastY / (newYMax - newYMin);
    xOffsetD = (double) xOffset;
    xScaleD = (double) xScale;
    yOffsetD = (double) yOffset;
    yScaleD = (double) yScale;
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
    loadFamilyWeights();
}

void Tube2TableReaderPCA::update()
{
    const float rate = RateFamily::effectiveRate (sampleRate, factorIndex);
    if (rate != effectiveRate)
    {
        selectRateFamily (rate);
        effectiveRate = rate;
    }
}

void Tube2TableReaderPCA::selectRateFamily (float rate) noexcept
{
    rateIndex = RateFamily::familyIndex (rate);
    loadFamilyWeights();
}

void Tube2TableReaderPCA::loadFamilyWeights() noexcept
{
    const auto weightsOf = [this] (const float* weights, const float* means) {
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
