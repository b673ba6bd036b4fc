/*
 * Builds interleaved family tables on demand and shares them across the process. `acquire` drops
 * dead entries, looks for a live table with the same source and family, and builds one if there is
 * none. The registry holds weak references, so the callers own the tables and the memory goes when
 * the last of them lets go. One mutex guards the entry list.
 */
#include "dsp/tubes/Tube2FamilyTables.h"

#include "dsp/tubes/RateFamily.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace dsp
{
namespace
{
    struct Entry
    {
        Tube2FamilyTables::Source source;
        int family;
        std::weak_ptr<const float[]> table;
        std::size_t bytes;
    };

    struct Registry
    {
        std::mutex mutex;
        std::vector<Entry> entries; // at most a few dozen: one per table and family in use
    };

    Registry& registry()
    {
        static Registry r;
        return r;
    }

    /** One output's family table into every second place of `out`. */
    void fillOutput (float* out, const float* components, const float* weights, const float* means, int planeSize,
                     int family)
    {
        // Family 3, for example, takes w1 from weights[3], w2 from weights[11] and the mean from
        // means[3].
        const float w1 = weights[family], w2 = weights[RateFamily::numFamilies + family], mean = means[family];
        const float* c1 = components;
        const float* c2 = components + planeSize;
        for (int g = 0; g < planeSize; ++g)
            out[2 * g] = c1[g] * w1 + c2[g] * w2 + mean; // (C1 w1 + C2 w2) + m, no contraction
    }

    std::unique_ptr<float[]> build (const Tube2FamilyTables::Source& source, int family)
    {
        std::unique_ptr<float[]> values (new float[2 * (std::size_t) source.planeSize]);
        fillOutput (values.get(), source.componentsA, source.weightsA, source.meansA, source.planeSize, family);
        // Starting one float later puts B in the odd places, beside A in the even ones.
        fillOutput (values.get() + 1, source.componentsB, source.weightsB, source.meansB, source.planeSize, family);
        return values;
    }
} // namespace

Tube2FamilyTables::Table Tube2FamilyTables::acquire (const Source& source, int family)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock (r.mutex);
    r.entries.erase (std::remove_if (r.entries.begin(), r.entries.end(), [] (const Entry& e) { return e.table.expired(); }),
                     r.entries.end());
    // A reader drops its table without taking the mutex, so an entry can expire even after the
    // purge above; only a successful lock() shows that the table is alive and keeps it so.
    for (const auto& e : r.entries)
        if (e.family == family && e.source == source)
            if (auto table = e.table.lock())
                return table;

    // Built with the mutex held, so two threads asking for the same table cannot both build it.
    Table table (build (source, family).release(), std::default_delete<const float[]>());
    r.entries.push_back ({ source, family, table, 2 * (std::size_t) source.planeSize * sizeof (float) });
    return table;
}

std::size_t Tube2FamilyTables::bytesInUse()
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock (r.mutex);
    std::size_t total = 0;
    for (const auto& e : r.entries)
        if (! e.table.expired())
            total += e.bytes;
    return total;
}

int Tube2FamilyTables::tablesInUse()
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock (r.mutex);
    return (int) std::count_if (r.entries.begin(), r.entries.end(), [] (const Entry& e) { return ! e.table.expired(); });
}
} // namespace dsp
