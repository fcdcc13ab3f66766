#include "game/menu/skill_stage.h"

#include "engine/anim/animation_system.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/render/render_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"
#include "game/level/arena_driver.h"
#include "game/level/game_play_manager.h"

#include <utility>

namespace game {

namespace {

// Where the two stand before each go: the hero at the origin facing +z, the thug ahead of him; the
// web pull shows best on a thug beyond arm's reach (yet in the picture, or it finds no target), which
// the hero is pulled to.
constexpr float ThugAhead = 1.9f;
constexpr float ThugFarAhead = 3.6f;
constexpr int WebPull = 0;
constexpr float FarFromMark = 1.5f;
// Enough that no run of skills floors him for good; refilled before each go.
constexpr float ThugHealth = 10000;
// A breath before the first go and between goes, and the longest a go may take before the loop
// starts the next one anyway (a skill that found nobody to strike never leaves the idle stance).
constexpr float LeadInSeconds = 0.4f;
constexpr float RestSeconds = 0.9f;
constexpr float LongestGoSeconds = 6;

bool Standing(const CharacterControl& fighter) {
    return fighter._state == AnimStates::IDLE;
}

void Teleport(CharacterControl& fighter, const engine::Vec3& position, int direction) {
    fighter.transform().SetPosition(position);
    if (engine::Rigidbody* body = fighter._myRigidbody.Get()) {
        body->SetVelocity(engine::Vec3(0));
    }
    fighter._direction = direction;
}

} // namespace

// The stage as the current world, its own random numbers in the global generator's place and no
// vibration, for as long as the scope lives.
class SkillStage::Scope {
public:
    explicit Scope(SkillStage& stage)
        : _world(*stage._world), _random(stage._random), _haptics(&engine::Haptics::Current()) {
        std::swap(engine::Random::Global(), _random);
        engine::Haptics::SetCurrent(nullptr);
    }
    ~Scope() {
        engine::Haptics::SetCurrent(_haptics);
        std::swap(engine::Random::Global(), _random);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    engine::CurrentWorldScope _world;
    engine::Random& _random;
    engine::Haptics* _haptics;
};

SkillStage::SkillStage(std::string heroTemplate, int skillIndex)
    : _random(static_cast<uint64_t>(skillIndex) + 1), _heroTemplate(std::move(heroTemplate)),
      _skillIndex(skillIndex) {
    engine::CurrentWorldScope keep; // a new world makes itself current
    _world = std::make_unique<engine::World>();
}

SkillStage::~SkillStage() {
    Scope scope(*this);
    _world.reset();
}

std::unique_ptr<SkillStage> SkillStage::Build(const std::string& stageTemplate,
                                              const std::string& heroTemplate, int skillIndex,
                                              std::string& failure) {
    const auto* stageSource = engine::Resources::Load<engine::ObjectTemplate>(stageTemplate);
    const auto* heroSource = engine::Resources::Load<engine::ObjectTemplate>(heroTemplate);
    if (stageSource == nullptr || heroSource == nullptr) {
        failure = "the stage " + stageTemplate + " or the hero " + heroTemplate + " does not load";
        return nullptr;
    }
    // NOLINTNEXTLINE(modernize-make-unique): the constructor is private to Build
    auto stage = std::unique_ptr<SkillStage>(new SkillStage(heroTemplate, skillIndex));
    {
        Scope scope(*stage);
        engine::World& world = *stage->_world;
        engine::InstallPhysics(world);
        engine::InstallAnimation(world);
        engine::InstallTweens(world);
        engine::GameObject* root = engine::Instantiate(*stageSource);
        engine::GameObject* hero =
            root != nullptr ? engine::Instantiate(*heroSource, engine::Vec3(0), engine::QuatIdentity, root)
                            : nullptr;
        stage->_root = root;
        stage->_hero = hero != nullptr ? hero->GetComponent<CharacterControl>() : nullptr;
        stage->_driver = root != nullptr ? root->GetComponentInChildren<ArenaDriver>(true) : nullptr;
        stage->_manager = root != nullptr ? root->GetComponentInChildren<GamePlayManager>(true) : nullptr;
        stage->_camera = root != nullptr ? root->GetComponentInChildren<engine::Camera>(true) : nullptr;
        if (!stage->_hero || !stage->_driver || !stage->_manager || !stage->_camera ||
            stage->_driver->_enemies.empty() || !stage->_driver->_enemies.front()) {
            failure = "the stage " + stageTemplate +
                      " lacks its camera, level controller, driver or thug, or " + heroTemplate +
                      " is no fighter";
            return nullptr;
        }
        stage->_thug = stage->_driver->_enemies.front();
        stage->_driver->_hero = stage->_hero;
        Teleport(*stage->_hero, engine::Vec3(0), 1);
    }
    return stage;
}

const CharacterControl* SkillStage::Hero() const {
    return _hero.Get();
}

const CharacterControl* SkillStage::Thug() const {
    return _thug.Get();
}

void SkillStage::Step(float seconds) {
    Scope scope(*this);
    _world->Frame(seconds);
    Direct(seconds);
}

void SkillStage::SetUp() {
    // The driver has handed both fighters the level controller: the thug now only takes blows.
    if (EnemyControl* driver = _thug->GetComponent<EnemyControl>()) {
        driver->SetEnabled(false);
    }
    _phase = Phase::Resting;
    _clock = RestSeconds - LeadInSeconds;
}

engine::Vec3 SkillStage::ThugMark() const {
    return engine::Vec3(0, 0, _skillIndex == WebPull ? ThugFarAhead : ThugAhead);
}

void SkillStage::BringBack(CharacterControl& thug) const {
    // A thug thrown out of the picture gets up on his mark, in sight, rather than out of it.
    const bool lying = thug._state == AnimStates::KNOCKDOWN;
    if (lying && glm::length(thug.transform().Position() - ThugMark()) > FarFromMark) {
        Teleport(thug, ThugMark(), -1);
    }
}

void SkillStage::PutInPlace() {
    Teleport(*_hero, engine::Vec3(0), 1);
    Teleport(*_thug, ThugMark(), -1);
    _thug->_maximumHealth = _thug->_currentHealth = ThugHealth;
}

void SkillStage::Direct(float seconds) {
    CharacterControl* hero = _hero.Get();
    CharacterControl* thug = _thug.Get();
    GamePlayManager* manager = _manager.Get();
    if (hero == nullptr || thug == nullptr || manager == nullptr) {
        return;
    }
    _clock += seconds;
    switch (_phase) {
    case Phase::Arriving:
        if (_driver && _driver->_activated && manager->_playerControl) {
            SetUp();
        }
        break;
    case Phase::Resting:
        BringBack(*thug);
        // A thug still down (or wrapped) after the longest go does not hold the loop up.
        if (_clock >= RestSeconds && Standing(*hero) && (Standing(*thug) || _clock >= LongestGoSeconds)) {
            PutInPlace();
            manager->PlayerSkill(_skillIndex);
            _phase = Phase::Performing;
            _clock = 0;
            _started = false;
        }
        break;
    case Phase::Performing:
        if (!_started && !Standing(*hero)) {
            _started = true;
            ++_performed;
        }
        if ((_started && Standing(*hero)) || _clock >= LongestGoSeconds) {
            _phase = Phase::Resting;
            _clock = 0;
        }
        break;
    }
}

engine::Result<void> SkillStage::Draw(engine::RenderSystem& render, const std::string& name, int width,
                                      int height) {
    engine::GameObject* root = _root.Get();
    engine::Camera* camera = _camera.Get();
    if (root == nullptr || camera == nullptr) {
        return engine::Error::Of(engine::ErrorCode::Unavailable, "the skill stage has lost its camera");
    }
    Scope scope(*this);
    return render.RenderToTexture(*root, *camera, name, width, height);
}

} // namespace game
