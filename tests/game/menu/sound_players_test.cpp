/*
 * Checks the players for sound effects and for music against a world whose audio device is silent,
 * moving time on by fixed frames so that the end of a clip can be predicted. The fixture sets up
 * audio, a tagged camera and both sound settings first, then builds a player with its list filled
 * in before it wakes. Effects share ten sources that carry the name of what they play, so the
 * tests read names to see which source was used. Music runs on a single source. The last test
 * loads the real content in place of lists made by hand.
 */
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/effects/music_player.h"
#include "game/effects/sound_player.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using game::AudioClips;
using game::Config;
using game::DataFunctions;
using testing_support::TestWorld;

// Sample count is length times rate. The steady 0.1 is of no interest, as the tests look at how
// long a clip lasts and not at how it sounds.
engine::AudioClip MakeClip(float seconds) {
    return engine::AudioClip(
        std::vector<float>(static_cast<size_t>(seconds * engine::AudioSampleRate), 0.1f));
}

class SoundPlayersTest : public testing::Test {
protected:
    SoundPlayersTest() {
        // Audio and the camera must be there before a player wakes, because the effect sources are
        // hung under the camera. The settings are wiped and both switched on, so no test depends
        // on what an earlier one saved.
        engine::InstallAudio(world.world(), engine::AudioDevice::Silent);
        camera = world->CreateGameObject("Main Camera");
        camera->SetTag("MainCamera");
        DataFunctions::DeleteAll();
        DataFunctions::SaveData(Config::PP_Music, 1);
        DataFunctions::SaveData(Config::PP_Sound, 1);
    }
    // The saved settings outlive the world, so they are cleared for the tests that follow.
    ~SoundPlayersTest() override { DataFunctions::DeleteAll(); }

    // Builds the player with its list before it wakes, as content does.
    template <typename Player> Player* NewPlayer(std::vector<AudioClips> list) {
        // Under construction the object does not wake when the component is added. That leaves
        // room to fill AudioList, which must be complete before Awaken.
        engine::GameObject* object = world->CreateUnderConstruction("Players", nullptr);
        auto* player = object->AddComponent<Player>();
        player->AudioList = std::move(list);
        world->Awaken(*object);
        return player;
    }
    // Each effect plays at half volume, without looping, on the clip of two seconds, so it is
    // still running after the few frames these tests step.
    game::MakeNoise* NewNoise(const std::vector<std::string>& names) {
        std::vector<AudioClips> list;
        for (const std::string& name : names) {
            list.push_back({name, 0.5f, false, {&longClip}});
        }
        return NewPlayer<game::MakeNoise>(list);
    }
    // A source's object takes the name of the effect it plays, so counting names counts the
    // sources given to that effect.
    static int NamedCount(const game::MakeNoise& noise, const std::string& name) {
        int count = 0;
        for (const auto& source : noise.Sources()) {
            count += source->gameObject().Name() == name ? 1 : 0;
        }
        return count;
    }

    TestWorld world;
    engine::GameObject* camera = nullptr;
    engine::AudioClip longClip = MakeClip(2.0f);
    engine::AudioClip shortClip = MakeClip(0.5f);
};

TEST_F(SoundPlayersTest, EleventhEffectTakesOverTheFirstSource) {
    std::vector<std::string> names;
    for (int i = 0; i < 11; ++i) {
        names.push_back("Effect" + std::to_string(i));
    }
    game::MakeNoise* noise = NewNoise(names);
    // Ten sources for eleven effects: the pool has a fixed size and does not follow the list.
    ASSERT_EQ(noise->Sources().size(), 10u);
    for (const auto& source : noise->Sources()) {
        EXPECT_EQ(&source->transform().Parent()->gameObject(), camera);
        EXPECT_EQ(source->transform().LocalPosition(), engine::Vec3(0));
    }
    world.Step();
    // All ten start in the same frame with two seconds to run, so no source is free when the
    // eleventh effect asks for one.
    for (int i = 0; i < 10; ++i) {
        noise->PlaySFX(names[static_cast<size_t>(i)]);
    }
    noise->PlaySFX("Effect10");
    EXPECT_EQ(noise->Sources()[0]->gameObject().Name(), "Effect10");
    EXPECT_TRUE(noise->Sources()[0]->IsPlaying());
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(noise->Sources()[static_cast<size_t>(i)]->gameObject().Name(),
                  names[static_cast<size_t>(i)]);
    }
}

TEST_F(SoundPlayersTest, SameEffectRestartsOnItsOwnSource) {
    game::MakeNoise* noise = NewPlayer<game::MakeNoise>(
        {{"Whoosh", 1, false, {&longClip}}, {"CharSelect", 0.6f, false, {&shortClip}}});
    world.Step();
    noise->PlaySFX("Whoosh");
    noise->PlaySFX("CharSelect");
    // The short clip lasts 0.5 s. Started at 0 it would end at 0.5, but the second call at 0.3
    // moves the end to 0.8. It is therefore still playing at 0.6 and finished at 0.9.
    world.Step(18); // 0.3 s
    noise->PlaySFX("CharSelect");
    EXPECT_EQ(NamedCount(*noise, "CharSelect"), 1);
    EXPECT_EQ(noise->Sources()[1]->gameObject().Name(), "CharSelect");
    // Two and not three, as the repeated effect took its own source again.
    EXPECT_EQ(world->GetSystem<engine::AudioSystem>()->PlayingCount(), 2);
    world.Step(18); // 0.6 s: the first play would have ended; the restarted one goes on
    EXPECT_TRUE(noise->Sources()[1]->IsPlaying());
    world.Step(18);
    EXPECT_FALSE(noise->Sources()[1]->IsPlaying());
    // A finished source gives up the effect's name and goes back to the idle one.
    EXPECT_EQ(noise->Sources()[1]->gameObject().Name(), game::MakeNoise::IdleSourceName);
    EXPECT_EQ(noise->Sources()[0]->gameObject().Name(), "Whoosh");
}

TEST_F(SoundPlayersTest, EffectsAreSilentWhileSoundIsOff) {
    game::MakeNoise* noise = NewNoise({"Pick", "Hurt"});
    world.Step();
    noise->PlaySFX("Pick");
    EXPECT_FLOAT_EQ(noise->Sources()[0]->Volume(), 0.5f);

    DataFunctions::SaveData(Config::PP_Sound, 0);
    noise->ChangeVolumeImmediate();
    EXPECT_EQ(noise->Sources()[0]->Volume(), 0.0f);
    // With sound off a play request takes no source at all, and neither does an unknown name. The
    // one source still counted is the muted "Pick".
    noise->PlaySFX("Hurt");
    noise->PlaySFX("Nonexistent");
    EXPECT_EQ(world->GetSystem<engine::AudioSystem>()->PlayingCount(), 1);
    EXPECT_EQ(NamedCount(*noise, "Hurt"), 0);

    // Switched on again: the next play sets the volume afresh.
    DataFunctions::SaveData(Config::PP_Sound, 1);
    noise->PlaySFX("Pick");
    EXPECT_FLOAT_EQ(noise->Sources()[0]->Volume(), 0.5f);
}

TEST_F(SoundPlayersTest, MusicSwitchMutesAndRestoresTheRunningTrack) {
    engine::AudioClip menu = MakeClip(3.0f), fight = MakeClip(3.0f);
    auto* music =
        NewPlayer<game::GiveMeTheMusic>({{"Menu", 0.8f, true, {&menu}}, {"Game", 1.0f, true, {&fight}}});
    world.Step();
    music->PlayMusic("Game");
    engine::AudioSource* source = music->Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsMusic());
    EXPECT_TRUE(source->Loop());
    // Listed at 1.0 but played at 0.75. The same figure has to come back once the music is
    // switched on again.
    EXPECT_FLOAT_EQ(source->Volume(), 0.75f);

    DataFunctions::SaveData(Config::PP_Music, 0);
    music->ChangeVolumeImmediate();
    EXPECT_EQ(source->Volume(), 0.0f);
    EXPECT_TRUE(source->IsPlaying()); // muted, not stopped: it comes back where it is
    DataFunctions::SaveData(Config::PP_Music, 1);
    music->ChangeVolumeImmediate();
    EXPECT_FLOAT_EQ(source->Volume(), 0.75f);
    EXPECT_EQ(source->Clip(), &fight);
}

TEST_F(SoundPlayersTest, AskingForTheRunningTrackLeavesItUndisturbed) {
    engine::AudioClip menu = MakeClip(1.0f), boss = MakeClip(1.0f);
    // One second and no loop, so the track can run out within the test.
    auto* music = NewPlayer<game::GiveMeTheMusic>({{"Menu", 1, false, {&menu}}, {"Boss", 1, false, {&boss}}});
    world.Step();
    music->PlayMusic("Menu");
    // At 0.75 s the same track is asked for again. Left alone it ends at 1.0 s, which the 15
    // frames below reach, while a restart would carry it on to 1.75 s.
    world.Step(45);
    music->PlayMusic("Menu");
    music->PlayMusic("Nothing");
    world.Step(15); // a restart would still be playing here
    EXPECT_FALSE(music->Source()->IsPlaying());
    music->PlayMusic("Menu"); // ended: asking again plays it anew
    EXPECT_TRUE(music->Source()->IsPlaying());
    music->PlayMusic("Boss");
    // A different name replaces the running track on the same source.
    EXPECT_EQ(music->Source()->Clip(), &boss);
    EXPECT_EQ(music->_currentClip, &boss);
}

TEST(SoundPlayersContent, TheScenePlayersLoadAndStartTheMenuMusic) {
    // The kinds and components must be registered and the content root set before the template
    // loads, since its file names them.
    engine::RegisterTemplateKind();
    engine::RegisterAudioComponents();
    game::RegisterSoundPlayers();
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    DataFunctions::SaveData(Config::PP_Music, 1);
    TestWorld world;
    engine::InstallAudio(world.world(), engine::AudioDevice::Silent);
    world->CreateGameObject("Main Camera")->SetTag("MainCamera");
    auto* players = engine::Resources::Load<engine::ObjectTemplate>("Audio/SoundPlayers");
    ASSERT_NE(players, nullptr);
    engine::GameObject* object = engine::Instantiate(*players);
    auto* music = object->GetComponent<game::GiveMeTheMusic>();
    auto* noise = object->GetComponent<game::MakeNoise>();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(noise, nullptr);
    // No PlayMusic was called: waking the object is enough to start the menu track.
    EXPECT_TRUE(music->Source()->IsPlaying());
    // Compares addresses, so loading the same path again has to give the same clip object.
    EXPECT_EQ(music->Source()->Clip(), engine::Resources::Load<engine::AudioClip>("Audio/Music/Menu"));
    EXPECT_EQ(noise->Sources().size(), 10u);
    // There is no fixture here to tidy up, so the test clears the saved settings itself.
    DataFunctions::DeleteAll();
}

} // namespace
