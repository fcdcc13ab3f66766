/*
 * Feeds broken clip and controller JSON to the resource loader and checks how each failure is
 * reported. The table at the bottom supplies the documents, and the one parameterised test writes
 * a document as a resource, loads it as the type its row asks for and compares the returned error
 * with the row. The error has to name the file, give the exact JSON path of the fault and mention
 * the reason, and the load has to log a single error line. Rows do not depend on each other, so a
 * new loader rule can be covered by adding a row.
 */
#include "anim_fixture.h"
#include "support/case_names.h"

namespace anim_test {
namespace {

struct BadContent {
    const char* name;
    // Selects the type to load: "clip" loads an AnimationClip, and other text falls through to
    // AnimatorController.
    const char* kind; // "controller" or "clip"
    const char* json;
    // Compared in full, so array positions count: /layers/0/mask/1 is the second entry of the
    // first layer's mask.
    const char* jsonPath;
    // Searched for inside the message, so the wording around it can change without breaking the
    // row.
    const char* fragment;
};

// The parameter comes in through WithParamInterface because AnimFixture is already a test fixture;
// TestWithParam would bring in a second testing::Test base.
class ContentErrors : public AnimFixture, public testing::WithParamInterface<BadContent> {};

TEST_P(ContentErrors, NameTheFileAndTheJsonPath) {
    const BadContent& c = GetParam();
    WriteClip("Anim/Ok", 1, false);
    content.WriteResource("Anim/Bad", c.json);
    // Capture starts after the resources are written and before the load, so the count at the end
    // belongs to the load.
    testing_support::LogCapture log;
    // The resource type is a template argument and has to be fixed at compile time, so the row's
    // string picks between two calls. The error is copied into the optional, which lets it outlive
    // the load result local to the lambda. An empty optional means that the bad document loaded.
    const std::optional<engine::Error> error = [&]() -> std::optional<engine::Error> {
        if (std::string(c.kind) == "clip") {
            auto clip = engine::Resources::TryLoad<engine::AnimationClip>("Anim/Bad");
            return clip ? std::nullopt : std::optional(clip.GetError());
        }
        auto controller = engine::Resources::TryLoad<engine::AnimatorController>("Anim/Bad");
        return controller ? std::nullopt : std::optional(controller.GetError());
    }();
    // Stops here when the load succeeded, since the checks below dereference the optional.
    ASSERT_TRUE(error) << c.name;
    EXPECT_NE(error->file.find("Anim/Bad.json"), std::string::npos) << c.name;
    EXPECT_EQ(error->jsonPath, c.jsonPath) << c.name << ": " << error->ToString();
    EXPECT_NE(error->message.find(c.fragment), std::string::npos) << c.name << ": " << error->ToString();
    // The count also covers nested loads: when a slot names a clip that does not load, the clip's
    // failure and the controller's must together give one line.
    EXPECT_EQ(log.Errors().size(), 1u) << "one error line per failed load";
}

// Wraps state objects in a single layer by joining adjacent string literals, so the argument must
// itself be a literal. The result closes the layers array but not the document, which is why each
// use is followed by "}". With one layer, the first state is found at /layers/0/states/0.
#define KA_LAYER(states) R"("layers": [{"name": "Base", "states": [)" states "]}]"
// The numeric rows sit just outside what the target type can hold: 1e39 is above the largest
// float, about 3.4e38, and 18446744073709551615 is 2^64 - 1, which would become -1 if cut down to
// an int. In the row with key times 0.5 and 0.2, the path ends in /1/0: second key, first element,
// its time. The mask row spells out its layer because KA_LAYER has no place for a mask.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrors,
    testing::Values(
        BadContent{"clip length too long for a float", "clip", R"({"kind": "AnimationClip", "length": 1e39})",
                   "/length", "finite"},
        BadContent{"int parameter default that would wrap", "controller",
                   R"({"kind": "AnimatorController", "parameters": [{"name": "N", "type": "int",
                       "default": 18446744073709551615}], "slots": [{"name": "S"}], )" KA_LAYER(
                       R"({"name": "A", "slot": "S"})") "}",
                   "/parameters/0/default", "integer"},
        BadContent{"int condition threshold out of range", "controller",
                   R"({"kind": "AnimatorController", "parameters": [{"name": "N", "type": "int"}],
                       "slots": [{"name": "S"}], )" KA_LAYER(
                       R"({"name": "A", "slot": "S", "transitions": [{"to": "A",
                           "conditions": [{"parameter": "N", "mode": "greater", "threshold": 3e10}]}]})") "}",
                   "/layers/0/states/0/transitions/0/conditions/0/threshold", "int range"},
        // 2^31 equals INT32_MAX once both are floats.
        BadContent{"int condition threshold one past the int range", "controller",
                   R"({"kind": "AnimatorController", "parameters": [{"name": "N", "type": "int"}],
                       "slots": [{"name": "S"}], )" KA_LAYER(
                       R"({"name": "A", "slot": "S", "transitions": [{"to": "A",
                           "conditions": [{"parameter": "N", "mode": "less", "threshold": 2147483648}]}]})") "}",
                   "/layers/0/states/0/transitions/0/conditions/0/threshold", "int range"},
        BadContent{"missing slot", "controller",
                   R"({"kind": "AnimatorController", "slots": [], )" KA_LAYER(
                       R"({"name": "A", "slot": "Idle"})") "}",
                   "/layers/0/states/0/slot", "no slot named 'Idle'"},
        BadContent{
            "missing parameter in a condition", "controller",
            R"({"kind": "AnimatorController", "slots": [{"name": "S"}], )" KA_LAYER(
                R"({"name": "A", "slot": "S", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]})") "}",
            "/layers/0/states/0/transitions/0/conditions/0/parameter", "no parameter named 'Go'"},
        BadContent{"unknown behaviour", "controller",
                   R"({"kind": "AnimatorController", "slots": [{"name": "S"}], )" KA_LAYER(
                       R"({"name": "A", "slot": "S", "behaviours": [{"type": "Jumpy"}]})") "}",
                   "/layers/0/states/0/behaviours/0/type", "unknown state behaviour 'Jumpy'"},
        BadContent{
            "behaviour field unknown", "controller",
            R"({"kind": "AnimatorController", "slots": [{"name": "S"}], )" KA_LAYER(
                R"({"name": "A", "slot": "S", "behaviours": [{"type": "TestLog", "fields": {"_lable": "x"}}]})") "}",
            "/layers/0/states/0/behaviours/0/fields/_lable", "unknown field"},
        BadContent{"mask bone missing", "controller",
                   R"({"kind": "AnimatorController", "skeleton": "Anim/Skeleton", "slots": [{"name": "S"}],
                       "layers": [{"name": "Base", "mask": ["Hips", "Tail"], "states": [{"name": "A", "slot": "S"}]}]})",
                   "/layers/0/mask/1", "has no bone \"Tail\""},
        BadContent{"transition to a missing state", "controller",
                   R"({"kind": "AnimatorController", "slots": [{"name": "S"}], )" KA_LAYER(
                       R"({"name": "A", "slot": "S", "transitions": [{"to": "B", "exitTime": 1}]})") "}",
                   "/layers/0/states/0/transitions/0/to", "no state named 'B'"},
        BadContent{
            "condition mode that does not fit", "controller",
            R"({"kind": "AnimatorController", "parameters": [{"name": "Speed", "type": "float"}],
                       "slots": [{"name": "S"}], )" KA_LAYER(
                R"({"name": "A", "slot": "S", "transitions": [{"to": "A", "conditions": [{"parameter": "Speed", "mode": "equals"}]}]})") "}",
            "/layers/0/states/0/transitions/0/conditions/0/mode", "does not fit"},
        BadContent{
            "slot clip that does not load", "controller",
            R"({"kind": "AnimatorController", "slots": [{"name": "S", "clip": "Anim/Missing"}], )" KA_LAYER(
                R"({"name": "A", "slot": "S"})") "}",
            "/slots/0/clip", "cannot load clip 'Anim/Missing'"},
        BadContent{"clip names a missing bone", "clip",
                   R"({"kind": "AnimationClip", "skeleton": "Anim/Skeleton", "length": 1,
                       "bones": {"Tail": {"x": [[0, 0]]}}})",
                   "/bones/Tail", "has no bone 'Tail'"},
        BadContent{"clip event outside the clip", "clip",
                   R"({"kind": "AnimationClip", "length": 1, "events": [{"time": 2, "function": "A"}]})",
                   "/events/0/time", "outside the clip"},
        BadContent{"clip key times that go back", "clip",
                   R"({"kind": "AnimationClip", "length": 1, "rootMotion": {"z": [[0.5, 0], [0.2, 1]]}})",
                   "/rootMotion/z/1/0", "must increase"},
        BadContent{
            "clip property nobody registered", "clip",
            R"({"kind": "AnimationClip", "length": 1, "properties": [{"component": "Image", "property": "colour.a", "curve": [[0, 1]]}]})",
            "/properties/0/property", "no animatable property 'colour.a'"}),
    testing_support::NameOfCase());
#undef KA_LAYER

} // namespace
} // namespace anim_test
