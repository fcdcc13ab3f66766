// The invariant checks are on in every build the tests run in: the value of a failed result is a bug
// caught where it happens, not a read of the wrong alternative.
#include "engine/core/error.h"

#include <gtest/gtest.h>

namespace {

TEST(Assert, IsCheckedInTheTestedBuilds) {
    ASSERT_TRUE(KA_ASSERTS) << "configure with KA_ASSERTS=ON";
    engine::Result<int> failed = engine::Error::Of(engine::ErrorCode::BadInput, "no number");
    EXPECT_DEATH((void)failed.Value(), "assertion failed: the value of a failed result");
    engine::Result<int> good = 3;
    EXPECT_DEATH((void)good.GetError(), "assertion failed: the error of a successful result");
}

} // namespace
