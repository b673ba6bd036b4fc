/*
 * Reduces eight equally long tables to two shared component tables, plus two weights and a mean
 * per table. compressTwoComponents centres the tables, builds their covariance, lets jacobiEigen
 * diagonalise it, and projects the centred data on the two leading eigenvectors. The stored floats
 * then go through reconstruct, so maxError covers single-precision rounding as well as the dropped
 * components.
 */
#include "Pca.h"

#include <algorithm>
#include <cmath>

namespace tubegen
{
namespace
{
    constexpr int families = 8;
    using Matrix = std::array<std::array<double, families>, families>;

    // Cyclic Jacobi eigen-decomposition of a symmetric matrix: a fixed sequence
    // of plane rotations, so the result is the same on every run.
    void jacobiEigen (Matrix a, std::array<double, families>& values, Matrix& vectors)
    {
        // Starts from the identity and collects every rotation, so column j ends up as the
        // eigenvector of values[j].
        for (int i = 0; i < families; ++i)
            for (int j = 0; j < families; ++j)
                vectors[size_t (i)][size_t (j)] = i == j ? 1.0 : 0.0;

        for (int sweep = 0; sweep < 100; ++sweep)
        {
            double off = 0.0, diag = 0.0;
            for (int i = 0; i < families; ++i)
            {
                diag += a[size_t (i)][size_t (i)] * a[size_t (i)][size_t (i)];
                for (int j = i + 1; j < families; ++j)
                    off += a[size_t (i)][size_t (j)] * a[size_t (i)][size_t (j)];
            }
            // Both sums hold squares, so 1e-32 means a ratio of about 1e-16 in magnitude. An
            // all-zero matrix stops here at once, since 0 <= 0.
            if (off <= 1e-32 * diag)
                break;

            for (size_t p = 0; p < families; ++p)
                for (size_t q = p + 1; q < families; ++q)
                {
                    // Already zero, and theta would divide by it.
                    if (a[p][q] == 0.0)
                        continue;
                    // Rotation angle that zeroes a[p][q]: tan(2θ) = 2·a_pq / (a_qq − a_pp).
                    const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                    // Takes the smaller root of t² + 2·theta·t − 1 = 0, which keeps the rotation
                    // within 45 degrees. With a_pp = 1, a_qq = 4 and a_pq = 2, theta is 0.75 and t
                    // is 0.5, and the diagonal becomes 0 and 5.
                    const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::abs (theta) + std::sqrt (theta * theta + 1.0));
                    const double c = 1.0 / std::sqrt (t * t + 1.0);
                    const double s = t * c;
                    for (size_t k = 0; k < families; ++k)
                    {
                        // Both old values are read first because each new one mixes the two. The
                        // columns and then the rows must be rotated to keep the matrix symmetric
                        // and its eigenvalues unchanged.
                        const double akp = a[k][p], akq = a[k][q];
                        a[k][p] = c * akp - s * akq;
                        a[k][q] = s * akp + c * akq;
                    }
                    for (size_t k = 0; k < families; ++k)
                    {
                        const double apk = a[p][k], aqk = a[q][k];
                        a[p][k] = c * apk - s * aqk;
                        a[q][k] = s * apk + c * aqk;
                    }
                    for (size_t k = 0; k < families; ++k)
                    {
                        const double vkp = vectors[k][p], vkq = vectors[k][q];
                        vectors[k][p] = c * vkp - s * vkq;
                        vectors[k][q] = s * vkp + c * vkq;
                    }
                }
        }
        for (size_t i = 0; i < families; ++i)
            values[i] = a[i][i];
    }
} // namespace

PcaBlocks compressTwoComponents (const std::array<std::vector<double>, 8>& rates)
{
    // The first family sets n for all eight, and the loops below index every family up to it.
    const size_t n = rates[0].size();
    PcaBlocks out;

    std::array<double, families> mean {};
    for (size_t r = 0; r < families; ++r)
    {
        double sum = 0.0;
        for (double v : rates[r])
            sum += v;
        mean[r] = sum / double (n);
    }

    // Covariance of the centred columns (one column per rate family).
    Matrix cov {};
    for (size_t g = 0; g < n; ++g)
    {
        std::array<double, families> d;
        for (size_t r = 0; r < families; ++r)
            d[r] = rates[r][g] - mean[r];
        for (size_t r = 0; r < families; ++r)
            for (size_t s = r; s < families; ++s)
                cov[r][s] += d[r] * d[s];
    }
    for (size_t r = 0; r < families; ++r)
        for (size_t s = r; s < families; ++s)
        {
            cov[r][s] /= double (n);
            // Only the upper triangle was summed; jacobiEigen rotates whole rows and columns, so
            // it needs the mirrored half too.
            cov[s][r] = cov[r][s];
        }

    std::array<double, families> values;
    Matrix vectors;
    jacobiEigen (cov, values, vectors);

    std::array<size_t, families> order;
    for (size_t i = 0; i < families; ++i)
        order[i] = i;
    // Sorts indices rather than values, so each eigenvalue stays paired with its column in
    // vectors. Ties keep their index order.
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return values[a] > values[b]; });
    for (size_t i = 0; i < families; ++i)
        out.eigenvalues[i] = values[order[i]];

    // The two leading eigenvectors, signed so that their entries sum to a positive value.
    std::array<std::array<double, families>, 2> w;
    for (size_t k = 0; k < 2; ++k)
    {
        double sum = 0.0;
        for (size_t r = 0; r < families; ++r)
            sum += vectors[r][order[k]];
        // An eigenvector's sign is arbitrary. Flipping it here also flips the component projected
        // on w, so their product is unchanged.
        const double sign = sum < 0.0 ? -1.0 : 1.0;
        for (size_t r = 0; r < families; ++r)
        {
            w[k][r] = sign * vectors[r][order[k]];
            out.weights[k * families + r] = float (w[k][r]);
        }
    }
    for (size_t r = 0; r < families; ++r)
        out.means[r] = float (mean[r]);

    // Components: projections of the centred columns on the two eigenvectors.
    out.components.resize (2 * n);
    for (size_t g = 0; g < n; ++g)
        for (size_t k = 0; k < 2; ++k)
        {
            double c = 0.0;
            for (size_t r = 0; r < families; ++r)
                c += (rates[r][g] - mean[r]) * w[k][r];
            // The second component starts at index n: with n = 100, point 5 of C2 is at 105, where
            // reconstruct reads planeSize + g.
            out.components[k * n + g] = float (c);
        }

    for (size_t g = 0; g < n; ++g)
        for (int r = 0; r < families; ++r)
        {
            const double v = reconstruct (out.components.data(), out.weights.data(), out.means.data(), n, g, r);
            out.maxError = std::max (out.maxError, std::abs (v - rates[size_t (r)][g]));
        }
    return out;
}

} // namespace tubegen
