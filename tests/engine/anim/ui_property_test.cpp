#include "anim_fixture.h"

#include "engine/anim/animated_property.h"

namespace anim_test {
namespace {

// Stands in for a UI text: the UI module registers its own components' properties the same way.
class FakeText : public engine::Behaviour {
    KA_COMPONENT(AnimTestText)
public:
    engine::Color color{1, 1, 1, 1};
};

class UiProperties : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        engine::AnimatedProperties::Register(
            "AnimTestText", "color.a",
            {[](engine::Component& c) { return static_cast<FakeText&>(c).color.a; },
             [](engine::Component& c, float v) { static_cast<FakeText&>(c).color.a = v; }});
        // The hit counter pops: it grows and fades in, then shrinks back and fades out.
        content.WriteResource("Hud/HitPop", R"({"kind": "AnimationClip", "length": 0.5, "properties": [
            {"path": "Label", "component": "Transform", "property": "localScale.x",
             "curve": [[0, 1, 0, 0], [0.1, 1.5, 0, 0], [0.5, 1, 0, 0]]},
            {"path": "Label", "component": "AnimTestText", "property": "color.a",
             "curve": [[0, 1, 0, 0], [0.4, 1, 0, 0], [0.5, 0, 0, 0]]}]})");
        // Properties keep their last value when no clip animates them, so the resting state sets them.
        content.WriteResource("Hud/HitHidden",
                              R"({"kind": "AnimationClip", "length": 1, "loop": true, "properties": [
            {"path": "Label", "component": "Transform", "property": "localScale.x", "curve": [[0, 1]]},
            {"path": "Label", "component": "AnimTestText", "property": "color.a", "curve": [[0, 0]]}]})");
        content.WriteResource("Hud/HitText", R"({"kind": "AnimatorController",
            "parameters": [{"name": "Hit", "type": "trigger"}],
            "slots": [{"name": "Hidden", "clip": "Hud/HitHidden"}, {"name": "Pop", "clip": "Hud/HitPop"}],
            "layers": [{"name": "Base", "states": [
                {"name": "Hidden", "slot": "Hidden"},
                {"name": "Pop", "slot": "Pop", "transitions": [{"to": "Hidden", "exitTime": 1}]}],
              "anyState": [{"to": "Pop", "conditions": [{"parameter": "Hit"}]}]}]})");
    }
};

TEST_F(UiProperties, HitTriggerPopsTheTextAndARepeatRestartsThePop) {
    auto loaded = engine::Resources::TryLoad<engine::AnimatorController>("Hud/HitText");
    ASSERT_TRUE(loaded) << loaded.GetError().ToString();
    auto* controller = *loaded;
    engine::GameObject* hud = t->CreateGameObject("HitCounter");
    engine::GameObject* label = t->CreateGameObject("Label", hud);
    auto* text = label->AddComponent<FakeText>();
    auto* animator = hud->AddComponent<engine::Animator>();
    animator->SetController(controller);
    t.Step(3);
    EXPECT_EQ(text->color.a, 0.0f) << "hidden until hit";
    EXPECT_EQ(label->transform().LocalScale().x, 1.0f);

    animator->SetTrigger("Hit");
    t.Step(7); // 0.1 s into the pop
    EXPECT_NEAR(label->transform().LocalScale().x, 1.5f, 0.02f);
    EXPECT_EQ(text->color.a, 1.0f);

    animator->SetTrigger("Hit"); // a second hit restarts the pop from its start
    t.Step();
    EXPECT_NEAR(label->transform().LocalScale().x, 1.0f, 1e-4f);
    t.StepSeconds(0.7f);
    EXPECT_TRUE(animator->IsInState(0, "Hidden"));
    EXPECT_EQ(text->color.a, 0.0f);
    EXPECT_NEAR(label->transform().LocalScale().x, 1.0f, 1e-4f) << "the pop ends where it began";
}

} // namespace
} // namespace anim_test
