#include "engine/render/render_scale_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace engine {
namespace {

// A frame that costs `fixed` seconds plus `pixels` seconds at full resolution, the pixels' share
// going with the square of the scale, as the software renderer's does.
struct FrameModel {
    float fixed;
    float pixels;
    float At(float scale) const { return fixed + pixels * scale * scale; }
};

// Feeds frames of `model` at the controller's own scale for `seconds` of frame time; returns the
// frame time that passed until `until` first held (or -1).
float Feed(RenderScaleController& controller, const FrameModel& model, float seconds,
           const std::function<bool(float scale)>& until = nullptr) {
    float clock = 0;
    while (clock < seconds) {
        if (until && until(controller.Scale())) {
            return clock;
        }
        const float frame = model.At(controller.Scale());
        controller.AddFrame(frame);
        clock += frame;
    }
    return until && until(controller.Scale()) ? clock : -1;
}

constexpr float Budget = 1.0f / 120;

TEST(RenderScaleControllerTest, ASlowFrameLowersTheScaleWithinASecondUntilTheFrameFits) {
    RenderScaleController controller;
    EXPECT_FLOAT_EQ(controller.Scale(), 1);
    const FrameModel slow{0.002f, 0.014f}; // 16 ms at full resolution
    const float lowered = Feed(controller, slow, 5, [](float scale) { return scale < 1; });
    ASSERT_GE(lowered, 0);
    EXPECT_LT(lowered, 1.0f);
    // Held there: after a few seconds the frames fit the budget, and not far under it.
    Feed(controller, slow, 3);
    EXPECT_LE(slow.At(controller.Scale()), Budget * 1.05f);
    EXPECT_GT(slow.At(controller.Scale()), Budget * 0.6f);
    EXPECT_GE(controller.Scale(), 0.5f);
}

TEST(RenderScaleControllerTest, AFastFrameClimbsBackToFullResolution) {
    RenderScaleController controller;
    Feed(controller, FrameModel{0.004f, 0.05f}, 2); // far too slow: down to the floor
    EXPECT_FLOAT_EQ(controller.Scale(), 0.5f);
    const FrameModel fast{0.001f, 0.003f};
    const float climbed = Feed(controller, fast, 10, [](float scale) { return scale >= 1; });
    ASSERT_GE(climbed, 0);
    EXPECT_LT(climbed, 4.0f);
    Feed(controller, fast, 2);
    EXPECT_FLOAT_EQ(controller.Scale(), 1);
}

TEST(RenderScaleControllerTest, SingleSpikesAndBrokenClockReadingsMoveNothing) {
    RenderScaleController controller;
    const FrameModel steady{0.002f, 0.004f};
    for (int i = 0; i < 600; ++i) {
        // A load's frame every second, and readings a stalled clock could give.
        controller.AddFrame(i % 60 == 0 ? 0.2f : steady.At(controller.Scale()));
        controller.AddFrame(0);
        controller.AddFrame(-1);
    }
    EXPECT_FLOAT_EQ(controller.Scale(), 1);
}

// Where stretching the smaller picture costs more than the pixels it saves (the software renderer),
// a drop is undone and the full picture kept: the frame is never made slower than at full size.
TEST(RenderScaleControllerTest, ADropThatDoesNotMakeTheFrameFasterIsUndoneAndHeld) {
    RenderScaleController controller;
    const auto frame = [](float scale) { return 0.010f + 0.002f * scale * scale + (scale < 1 ? 0.004f : 0); };
    float clock = 0, slowest = 0, atLower = 0;
    while (clock < 40) {
        const float seconds = frame(controller.Scale());
        controller.AddFrame(seconds);
        clock += seconds;
        slowest = std::max(slowest, seconds);
        atLower += controller.Scale() < 1 ? seconds : 0;
    }
    EXPECT_FLOAT_EQ(controller.Scale(), 1);
    // Tried at the start only, a few frames long.
    EXPECT_LT(atLower, 0.3f);
    EXPECT_LT(slowest, 1.0f / 60) << "the tries never cost a 60 Hz frame";
}

} // namespace
} // namespace engine
