// The settings panel and the exit popup of the Level scene's menu, tapped as a player taps them.
#include "menu_fixture.h"

#include "engine/audio/audio_source.h"
#include "game/menu/exit_game_scr.h"

#include <gtest/gtest.h>

namespace {

using namespace menu_testing;

// Works on the open menu scene, so Open has to run before Part or PlayingMusic is used.
class SettingsPanel : public MainMenu {
protected:
    // The path starts at the menu's canvas, as in "SettingsPanel/Box/Back", and a path that leads
    // nowhere gives null.
    engine::GameObject* Part(std::string_view path) const {
        engine::Transform* found = menu->canvasMenu.Get()->transform().Find(path);
        return found != nullptr ? &found->gameObject() : nullptr;
    }
    // Gathers the sources afresh on each call, so a test calls it again after a tap or a scene
    // step instead of keeping an old list.
    std::vector<engine::AudioSource*> PlayingMusic() {
        std::vector<engine::AudioSource*> playing;
        for (engine::AudioSource* source : world->FindObjectsOfType<engine::AudioSource>()) {
            if (source->IsMusic() && source->IsPlaying()) {
                playing.push_back(source);
            }
        }
        return playing;
    }
};

TEST_F(SettingsPanel, MutingMusicSilencesTheMenuAtOnceAndTheNextLevelStaysSilent) {
    // Saved before the scene opens, so the menu music starts audible and there is something to
    // mute.
    DataFunctions::SaveData(Config::PP_Music, 1);
    Open();
    world.StepSeconds(1.5f); // the screen fades in
    ASSERT_EQ(PlayingMusic().size(), 1u);
    EXPECT_GT(PlayingMusic()[0]->Volume(), 0);
    Tap(Part("Settings"));
    ASSERT_TRUE(Part("SettingsPanel")->ActiveSelf());
    EXPECT_EQ(Part("SettingsPanel/Box/Music/Switch/State")->GetComponent<engine::Text>()->GetText(), "ON");
    Tap(Part("SettingsPanel/Box/Music/Switch"));
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Music), 0);
    EXPECT_EQ(Part("SettingsPanel/Box/Music/Switch/State")->GetComponent<engine::Text>()->GetText(), "OFF");
    // The track is still listed here because muting sets its volume to 0 and leaves it playing.
    EXPECT_EQ(PlayingMusic()[0]->Volume(), 0) << "the running track is muted at once";
    Tap(Part("SettingsPanel/Box/Back"));
    EXPECT_FALSE(Part("SettingsPanel")->ActiveSelf());
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(3);
    ASSERT_TRUE(world->FindObjectOfType<game::GamePlayManager>()->HeroActivated());
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(PlayingMusic().empty());
    for (engine::AudioSource* source : PlayingMusic()) {
        EXPECT_EQ(source->Volume(), 0) << "the fight's music plays silent";
    }
}

TEST_F(SettingsPanel, TheExitEntryOpensThePopupOverTheMenuWithTimeStoppedAndStayGoesBack) {
    Open();
    world.StepSeconds(1.5f);
    const auto* exit = world->FindObjectOfType<game::ExitGameScr>();
    ASSERT_NE(exit, nullptr);
    Tap(Part("Settings"));
    Tap(Part("SettingsPanel/Box/Exit"));
    EXPECT_TRUE(Shown(exit->_menu));
    // The popup stops time while it is up, and staying has to bring the scale back from 0 to 1.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    Tap(Part("ExitPopup/Box/Stay"));
    EXPECT_FALSE(Shown(exit->_menu));
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_TRUE(Part("SettingsPanel")->ActiveSelf()) << "back where the player was";
    // Credits from the panel: the panel makes way for the credits.
    Tap(Part("SettingsPanel/Box/Credits"));
    EXPECT_FALSE(Part("SettingsPanel")->ActiveSelf());
    EXPECT_TRUE(Part("Credits")->ActiveSelf());
}

} // namespace
