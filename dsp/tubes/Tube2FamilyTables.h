#pragma once

#include <cstddef>
#include <memory>

namespace dsp
{
/** The per-family tables of the two-axis tube tables, materialised from their two principal
    components when a reader first needs a family, and shared by every reader in the process that
    reads the same table at the same family.

    A materialised table holds, for every grid point g, the pair (A(g), B(g)) side by side, each
    T_r(g) = C1(g) * w1[r] + C2(g) * w2[r] + m[r] in single precision, the same operations in the
    same order as the reader's on-the-fly corners, so a lookup on it reads bit for bit what the
    on-the-fly lookup reads. Pairs side by side put the four values of one grid row of a lookup's
    cell (A and B at iy and iy + 1) into one 16-byte load, where the components need eight loads
    from four planes.

    Memory: 2 * nx * ny floats per table and family (2.1 MB for the 2049 x 129 and 513 x 513
    grids), held only while some reader uses it: a table is freed when its last reader moves to
    another family or goes away, so the process holds at most one family per table per rate in
    use. `bytesInUse` reports the total.

    Threads: [control thread] `acquire` and the release of a table (the readers' `update`,
    `setTables` and destructor, which their owners never run on a real-time audio thread); the
    registry's mutex is never taken by processing. */
class Tube2FamilyTables
{
public:
    /** The six arrays of one two-axis table (not owned) and its grid size. */
    struct Source
    {
        const float* componentsA;
        const float* weightsA;
        const float* meansA;
        const float* componentsB;
        const float* weightsB;
        const float* meansB;
        int planeSize;

        bool operator== (const Source& other) const noexcept
        {
            return componentsA == other.componentsA && weightsA == other.weightsA && meansA == other.meansA
                   && componentsB == other.componentsB && weightsB == other.weightsB && meansB == other.meansB
                   && planeSize == other.planeSize;
        }
    };

    using Table = std::shared_ptr<const float[]>;

    /** [control thread] The table of `source` at `family`: the one already in use in the process,
        or a new one built now. Sharing relies on the readers' rule that their arrays outlive them
        and do not change while read: while a table is in use, no other data can sit at its
        source's addresses. */
    static Table acquire (const Source& source, int family);

    /** [control thread] Bytes held by the tables in use. */
    static std::size_t bytesInUse();

    /** [control thread] Number of tables in use. */
    static int tablesInUse();
};
} // namespace dsp
