#include "engine/core/sequence.h"

#include "engine/core/private/sequence_run.h"
#include "engine/core/world.h"

namespace engine {

std::coroutine_handle<>
Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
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
    childPromise.run = awaiting.promise().run;
    if (childPromise.run != nullptr) {
        childPromise.run->leaf = child;
    }
    return child;
}

void Sequence::ChildAwaiter::await_resume() noexcept {
    if (parent) {
        // The child is finished: the chain's innermost coroutine is the parent again.
        child.promise().continuation = {};
        if (SequenceRun* run = parent.promise().run) {
            run->leaf = parent;
        }
    }
}

namespace {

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
