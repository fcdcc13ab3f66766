// The settings panel's GRAPHICS row: Auto, High and Low in turn, saved in the plain store.
#include "menu_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "game/menu/graphics_setting.h"

#include <gtest/gtest.h>

namespace {

using namespace menu_testing;

// Adds lookup by scene path to the MainMenu fixture, for parts of the menu canvas that MenuManager
// has no field for.
class GraphicsRow : public MainMenu {
protected:
    // A path that finds nothing gives null, which Tap reports as a failed assertion.
    engine::GameObject* Part(std::string_view path) const {
        engine::Transform* found = menu->canvasMenu.Get()->transform().Find(path);
        return found != nullptr ? &found->gameObject() : nullptr;
    }
    std::string Shown() const {
        return Part("SettingsPanel/Box/Graphics/Quality/Label")->GetComponent<engine::Text>()->GetText();
    }
    static constexpr const char* Button = "SettingsPanel/Box/Graphics/Quality";
};

TEST_F(GraphicsRow, TapsStepThroughAutoHighAndLowAndTheChoiceIsKeptForTheNextRun) {
    Open();
    world.StepSeconds(1.5f);
    Tap(Part("Settings"));
    EXPECT_EQ(Shown(), "AUTO") << "nothing saved yet";
    // From the unsaved AUTO, three taps make the full round and a fourth goes on to HIGH, so the
    // restart below has to bring back something other than the default.
    const std::pair<const char*, game::GraphicsQuality> steps[] = {{"HIGH", game::GraphicsQuality::High},
                                                                   {"LOW", game::GraphicsQuality::Low},
                                                                   {"AUTO", game::GraphicsQuality::Auto},
                                                                   {"HIGH", game::GraphicsQuality::High}};
    for (const auto& [label, quality] : steps) {
        Tap(Part(Button));
        EXPECT_EQ(Shown(), label);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(game::GraphicsKey, -1), static_cast<int>(quality));
        EXPECT_EQ(game::SavedGraphicsQuality(), quality);
    }
    Restart();
    world.StepSeconds(1.5f);
    Tap(Part("Settings"));
    EXPECT_EQ(Shown(), "HIGH");
}

TEST_F(GraphicsRow, TheKeyboardReachesTheRowAndAStoredValueOfNoChoiceReadsAsAuto) {
    engine::PlayerPrefs::SetInt(game::GraphicsKey, 7);
    EXPECT_EQ(game::SavedGraphicsQuality(), game::GraphicsQuality::Auto);
    auto keys = std::make_unique<KeyTaps>();
    // Taken before the move: the input system owns the source from then on, and the case still
    // needs to send keys through it.
    KeyTaps& tap = *keys;
    world->GetSystem<engine::InputSystem>()->AddSource(std::move(keys));
    Open();
    world.StepSeconds(1.5f);
    Tap(Part("Settings"));
    EXPECT_EQ(Shown(), "AUTO");
    const auto press = [&](int key) {
        tap.Tap(key);
        world.Step(3);
    };
    const auto* quality = Part(Button)->GetComponent<engine::Button>();
    press(engine::KeyCode::DownArrow); // the first key shows the focus
    // The number of presses is bounded, so a row the focus cannot reach ends in the failed
    // assertion below and not in an endless loop.
    for (int i = 0; i < 8 && !quality->Focused(); ++i) {
        press(engine::KeyCode::DownArrow);
    }
    ASSERT_TRUE(quality->Focused());
    press(engine::KeyCode::Return);
    EXPECT_EQ(Shown(), "HIGH");
    // The stored 7 was read as Auto, so one press moves on to High and replaces the 7 with 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::GraphicsKey, -1), 1);
}

} // namespace
