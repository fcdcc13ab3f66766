#include "support/allocations/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizers bring allocators of their own (gcc says so with __SANITIZE_ADDRESS__, clang with
// __has_feature): a replaced operator new there would hand their memory to the wrong release.
#if defined(__SANITIZE_ADDRESS__)
#define KA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KA_SANITIZED_ALLOCATOR 1
#endif
#endif
#ifndef KA_SANITIZED_ALLOCATOR
#define KA_COUNT_ALLOCATIONS 1
#endif

namespace {
// Only the thread that started counting is counted: the frame under test runs there, while worker
// threads (sounds loading in the background) allocate on their own time.
thread_local bool g_counting = false;
std::atomic<long> g_allocations{0};
} // namespace

#if KA_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    if (g_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The replaced operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace testing_support {

bool AllocationCounter::Available() {
#if KA_COUNT_ALLOCATIONS
    return true;
#else
    return false;
#endif
}

void AllocationCounter::Start() {
    g_allocations = 0;
    g_counting = true;
}

long AllocationCounter::Stop() {
    g_counting = false;
    return g_allocations.load();
}

long AllocationCounter::Count() {
    return g_allocations.load();
}

} // namespace testing_support
