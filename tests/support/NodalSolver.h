#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace test_support
{
/** A small nodal analysis of a passive RC network driven by an ideal voltage source, in complex
    double: the reference against which the amplifier stages' analog prototypes are checked.

    Node 0 is ground and node 1 the driven input (1 V); other nodes are numbered from 2. The
    response at a node is found by solving the Kirchhoff current equations of the free nodes
    (Gaussian elimination with partial pivoting). Resistances must be greater than zero. */
class NodalNetwork
{
public:
    static constexpr int ground = 0;
    static constexpr int input = 1;

    void resistor (int a, int b, double ohms) { elements.push_back ({ a, b, ohms, false }); }
    void capacitor (int a, int b, double farads) { elements.push_back ({ a, b, farads, true }); }

    /** V(node) / V(input) at s = j omega. */
    std::complex<double> response (int node, double omega) const
    {
        using C = std::complex<double>;
        int numNodes = 2;
        for (const auto& e : elements)
            numNodes = std::max (numNodes, std::max (e.a, e.b) + 1);
        const int n = numNodes - 2; // unknowns: nodes 2 ..
        if (node < 2 || n <= 0)
            return node == input ? C (1.0) : C (0.0);

        std::vector<std::vector<C>> m ((size_t) n, std::vector<C> ((size_t) n + 1, C (0.0)));
        const C s (0.0, omega);
        for (const auto& e : elements)
        {
            const C y = e.isCapacitor ? s * e.value : C (1.0 / e.value);
            stamp (m, e.a, e.b, y);
            stamp (m, e.b, e.a, y);
        }

        for (int col = 0; col < n; ++col)
        {
            int pivot = col;
            for (int row = col + 1; row < n; ++row)
                if (std::abs (m[(size_t) row][(size_t) col]) > std::abs (m[(size_t) pivot][(size_t) col]))
                    pivot = row;
            std::swap (m[(size_t) col], m[(size_t) pivot]);
            for (int row = col + 1; row < n; ++row)
            {
                const C f = m[(size_t) row][(size_t) col] / m[(size_t) col][(size_t) col];
                for (int k = col; k <= n; ++k)
                    m[(size_t) row][(size_t) k] -= f * m[(size_t) col][(size_t) k];
            }
        }
        std::vector<C> v ((size_t) n);
        for (int row = n; row-- > 0;)
        {
            C sum = m[(size_t) row][(size_t) n];
            for (int k = row + 1; k < n; ++k)
                sum -= m[(size_t) row][(size_t) k] * v[(size_t) k];
            v[(size_t) row] = sum / m[(size_t) row][(size_t) row];
        }
        return v[(size_t) node - 2];
    }

private:
    struct Element
    {
        int a, b;
        double value;
        bool isCapacitor;
    };

    /** Current leaving node `from` through admittance y towards node `to`: y (V_from - V_to). The
        input's known 1 V goes to the right-hand side; ground contributes nothing. */
    static void stamp (std::vector<std::vector<std::complex<double>>>& m, int from, int to, std::complex<double> y)
    {
        if (from < 2)
            return;
        auto& row = m[(size_t) from - 2];
        row[(size_t) from - 2] += y;
        if (to >= 2)
            row[(size_t) to - 2] -= y;
        else if (to == input)
            row.back() += y;
    }

    std::vector<Element> elements;
};
} // namespace test_support
