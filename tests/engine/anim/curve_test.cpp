/*
 * Checks curve and gradient evaluation against values worked out by hand, then checks that both
 * types survive the trip from JSON to object and back. The parameterised cases cover Hermite
 * interpolation and what happens outside the keys. The later tests cover key insertion, tangent
 * smoothing and the ready-made curves. A small record with a curve and a gradient goes through the
 * same visitor code as real content, once with a reader and once with a writer.
 */
#include "engine/core/animation_curve.h"
#include "engine/core/gradient.h"
#include "engine/resources/json_fields.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

struct CurveCase {
    const char* name;
    // Each key is time, value, incoming slope, outgoing slope. A segment uses the outgoing slope
    // of its left key and the incoming slope of its right key.
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

class CurveEvaluation : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, MatchesHermiteWithClampedEnds) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

// As an outgoing slope this turns the segment into a step: between (0, 1) and (1, 5) the curve
// still gives 1 at 0.9.
const float Inf = std::numeric_limits<float>::infinity();
// Keys (0, 0, slope 0) and (2, 4, slope 0): a smoothstep scaled by 4 over 2 s.
const std::vector<Keyframe> Flat = {{0, 0, 0, 0}, {2, 4, 0, 0}};
// Keys with slopes: h(s) = h00*v0 + h10*dt*m0 + h01*v1 + h11*dt*m1.
const std::vector<Keyframe> Sloped = {{1, 1, 0, 2}, {3, 2, -1, 0}, {4, 0, 0, 0}};

// The second segment of Sloped runs from (3, 2) to (4, 0) with zero slopes on its inner sides, so
// s = 0.5 gives 0.5*2 + 0.5*0 = 1. The slopes of the single key are ignored, and the curve stays
// at 7.
INSTANTIATE_TEST_SUITE_P(
    Keys, CurveEvaluation,
    testing::Values(
        CurveCase{"empty curve", {}, 1.0f, 0.0f}, CurveCase{"single key", {{1, 7, 3, 3}}, 5.0f, 7.0f},
        CurveCase{"at first key", Flat, 0.0f, 0.0f}, CurveCase{"at last key", Flat, 2.0f, 4.0f},
        CurveCase{"middle of a flat segment", Flat, 1.0f, 2.0f},
        // s = 0.25: h01 = -2/64 + 3/16 = 0.15625 -> 0.625
        CurveCase{"quarter of a flat segment", Flat, 0.5f, 0.625f},
        CurveCase{"before the first key", Flat, -3.0f, 0.0f},
        CurveCase{"past the last key", Flat, 9.0f, 4.0f},
        // s = 0.5, dt = 2: 0.5*1 + 0.125*2*2 + 0.5*2 + (-0.125)*2*(-1) = 2.25
        CurveCase{"tangents shape the segment", Sloped, 2.0f, 2.25f},
        CurveCase{"at an inner key", Sloped, 3.0f, 2.0f}, CurveCase{"second segment", Sloped, 3.5f, 1.0f},
        CurveCase{"infinite tangent holds the value", {{0, 1, 0, Inf}, {1, 5, 0, 0}}, 0.9f, 1.0f}),
    testing_support::NameOfCase());

TEST(AnimationCurve, SmoothTangentsMakeTwoKeysLinearAndKeepKeysSorted) {
    AnimationCurve curve;
    curve.AddKey({2, 10, 0, 0});
    curve.AddKey({0, 0, 0, 0});
    // Two keys at one time would make a segment of zero length, so the later key takes the place
    // of (2, 10).
    curve.AddKey({2, 4, 0, 0}); // same time: replaces
    ASSERT_EQ(curve.Length(), 2u);
    EXPECT_EQ(curve.Keys()[0].time, 0);
    // Both slopes become (4 - 0) / (2 - 0) = 2, which reduces the cubic to a straight line. With
    // the zero slopes the keys came with, time 0.5 would give 0.625 instead of 1.
    curve.SmoothAllTangents();
    for (float time : {0.25f, 0.5f, 1.0f, 1.5f}) {
        EXPECT_NEAR(curve.Evaluate(time), 2.0f * time, 1e-5f);
    }
    // The arguments are start time, start value, end time, end value: the slope is (3 - 1) / 4 =
    // 0.5, so time 1 gives 1.5.
    EXPECT_NEAR(AnimationCurve::Linear(0, 1, 4, 3).Evaluate(1), 1.5f, 1e-5f);
    // Zero slope at both ends gives 3s^2 - 2s^3, which is 0.1875 - 0.03125 at s = 0.25.
    EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f, 1e-5f);
}

// A component-style record with curve and gradient fields, read from content.
struct Shake {
    AnimationCurve curve;
    engine::Gradient colours;
    // One function serves both directions: the visitor passed in decides whether the members are
    // filled or written out, so the field names cannot drift apart.
    void Fields(engine::FieldVisitor& visitor) {
        visitor.Field("curve", curve);
        visitor.Field("colours", colours);
    }
};

TEST(AnimationCurve, ReadsAsAFieldAndSortsKeys) {
    const auto fields = nlohmann::json::parse(R"({
        "curve": {"keys": [{"time": 1, "value": 3}, {"time": 0, "value": 1, "outTangent": 0}]},
        "colours": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": "#0000FF", "time": 1}],
                    "alphaKeys": [{"alpha": 0.5, "time": 0}], "mode": 1}})");
    engine::AssetLoadContext context("test.json");
    engine::JsonFieldReader reader(fields, "/fields", context);
    Shake shake;
    shake.Fields(reader);
    // Called once the fields have been visited and before the context is asked for failures.
    reader.Finish();
    ASSERT_FALSE(context.Failed()) << context.Error()->ToString();
    // The keys are listed in the JSON with time 1 first, so correct values at both ends show that
    // reading sorted them.
    EXPECT_NEAR(shake.curve.Evaluate(0), 1.0f, 1e-6f);
    EXPECT_NEAR(shake.curve.Evaluate(1), 3.0f, 1e-6f);
    EXPECT_EQ(shake.colours.Mode(), engine::GradientMode::Fixed);

    engine::JsonFieldWriter writer;
    shake.Fields(writer);
    const nlohmann::json written = writer.Take();
    // The written keys come from the sorted curve, so time 0 is now first.
    EXPECT_EQ(written["curve"]["keys"][0]["time"], 0.0);
    EXPECT_EQ(written["colours"]["alphaKeys"].size(), 1u);
}

TEST(AnimationCurve, BadKeyTypeIsAContentErrorWithItsPath) {
    const auto fields = nlohmann::json::parse(R"({"curve": {"keys": [{"time": "soon", "value": 1}]}})");
    engine::AssetLoadContext context("test.json");
    engine::JsonFieldReader reader(fields, "/fields", context);
    Shake shake;
    shake.Fields(reader);
    ASSERT_TRUE(context.Failed());
    // The path starts with the prefix given to the reader, so an error inside a nested record
    // still points into the whole document.
    EXPECT_EQ(context.Error()->jsonPath, "/fields/curve/keys/0/time");
}

TEST(Gradient, BlendsFixesAndClamps) {
    using engine::Color;
    // Colour and alpha have separate key lists and are interpolated separately. At 0.25 the colour
    // is halfway to its key at 0.5, while alpha is a quarter of the way to 1 and gives 0.75. At
    // 0.75 the colour is already held at blue and alpha is still falling.
    const engine::Gradient blend({{Color{1, 0, 0, 1}, 0.0f}, {Color{0, 0, 1, 1}, 0.5f}},
                                 {{1.0f, 0.0f}, {0.0f, 1.0f}});
    struct Case {
        float time;
        Color expected;
    };
    for (const Case& c :
         {Case{0.0f, {1, 0, 0, 1}}, Case{0.25f, {0.5f, 0, 0.5f, 0.75f}}, Case{0.75f, {0, 0, 1, 0.25f}},
          Case{-1.0f, {1, 0, 0, 1}}, Case{2.0f, {0, 0, 1, 0}}}) {
        const Color got = blend.Evaluate(c.time);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.time;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.time;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.time;
    }
    const engine::Gradient fixed({{Color{1, 0, 0, 1}, 0.3f}, {Color{0, 1, 0, 1}, 0.6f}}, {},
                                 engine::GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.1f).r, 1.0f);
    EXPECT_EQ(fixed.Evaluate(0.4f).g, 1.0f); // the band of the key at or after the time
    EXPECT_EQ(fixed.Evaluate(0.4f).a, 1.0f); // no alpha keys: opaque
    // With no keys of either kind the result is opaque white.
    EXPECT_EQ(engine::Gradient().Evaluate(0.5f), (Color{1, 1, 1, 1}));
}

} // namespace
