#pragma once

#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"

#include <memory>
#include <string>

namespace engine {
class Camera;
class GameObject;
class RenderSystem;
class World;
} // namespace engine

namespace game {

class ArenaDriver;
class CharacterControl;
class GamePlayManager;

// The skill preview's stage: a world of its own built from a stage template (light, camera, floor,
// a level controller and a sparring thug) with the shown hero added, and the loop that has the hero
// perform one skill on the thug again and again. The hero and the thug are put back in place and the
// thug's health refilled before each go, so the loop never ends a fight. Everything the stage does
// runs with the stage as the current world, its own random numbers and the haptics silenced.
class SkillStage {
public:
    // Null, with the reason in `failure`, when the stage or the hero does not load.
    static std::unique_ptr<SkillStage> Build(const std::string& stageTemplate,
                                             const std::string& heroTemplate, int skillIndex,
                                             std::string& failure);
    ~SkillStage();
    SkillStage(const SkillStage&) = delete;
    SkillStage& operator=(const SkillStage&) = delete;

    // Runs one stage frame of `seconds` and moves the loop on.
    void Step(float seconds);
    // Draws the stage through its camera into the render texture `name`.
    engine::Result<void> Draw(engine::RenderSystem& render, const std::string& name, int width, int height);

    int SkillIndex() const { return _skillIndex; }
    const std::string& HeroTemplate() const { return _heroTemplate; }
    // Goes of the skill started so far (the hero left his idle stance for it).
    int Performed() const { return _performed; }
    const CharacterControl* Hero() const;
    const CharacterControl* Thug() const;
    const engine::World& World() const { return *_world; }

private:
    class Scope;
    enum class Phase { Arriving, Resting, Performing };

    SkillStage(std::string heroTemplate, int skillIndex);
    void Direct(float seconds);
    void SetUp();
    void PutInPlace();
    engine::Vec3 ThugMark() const;
    void BringBack(CharacterControl& thug) const;

    std::unique_ptr<engine::World> _world;
    engine::Random _random;
    std::string _heroTemplate;
    int _skillIndex = 0;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<ArenaDriver> _driver;
    engine::Ref<GamePlayManager> _manager;
    engine::Ref<CharacterControl> _hero;
    engine::Ref<CharacterControl> _thug;
    Phase _phase = Phase::Arriving;
    float _clock = 0;
    bool _started = false;
    int _performed = 0;
};

} // namespace game
