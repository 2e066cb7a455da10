#pragma once

#include <cstddef>
#include <cstdint>

/**
    Counts the heap allocations made on the calling thread while it lives:
    every operator new, and (outside sanitizer builds) every malloc, calloc,
    realloc and aligned allocation. Guards nest; each sees the allocations made
    during its own lifetime.

        AllocationGuard guard;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (guard.getAllocationCount(), 0);
*/
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard() noexcept;

    /** Allocations on this thread since construction. */
    std::int64_t getAllocationCount() const noexcept;

    /** Bytes requested by those allocations. */
    std::int64_t getAllocatedBytes() const noexcept;

    /** True when C allocations (malloc and friends) are counted too, not just operator new. */
    static bool countsMalloc() noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::int64_t startCount;
    std::int64_t startBytes;
};
