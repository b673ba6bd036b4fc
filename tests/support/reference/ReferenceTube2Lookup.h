#pragma once

#include <cmath>

namespace test_support
{
/** The two-axis table lookup as it ran before the corners moved into SSE lanes: each corner
    rebuilt on its own in single precision, the four weighted in double and summed in corner
    order, the edge as a cell of width zero. Kept to check that the lane form moves the readings
    by no more than double rounding. */
struct ReferenceTube2Lookup
{
    int nx, ny, rateIndex;
    float xMin, xMax, yMin, yMax;
    const float *componentsA, *weightsA, *meansA, *componentsB, *weightsB, *meansB;

    static void axis (double value, float offset, float scale, int last, int& i0, int& i1, double& fraction)
    {
        double p = ((double) offset + value) * (double) scale;
        p = p > 0.0 ? p : 0.0;
        if (p >= (double) last)
        {
            i0 = i1 = last;
            fraction = 0.0;
            return;
        }
        i0 = (int) p;
        i1 = i0 + 1;
        fraction = p - (double) i0;
    }

    float corner (const float* c, const float* w, const float* m, int g) const
    {
        return c[g] * w[rateIndex] + c[nx * ny + g] * w[8 + rateIndex] + m[rateIndex];
    }

    void lookup (double& x, double& y) const
    {
        // The reader's grid set-up, in the same single-precision steps.
        const float xScale = (float) (nx - 1) / (xMax - xMin), yScale = (float) (ny - 1) / (yMax - yMin);
        int ix0, ix1, iy0, iy1;
        double fx, fy;
        axis (x, -xMin, xScale, nx - 1, ix0, ix1, fx);
        axis (y, -yMin, yScale, ny - 1, iy0, iy1, fy);
        const int g00 = ix0 * ny + iy0, g10 = ix1 * ny + iy0, g01 = ix0 * ny + iy1, g11 = ix1 * ny + iy1;
        const double w00 = (1.0 - fx) * (1.0 - fy), w10 = fx * (1.0 - fy), w01 = (1.0 - fx) * fy, w11 = fx * fy;
        const auto read = [&] (const float* c, const float* w, const float* m) {
            return w00 * (double) corner (c, w, m, g00) + w10 * (double) corner (c, w, m, g10)
                   + w01 * (double) corner (c, w, m, g01) + w11 * (double) corner (c, w, m, g11);
        };
        const double a = read (componentsA, weightsA, meansA);
        const double b = read (componentsB, weightsB, meansB);
        x = a;
        y = b;
    }
};
} // namespace test_support
