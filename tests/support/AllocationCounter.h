#pragma once

namespace test_support
{
/** Counts heap allocations made on the calling thread while the scope exists (a global
    operator new hook that is active only inside such a scope). */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    long count() const;

private:
    long startCount;
    bool wasActive;
};
} // namespace test_support
