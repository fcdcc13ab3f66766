#pragma once

// Internal to the core: the scheduler's record of one started sequence.

#include "engine/core/object.h"
#include "engine/core/sequence.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class World;

enum class SequenceWait { None, ScaledUntil, RealUntil, NextFrame, Predicate };

struct SequenceRun {
    World* world = nullptr;
    Component* owner = nullptr;
    uint64_t id = 0;
    Sequence root;
    // The innermost coroutine of the chain of awaited sequences: the one to resume.
    std::coroutine_handle<> leaf;
    SequenceWait wait = SequenceWait::None;
    double until = 0;
    int frame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool done = false;
    bool stopped = false;
    int resumedInPass = -1;

    static void* operator new(std::size_t size) { return sequence_detail::TakeBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        sequence_detail::GiveBlock(block, size);
    }
};

} // namespace engine
