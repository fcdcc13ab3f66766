/*
 * Builds the world that the fighter tests run in and starts demo scenes for tests that play a
 * recorded run. The constructor registers component kinds, installs physics, animation and silent
 * audio, then lays a floor and puts a level design and manager in place. A test usually calls
 * Spawn, changes what it needs on the fighter, and then calls Activate to hand it the shared
 * manager. StartDemo is independent of the fixture: it works on a world the caller owns, and
 * reports failure as an assertion result with the reason in it.
 */
#include "fighter_fixture.h"

#include "engine/scene/scene_manager.h"

#include "engine/input/scripted_input.h"

#include "engine/input/input.h"

#include "app/registration.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/effects/scene_effects.h"
#include "game/effects/sound_player.h"
#include "game/level/game_play_manager.h"
#include "game/level/level_design_script.h"
#include "game/skills/skill_components.h"

#include <fstream>

#include <sstream>

#include <memory>

namespace fighter_test {

FighterTest::FighterTest() {
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    engine::RegisterTemplateKind();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimationComponents();
    engine::RegisterAudioComponents();
    engine::RegisterGraphicsComponents();
    game::RegisterSoundPlayers();
    game::RegisterEffectsComponents();
    game::RegisterControlComponents();
    game::RegisterLevelComponents();
    game::RegisterFighterComponents();
    game::RegisterSkillComponents();
    game::RegisterEffectsComponents();
    engine::InstallPhysics(world.world());
    engine::InstallAnimation(world.world());
    engine::InstallAudio(world.world(), engine::AudioDevice::Silent);
    // The centre lies half the block's height below zero, so the top face is at -0.5 + 1/2 = 0,
    // the height at which fighters are spawned.
    AddBlock("Floor", engine::Vec3(0, -0.5f, 0), engine::Vec3(10, 1, 60));
    // A design already in place keeps the manager from loading a level of its own.
    design = world->CreateGameObject("Design")->AddComponent<game::LevelDesignScript>();
    manager = world->CreateGameObject("GamePlayManager")->AddComponent<game::GamePlayManager>();
}

engine::GameObject* FighterTest::AddBlock(const std::string& name, const engine::Vec3& centre,
                                          const engine::Vec3& size) {
    engine::GameObject* block = world->CreateGameObject(name);
    block->SetLayer(engine::Layers::NameToLayer("Environment"));
    block->transform().SetPosition(centre);
    block->AddComponent<engine::BoxCollider>()->SetSize(size);
    return block;
}

game::CharacterControl* FighterTest::Spawn(const std::string& templatePath, const engine::Vec3& position) {
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(templatePath);
    EXPECT_NE(source, nullptr) << templatePath;
    // EXPECT_NE only records the failure and goes on, so the null template has to be turned away
    // here. Callers get nullptr and check for it.
    if (source == nullptr) {
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*source, position, engine::QuatIdentity);
    world.Step();
    return object->GetComponent<game::CharacterControl>();
}

void FighterTest::Activate(game::CharacterControl& fighter, bool stayInStage) {
    fighter._gamePlayManager = manager;
    fighter._dontRun = false;
    fighter._stayInStage = stayInStage;
    // Runs last, once the manager and both flags are written. Values that a test wants the set-up
    // to use, such as the start weapons, must be written between Spawn and Activate.
    fighter.AwakeProc();
}

bool FighterTest::AnimBool(const game::CharacterControl& fighter, const std::string& name) const {
    // A fighter without an animator reads as false, so a test that expects false should know that
    // the animator exists.
    return fighter._animator ? fighter._animator->GetBool(name) : false;
}

::testing::AssertionResult StartDemo(engine::World& world, const std::string& scene, const std::string& demo,
                                     uint64_t seed,
                                     const std::function<bool(engine::World&)>& beforeFirstFrame) {
    std::ifstream file(std::string(KA_CONTENT_DIR) + "/demo/" + demo);
    std::stringstream text;
    text << file.rdbuf();
    auto script = engine::ScriptedInput::Parse(text.str());
    if (!script) {
        return ::testing::AssertionFailure() << script.GetError().message;
    }
    // Seeded before the scene loads, so anything the load or the first frame draws from the global
    // generator repeats from run to run.
    engine::Random::Global().Seed(seed);
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    app::RegisterEverything();
    app::InstallEngineSystems(world);
    // The input system exists only after the engine systems are installed, hence the order.
    world.GetSystem<engine::InputSystem>()->AddSource(
        std::make_unique<engine::ScriptedInput>(std::move(*script)));
    if (!engine::SceneManager::LoadBuildList() || !engine::SceneManager::LoadScene(world, scene)) {
        return ::testing::AssertionFailure() << "cannot load scene " << scene;
    }
    // The callback is optional, and calling an empty std::function would throw, so it is tested
    // first.
    if (beforeFirstFrame && !beforeFirstFrame(world)) {
        return ::testing::AssertionFailure() << "cannot set up scene " << scene;
    }
    // This frame belongs to the run: the first frame a caller plays is the second of the demo.
    world.Frame(testing_support::TestWorld::FrameDelta);
    return ::testing::AssertionSuccess();
}

} // namespace fighter_test
