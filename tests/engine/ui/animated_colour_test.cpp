/*
 * Plays an animation clip on real UI components and checks the colours it leaves behind. The clip
 * and a controller with a single state are written as temporary resources, the controller is
 * loaded by name, and an animator on the parent object drives two children. The clip finds those
 * children by their names, so the objects built in the test have to match the paths in the JSON.
 */
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

// The HUD's hit text: a clip fades the real Text and tints the real Image through their colour channels.
TEST(UiAnimatedColour, ClipsDriveTextAndImageColourChannels) {
    testing_support::TempContent content;
    engine::RegisterAnimationComponents();
    engine::RegisterUiComponents();
    // The first two numbers of a key are its time and its value: alpha rises from 0 to 1 and red
    // falls from 1 to 0.2 over half a second.
    content.WriteResource("Hud/Flash", R"({"kind": "AnimationClip", "length": 0.5, "properties": [
        {"path": "Label", "component": "Text", "property": "color.a", "curve": [[0, 0, 0, 0], [0.5, 1, 0, 0]]},
        {"path": "Back", "component": "Image", "property": "color.r", "curve": [[0, 1, 0, 0], [0.5, 0.2, 0, 0]]}]})");
    content.WriteResource("Hud/FlashText", R"({"kind": "AnimatorController",
        "slots": [{"name": "Flash", "clip": "Hud/Flash"}],
        "layers": [{"name": "Base", "states": [{"name": "Flash", "slot": "Flash"}]}]})");
    auto loaded = engine::Resources::TryLoad<engine::AnimatorController>("Hud/FlashText");
    ASSERT_TRUE(loaded) << loaded.GetError().ToString();
    auto* controller = *loaded;

    testing_support::TestWorld t;
    engine::InstallAnimation(t.world());
    engine::GameObject* hud = t->CreateGameObject("HitText");
    auto* text = t->CreateGameObject("Label", hud)->AddComponent<engine::Text>();
    auto* image = t->CreateGameObject("Back", hud)->AddComponent<engine::Image>();
    // Starting from full white gives the green channel a known value, so the last check can tell
    // that the clip left it alone.
    image->SetColor({1, 1, 1, 1});
    hud->AddComponent<engine::Animator>()->SetController(controller);
    // The clip lasts 0.5 seconds, so at 0.6 both curves hold their last key. A clip that started
    // over would be near its beginning again.
    t.StepSeconds(0.6f);
    EXPECT_NEAR(text->GetColor().a, 1.0f, 1e-4f);
    EXPECT_NEAR(image->GetColor().r, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(image->GetColor().g, 1.0f) << "other channels are left alone";
}

} // namespace
