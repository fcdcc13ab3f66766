#pragma once

namespace testing_support {

// Counts the heap allocations made through operator new by the calling thread while counting is on. A program
// takes part by building allocation_counter.cpp into itself (it replaces the global operator new). The
// sanitizers replace operator new themselves, so there the count is not taken and Available() is false.
class AllocationCounter {
public:
    static bool Available();
    // Clears the count and counts from now on.
    static void Start();
    // Stops counting and returns what was counted since Start.
    static long Stop();
    static long Count();
};

} // namespace testing_support
