#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct SequenceRun;

// A step-wise routine written as a C++20 coroutine:
//
//     Sequence Blink() {
//         SetVisible(false);
//         co_await WaitForSeconds(0.1f);
//         SetVisible(true);
//     }
//     StartSequence(Blink());
//
// Nothing runs until the sequence is started (or awaited by another sequence); its first step
// then runs at once, inside the start call. A sequence resumes in the world's sequence pass once
// its wait is over: after a number of scaled seconds (which stand still at time scale 0), real
// seconds, one frame, or once a predicate holds. Awaiting another sequence runs the child at once
// and resumes the parent in the same pass that finishes the child.
class Sequence {
public:
    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Coroutine frames come from a recycling pool: a fight starts short sequences (attacks,
        // shakes, flickers) every few frames, and after the first of each size they cost no allocation.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : _handle(handle) {}
    Sequence(Sequence&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle GetHandle() const { return _handle; }
    bool Done() const { return !_handle || _handle.done(); }

    // Awaiting a child sequence from inside a sequence.
    struct ChildAwaiter {
        Handle child;
        std::coroutine_handle<promise_type> parent;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
        void await_resume() noexcept;
    };
    ChildAwaiter operator co_await() & noexcept { return {_handle, {}}; }
    ChildAwaiter operator co_await() && noexcept { return {_handle, {}}; }

private:
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

namespace sequence_detail {
// The recycling pool behind coroutine frames and the scheduler's records: blocks are kept per size
// class on a free list of their own thread. Sizes beyond the largest class go to the heap directly.
void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;
} // namespace sequence_detail

// Waits `seconds` of scaled time.
struct WaitForSeconds {
    WaitForSeconds(float secondsToWait) : seconds(secondsToWait) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle awaiting) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled (real) time; goes on while the time scale is 0.
struct WaitForSecondsRealtime {
    WaitForSecondsRealtime(float secondsToWait) : seconds(secondsToWait) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle awaiting) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle awaiting) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first sequence pass in which the predicate holds (checked once per pass).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle awaiting) noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine
