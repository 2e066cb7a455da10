#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

TEST (AllocationGuard, CountsAllocationsOnThisThreadOnly)
{
    AllocationGuard guard;

    auto owned = std::make_unique<int> (1);
    std::vector<double> values (1000);
    EXPECT_EQ (guard.getAllocationCount(), 2);
    EXPECT_GE (guard.getAllocatedBytes(), (std::int64_t) (sizeof (int) + 1000 * sizeof (double)));

    std::thread other ([]
    {
        for (int i = 0; i < 1000; ++i)
            std::vector<int> elsewhere ((size_t) i + 1);
    });
    other.join();
    // Starting a thread allocates a little on this thread; the other thread's
    // thousand allocations are not counted.
    const auto afterThread = guard.getAllocationCount();
    EXPECT_LT (afterThread, 2 + 20);

    if (AllocationGuard::countsMalloc())
    {
        void* volatile raw = std::malloc (16);
        std::free (raw);
        EXPECT_EQ (guard.getAllocationCount(), afterThread + 1);
    }
}

TEST (AllocationGuard, NestedGuardsSeeTheirOwnLifetime)
{
    AllocationGuard outer;
    auto first = std::make_unique<int> (1);

    {
        AllocationGuard inner;
        auto second = std::make_unique<int> (2);
        EXPECT_EQ (inner.getAllocationCount(), 1);
    }

    EXPECT_EQ (outer.getAllocationCount(), 2);
}
