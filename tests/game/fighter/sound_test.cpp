/*
 * Checks which sounds a fighter asks for and which of its animation events make the device
 * vibrate. The sound tests fill a noise maker with named entries that share one clip, make it the
 * manager's, and then look for a source whose object bears the name of the expected sound. The
 * haptics test needs none of this: it puts a recorder in place of the current device, raises the
 * events directly and reads back the requests.
 */
#include "fighter_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/haptics.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/effects/sound_player.h"
#include "game/fighter/animation_events.h"
#include "game/level/game_play_manager.h"

#include <algorithm>

namespace fighter_test {
namespace {

using game::CharacterControl;

class FighterSounds : public FighterTest {
protected:
    FighterSounds() : clip(std::vector<float>(static_cast<size_t>(engine::AudioSampleRate) * 4, 0.1f)) {
        game::DataFunctions::SaveData(game::Config::PP_Sound, 1);
        // Created under construction so that the source count and the sound list are filled in
        // before Awaken lets the component start.
        engine::GameObject* object = world->CreateUnderConstruction("Noise", nullptr);
        noise = object->AddComponent<game::MakeNoise>();
        noise->_sourceCount = 16;
        // Drop is listed without an F form, because the test expects the plain name from fighters
        // of either gender.
        for (const char* name : {"Jump", "FJump", "Land", "FLand", "Drop", "Hurt", "FHurt"}) {
            noise->AudioList.push_back({name, 1, false, {&clip}});
        }
        world->Awaken(*object);
        manager->_makeNoise = noise;
    }
    // Clears the saved data, so the sound setting written by the constructor does not reach later
    // tests.
    ~FighterSounds() override { game::DataFunctions::DeleteAll(); }

    // A source is recognised by its object's name, which is that of the sound it was given. Empty
    // slots are passed over.
    bool Played(const std::string& name) const {
        return std::any_of(noise->Sources().begin(), noise->Sources().end(),
                           [&](const auto& source) { return source && source->gameObject().Name() == name; });
    }

    engine::AudioClip clip;
    game::MakeNoise* noise = nullptr;
};

TEST_F(FighterSounds, AFemaleFighterPlaysTheFFormsOfTheGenderedSounds) {
    struct Case {
        game::cinsiyet gender;
        const char* jump;
        const char* land;
        const char* notJump;
    };
    for (const Case& c : {Case{game::cinsiyet::Female, "FJump", "FLand", "Jump"},
                          Case{game::cinsiyet::Male, "Jump", "Land", "FJump"}}) {
        CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0));
        ASSERT_NE(fighter, nullptr);
        fighter->_cinsiyet = c.gender;
        Activate(*fighter);
        world.Step(5);
        fighter->Jump();
        // Ninety frames cover the jump and the landing, so both sounds can be checked together
        // afterwards.
        world.Step(90);
        EXPECT_TRUE(Played(c.jump));
        EXPECT_TRUE(Played(c.land)) << "landing";
        EXPECT_FALSE(Played(c.notJump));
        // The clip events: gendered on request, plain otherwise.
        fighter->_animationEvents->PlaySFXPrefix("Hurt");
        EXPECT_TRUE(Played(c.gender == game::cinsiyet::Female ? "FHurt" : "Hurt"));
        fighter->_animationEvents->Drop();
        EXPECT_TRUE(Played("Drop"));
        // Sources keep their names between the two cases unless reset. FJump left over from the
        // female fighter would fail the male case, which expects it absent, and a leftover Drop
        // would satisfy its check without being played.
        for (const auto& source : noise->Sources()) {
            source->Stop();
            source->gameObject().SetName(game::MakeNoise::IdleSourceName);
        }
        world->Destroy(&fighter->gameObject());
        world.Step();
    }
}

} // namespace
} // namespace fighter_test

namespace fighter_test {
namespace {

TEST_F(FighterTest, ShotsAndBlowsBuzzTheDeviceButDustDoesNot) {
    engine::RecordingHaptics haptics;
    engine::Haptics::SetCurrent(&haptics);
    CharacterControl* fighter = Spawn("Fighters/Strand", engine::Vec3(0));
    ASSERT_NE(fighter, nullptr);
    Activate(*fighter);
    game::AnimationEvents& events = *fighter->_animationEvents;
    events.FireGun();
    events.ShowHitEffect(1.5f);
    events.ShowDefendEffect(1.5f);
    events.ShowDustEffectLand();
    events.ShowDustEffectJump();
    // Taken down before the checks, because the recorder is a local and a failed ASSERT_EQ leaves
    // the function at once.
    engine::Haptics::SetCurrent(nullptr);
    // Five events were raised: the shot, the hit and the defence give one request each, and the
    // two dust effects give none.
    ASSERT_EQ(haptics.Requests().size(), 3u);
    for (const auto& request : haptics.Requests()) {
        // The buzz is the same for all three, so the 1.5 passed to the hit and defend effects does
        // not scale it.
        EXPECT_FLOAT_EQ(request.amplitude, 0.25f);
        EXPECT_FLOAT_EQ(request.frequency, 0.0f);
        EXPECT_FLOAT_EQ(request.seconds, 0.035f);
    }
    EXPECT_TRUE(fighter->HitEffect->ActiveSelf()) << "the hit effect restarted";
}

} // namespace
} // namespace fighter_test
