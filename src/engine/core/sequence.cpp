/*
 * Connects coroutines to the world's scheduler through the SequenceRun that each promise points
 * to. An awaiter writes into that record what the sequence waits for, and the world later resumes
 * the record's leaf. Awaiting a child passes control straight to it and moves leaf down; the
 * child's end passes control back up, and the end of the root marks the run done. Coroutine frames
 * and run records share the size-classed free lists at the top.
 */
#include "engine/core/sequence.h"

#include "engine/core/private/sequence_run.h"
#include "engine/core/world.h"

#include <array>
#include <new>

namespace engine {

namespace sequence_detail {
namespace {

// The sanitizers must see every frame freed and reused, so there the pool steps aside (gcc says so
// with __SANITIZE_ADDRESS__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define KA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KA_SANITIZED_ALLOCATOR 1
#endif
#endif
#ifdef KA_SANITIZED_ALLOCATOR
constexpr bool Pooling = false;
#else
constexpr bool Pooling = true;
#endif
constexpr std::size_t Granule = 64;
constexpr std::size_t Classes = 32; // up to 2 KB

// The link lies in the freed block's own first bytes, so the lists need no memory of their own;
// even the smallest block, of Granule bytes, has room for it.
struct FreeBlock {
    FreeBlock* next;
};

class BlockPool {
public:
    BlockPool() { alive = true; }
    ~BlockPool() {
        alive = false;
        for (FreeBlock*& head : _heads) {
            while (head != nullptr) {
                FreeBlock* block = head;
                head = head->next;
                ::operator delete(block);
            }
        }
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Take(std::size_t cls) {
        FreeBlock*& head = _heads[cls];
        if (head == nullptr) {
            return ::operator new((cls + 1) * Granule);
        }
        FreeBlock* block = head;
        head = head->next;
        return block;
    }
    void Give(void* memory, std::size_t cls) {
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = _heads[cls];
        _heads[cls] = block;
    }

    // False before a thread's pool is made and once it is gone at thread exit: a frame freed then
    // goes straight back to the heap.
    static thread_local bool alive;

private:
    std::array<FreeBlock*, Classes> _heads{};
};

thread_local bool BlockPool::alive = false;

BlockPool& Pool() {
    thread_local BlockPool pool;
    return pool;
}

// Size class of a request, or Classes when the pool does not take it.
std::size_t ClassOf(std::size_t size) {
    // Sizes 1 to 64 fall in class 0, 65 in class 1 and 2048 in class 31; 2049 gives 32, which
    // equals Classes and so goes to the heap.
    const std::size_t cls = size == 0 ? 0 : (size - 1) / Granule;
    return Pooling && cls < Classes ? cls : Classes;
}

} // namespace

void* TakeBlock(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    return cls < Classes ? Pool().Take(cls) : ::operator new(size);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    // The size must be the one given to TakeBlock, because the class is worked out from it again.
    if (cls < Classes && BlockPool::alive) {
        Pool().Give(block, cls);
    } else {
        ::operator delete(block);
    }
}

} // namespace sequence_detail

void* Sequence::promise_type::operator new(std::size_t size) {
    return sequence_detail::TakeBlock(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    sequence_detail::GiveBlock(frame, size);
}

std::coroutine_handle<>
Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    // An awaited sequence hands control to its parent by returning the handle, which does not
    // deepen the call stack. A root has no continuation: it marks its run done and control returns
    // to the caller of resume.
    if (promise.continuation) {
        return promise.continuation;
    }
    if (promise.run != nullptr) {
        promise.run->done = true;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<>
Sequence::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept {
    parent = awaiting;
    promise_type& childPromise = child.promise();
    childPromise.continuation = awaiting;
    // The run is handed down from the parent, so a nested child records its waits in the same
    // record as the root.
    childPromise.run = awaiting.promise().run;
    if (childPromise.run != nullptr) {
        childPromise.run->leaf = child;
    }
    return child;
}

void Sequence::ChildAwaiter::await_resume() noexcept {
    // The parent is empty when await_ready found no child or a finished one: await_suspend did not
    // run then, and leaf never moved.
    if (parent) {
        // The child is finished: the chain's innermost coroutine is the parent again.
        child.promise().continuation = {};
        if (SequenceRun* run = parent.promise().run) {
            run->leaf = parent;
        }
    }
}

namespace {

// Makes the coroutine about to suspend the leaf, so that the world resumes this one and not an
// outer one.
SequenceRun* RunOf(Sequence::Handle awaiting) {
    SequenceRun* run = awaiting.promise().run;
    if (run != nullptr) {
        run->leaf = awaiting;
    }
    return run;
}

} // namespace

void WaitForSeconds::await_suspend(Sequence::Handle awaiting) const noexcept {
    if (SequenceRun* run = RunOf(awaiting)) {
        run->wait = SequenceWait::ScaledUntil;
        run->until = run->world->GetTime().time + seconds;
    }
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle awaiting) const noexcept {
    if (SequenceRun* run = RunOf(awaiting)) {
        run->wait = SequenceWait::RealUntil;
        run->until = run->world->GetTime().unscaledTime + seconds;
    }
}

void NextFrame::await_suspend(Sequence::Handle awaiting) const noexcept {
    if (SequenceRun* run = RunOf(awaiting)) {
        run->wait = SequenceWait::NextFrame;
        // The sequence pass asks for a later frame than this: a wait begun in frame 7 is due in
        // frame 8.
        run->frame = run->world->CurrentFrame();
    }
}

void WaitUntil::await_suspend(Sequence::Handle awaiting) noexcept {
    if (SequenceRun* run = RunOf(awaiting)) {
        run->wait = SequenceWait::Predicate;
        run->predicate = std::move(predicate);
    }
}

} // namespace engine
