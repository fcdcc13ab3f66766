// A steady fight allocates nothing per frame: Brawl8 autoplayed headless, set up as the game does.
#include "app/registration.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_system.h"
#include "game/fighter/fight_log.h"
#include "game/level/hero_bot.h"
#include "support/allocations/allocation_counter.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::AllocationCounter;

namespace {

constexpr float FrameDelta = 1.0f / 60;
// Two seconds for the scene's own start: every component started, the fighters in their first fight.
constexpr int SceneStartFrames = 120;
constexpr int FrameLimit = 3 * 60 * 60;

// One autoplayed Brawl8 fight (seed 3) in a world of its own.
class Brawl {
public:
    Brawl() {
        engine::Random::Global().Seed(3);
        _world = std::make_unique<engine::World>();
        _world->AddSystem<engine::InputSystem>();
        engine::InstallPhysics(*_world);
        engine::InstallAnimation(*_world);
        engine::InstallAudio(*_world, engine::AudioDevice::Silent);
        engine::InstallTweens(*_world);
        _world->GetSystem<engine::InputSystem>()->AddSource(std::make_unique<game::HeroBot>(*_world));
        _log = &_world->AddSystem<game::FightLog>();
        engine::InstallUi(*_world);
        _loaded = engine::SceneManager::LoadScene(*_world, "Brawl8").HasValue();
    }
    bool Loaded() const { return _loaded; }
    bool Over() const { return _log->DecidedAtFrame().has_value() || Frame() >= FrameLimit; }
    int Frame() const { return _world->GetTime().frameCount; }
    void Step() { _world->Frame(FrameDelta); }

private:
    std::unique_ptr<engine::World> _world;
    const game::FightLog* _log = nullptr;
    bool _loaded = false;
};

// The first fight of the process is the warm-up: it meets every first appearance (each clip's bone
// mapping, the sequence frames' sizes, effects shown for the first time). The same fight again in a
// fresh scene then allocates nothing from two seconds in until it is decided.
TEST(SteadyFight, AutoplayedBrawl8AllocatesNothingOnceWarm) {
    if (!AllocationCounter::Available()) {
        GTEST_SKIP() << "allocation counting is off under the sanitizers";
    }
    testing_support::TempDir soundCache;
    engine::Engine engine;
    engine.Start();
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    app::RegisterEverything();
    engine::SetClipCacheFolder(soundCache.Path());
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    {
        Brawl warmUp;
        ASSERT_TRUE(warmUp.Loaded());
        while (!warmUp.Over()) {
            warmUp.Step();
        }
    }
    Brawl fight;
    ASSERT_TRUE(fight.Loaded());
    while (fight.Frame() < SceneStartFrames) {
        fight.Step();
    }
    ASSERT_FALSE(fight.Over());
    std::string allocating; // "frame: count" of each frame that allocated
    int counted = 0;
    while (!fight.Over()) {
        const int frame = fight.Frame();
        AllocationCounter::Start();
        fight.Step();
        if (const long count = AllocationCounter::Stop(); count > 0) {
            allocating += " " + std::to_string(frame) + ": " + std::to_string(count);
        }
        ++counted;
    }
    EXPECT_EQ(allocating, "");
    EXPECT_GT(counted, 10 * 60) << "the fight was decided too soon to say much";
    engine::SceneManager::Reset();
    engine.Stop();
}

} // namespace
