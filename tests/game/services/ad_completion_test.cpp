#include "game/services/ad_completion.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace {

using game::AdCompletion;

// What a completion's closure did: how often it ran, and whether it is still alive (it holds `alive`).
struct Trace {
    int runs = 0;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    bool Released() const { return alive.use_count() == 1; }
};

// A closure of a menu's size (kept inside the completion) and one too large for it (kept on the heap).
AdCompletion Small(Trace& trace) {
    return [&trace, keep = trace.alive] { ++trace.runs; };
}
AdCompletion Large(Trace& trace) {
    std::array<char, AdCompletion::InlineBytes> padding{};
    return [&trace, keep = trace.alive, padding] { trace.runs += 1 + padding[0]; };
}

class AdCompletionTest : public testing::TestWithParam<AdCompletion (*)(Trace&)> {};

TEST_P(AdCompletionTest, RunsAtMostOnceWhereverItIsMovedAndNeverWhenDropped) {
    Trace trace;
    AdCompletion done = GetParam()(trace);
    ASSERT_TRUE(done);
    AdCompletion moved = std::move(done);
    AdCompletion slot;
    slot = std::move(moved);
    // Moved from: empty, so calling them does nothing.
    done();  // NOLINT(bugprone-use-after-move)
    moved(); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(trace.runs, 0);
    slot();
    slot();
    EXPECT_EQ(trace.runs, 1);
    EXPECT_FALSE(slot);
    EXPECT_TRUE(trace.Released()) << "a spent completion lets its closure go";

    Trace dropped;
    {
        AdCompletion never = GetParam()(dropped);
        never = nullptr;
        EXPECT_TRUE(dropped.Released());
        AdCompletion outOfScope = GetParam()(dropped);
    }
    EXPECT_EQ(dropped.runs, 0);
    EXPECT_TRUE(dropped.Released());
}

// An adapter's slot is empty while the completion in it runs, so the completion may ask for the next
// advertisement through the same slot; the closure lives until it has run.
TEST_P(AdCompletionTest, TheSlotIsFreeWhileItsCompletionRuns) {
    Trace first;
    Trace second;
    AdCompletion slot;
    bool emptyInside = false;
    slot = [&, keep = first.alive] {
        emptyInside = !slot;
        slot(); // a second call from inside does nothing
        slot = GetParam()(second);
        EXPECT_FALSE(first.Released());
        ++first.runs;
    };
    slot();
    EXPECT_TRUE(emptyInside);
    EXPECT_EQ(first.runs, 1);
    EXPECT_TRUE(first.Released());
    slot();
    EXPECT_EQ(second.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(InlineAndOnTheHeap, AdCompletionTest, testing::Values(&Small, &Large));

TEST(AdCompletionEmptyTest, NothingToRunMakesAnEmptyCompletion) {
    void (*none)() = nullptr;
    const AdCompletion empties[] = {AdCompletion(), AdCompletion(nullptr),
                                    AdCompletion(std::function<void()>()), AdCompletion(none)};
    for (const AdCompletion& empty : empties) {
        EXPECT_FALSE(empty);
    }
    int runs = 0;
    AdCompletion wrapped = std::function<void()>([&] { ++runs; });
    ASSERT_TRUE(wrapped);
    wrapped();
    EXPECT_EQ(runs, 1);
}

} // namespace
