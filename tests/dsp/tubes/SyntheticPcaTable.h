#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace test_support
{
/** A small two-axis table in the two-component layout with components that are bilinear in the
    grid position, so that bilinear interpolation reproduces them exactly and the expected reading
    has a closed form at any point:

        A: C1 = ix * ny + iy (the linear index), C2 = ix * iy
        B: C1 = ix - 2 iy,                       C2 = 3 + ix

    with weights w1[r] = 1 + r, w2[r] = 10 (r + 1) for A, w1[r] = 0.5 - 0.25 r, w2[r] = 2 + r for B,
    and means 100 r (A) and -50 r (B). A reader that takes C2 or w2 from the wrong place, or the
    wrong family, reads other values. */
struct SyntheticPcaTable
{
    int nx, ny;
    float xMin, xMax, yMin, yMax;
    std::vector<float> componentsA, componentsB;
    std::array<float, 16> weightsA {}, weightsB {};
    std::array<float, 8> meansA {}, meansB {};

    SyntheticPcaTable (int nxIn, int nyIn, float xMinIn, float xMaxIn, float yMinIn, float yMaxIn)
        : nx (nxIn), ny (nyIn), xMin (xMinIn), xMax (xMaxIn), yMin (yMinIn), yMax (yMaxIn),
          componentsA ((size_t) (2 * nxIn * nyIn)), componentsB ((size_t) (2 * nxIn * nyIn))
    {
        const int plane = nx * ny;
        for (int ix = 0; ix < nx; ++ix)
            for (int iy = 0; iy < ny; ++iy)
            {
                const int g = ix * ny + iy;
                componentsA[(size_t) g] = (float) g;
                componentsA[(size_t) (plane + g)] = (float) (ix * iy);
                componentsB[(size_t) g] = (float) (ix - 2 * iy);
                componentsB[(size_t) (plane + g)] = (float) (3 + ix);
            }
        for (int r = 0; r < 8; ++r)
        {
            weightsA[(size_t) r] = 1.0f + (float) r;
            weightsA[(size_t) (8 + r)] = 10.0f * (float) (r + 1);
            weightsB[(size_t) r] = 0.5f - 0.25f * (float) r;
            weightsB[(size_t) (8 + r)] = 2.0f + (float) r;
            meansA[(size_t) r] = 100.0f * (float) r;
            meansB[(size_t) r] = -50.0f * (float) r;
        }
    }

    template <typename Reader>
    void attach (Reader& reader) const
    {
        reader.setGrid (xMin, xMax, nx, yMin, yMax, ny);
        reader.setTables (componentsA.data(), weightsA.data(), meansA.data(), componentsB.data(), weightsB.data(),
                          meansB.data());
    }

    /** Grid position of a value along an axis, clamped to the grid, in double. */
    static double position (double v, double lo, double hi, int n)
    {
        if (std::isnan (v))
            return 0.0;
        return std::clamp ((v - lo) / (hi - lo) * (n - 1), 0.0, (double) (n - 1));
    }

    /** Closed-form readings of family r at (x, y). */
    double outputA (double x, double y, int r) const
    {
        const double px = position (x, xMin, xMax, nx), py = position (y, yMin, yMax, ny);
        return (px * ny + py) * (1.0 + r) + px * py * 10.0 * (r + 1) + 100.0 * r;
    }

    double outputB (double x, double y, int r) const
    {
        const double px = position (x, xMin, xMax, nx), py = position (y, yMin, yMax, ny);
        return (px - 2.0 * py) * (0.5 - 0.25 * r) + (3.0 + px) * (2.0 + r) - 50.0 * r;
    }
};
} // namespace test_support
