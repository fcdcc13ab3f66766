// The level's side of pickups and supply crates: the orange pool, paying oranges and health, doubling
// the reward, and the crates that fall onto the play area.

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/effects/sound_player.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/orange.h"
#include "game/level/game_play_manager.h"
#include "game/level/hud_script.h"
#include "game/level/level_design_script.h"
#include "game/level/level_end_screens.h"

#include <algorithm>

namespace game {

namespace {

constexpr float CrateHeight = 6;
constexpr float CrateDepthSpread = 1;
// Euler angles that give each crate the same tilted pose at the start of its fall.
const engine::Vec3 CrateTilt{45, -20, -15};

// Passes `percent` of the fighter's maximum health to SetHealth: 25 with a maximum of 200 passes
// 50. A null fighter is ignored, so callers need not check for one.
void Heal(CharacterControl* fighter, float percent) {
    if (fighter != nullptr) {
        fighter->SetHealth(fighter->_maximumHealth * percent / 100);
    }
}

} // namespace

// Takes the first live orange out of the pool, dropping the dead references before it on the way.
// When the pool is used up a new one is made from the "Orange" template. The caller gets null if
// that template cannot be loaded or has no Orange component.
Orange* GamePlayManager::TakeOrange() {
    while (!_oranges.empty()) {
        Orange* orange = _oranges.front().Get();
        _oranges.erase(_oranges.begin());
        if (orange != nullptr) {
            return orange;
        }
    }
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Orange");
    engine::GameObject* object = source != nullptr ? engine::Instantiate(*source) : nullptr;
    Orange* orange = object != nullptr ? object->GetComponent<Orange>() : nullptr;
    if (orange != nullptr) {
        // A freshly made orange does not know its manager yet and needs it to pay out.
        orange->_gamePlayManager = this;
    }
    return orange;
}

void GamePlayManager::PickOrange(Orange* orange) {
    KA_FAIL_NULL_MSG(orange, "PickOrange needs the orange that was collected");
    // An orange still listed in the pool is removed, so TakeOrange cannot hand it out after it was
    // collected.
    std::erase_if(_oranges, [orange](const auto& ref) { return ref.Get() == orange; });
    const int paid = Orange::OrangesPerUnit * orange->_orangeCount;
    _collectedOranges += paid;
    // Two counters run side by side: `_collectedOranges` holds what DoubleOranges later pays
    // again, and `_totalOranges` is the balance shown and saved.
    _totalOranges += paid;
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->ChangeCollectedOrangeText(_totalOranges);
    }
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
}

void GamePlayManager::PickBanana(float percent, engine::GameObject* banana) {
    const PlayerControl* hero = _playerControl.Get();
    // With no hero the heal is skipped, but the sound and the clean-up of the list still run.
    Heal(hero != nullptr ? hero->_characterControl.Get() : nullptr, percent);
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
    // References to bananas that no longer exist are cleared in the same pass.
    std::erase_if(_bananaTransform, [banana](const auto& ref) { return !ref || ref.Get() == banana; });
}

// The counterpart of PickBanana for an enemy: the fighter comes from the caller instead of from
// the hero reference.
void GamePlayManager::EnemyPickedBanana(CharacterControl* eater, float percent, engine::GameObject* banana) {
    Heal(eater, percent);
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
    std::erase_if(_bananaTransform, [banana](const auto& ref) { return !ref || ref.Get() == banana; });
}

void GamePlayManager::BananaSpawned(engine::GameObject* banana) {
    // A banana reported twice is listed once, and null is ignored.
    if (banana != nullptr && std::none_of(_bananaTransform.begin(), _bananaTransform.end(),
                                          [banana](const auto& ref) { return ref.Get() == banana; })) {
        _bananaTransform.emplace_back(banana);
    }
}

void GamePlayManager::PlayEffectHealth() {
    engine::GameObject* effect = healthEffect.Get();
    const PlayerControl* hero = _playerControl.Get();
    if (effect != nullptr && hero != nullptr) {
        // The effect is switched on and moved to the hero before its particle systems are started,
        // so they play at the hero's position. It does not follow the hero from here.
        effect->SetActive(true);
        effect->transform().SetPosition(hero->transform().Position());
        std::vector<engine::ParticleSystem*> particles;
        // The second argument makes the search include inactive children.
        effect->GetComponentsInChildren(particles, true);
        for (engine::ParticleSystem* particle : particles) {
            particle->Play();
        }
    }
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
}

void GamePlayManager::DoubleOranges() {
    // The offer pays once: a second tap (or a second rewarded video) would otherwise pay again.
    if (_orangesDoubled) {
        return;
    }
    _orangesDoubled = true;
    // Adds this level's oranges a second time: with 40 collected and a total of 140, the total
    // becomes 180. `_collectedOranges` keeps its 40, which the screen below receives twice, as the
    // collected amount and as the bonus.
    _totalOranges += _collectedOranges;
    DataFunctions::SaveData(Config::PP_Orange_Count, _totalOranges);
    if (LevelCompletedScript* screen = _levelCompletedScript.Get()) {
        screen->FillValues(_collectedOranges, _collectedOranges, _totalOranges);
        screen->ShowBalance(_totalOranges);
    }
    if (MakeNoise* noise = _makeNoise.Get()) {
        noise->PlaySFX("Pick");
    }
}

// Makes one attempt to drop a crate and may well do nothing. It gives up without a design, a drop
// chance or a hero, while the game is paused, while the hero waits for input, and once the fight
// is lost or its last wave cleared.
void GamePlayManager::DropCrate() {
    const LevelDesignScript* design = _levelDesignScript.Get();
    const PlayerControl* hero = _playerControl.Get();
    if (design == nullptr || design->_dropPercent <= 0 || _gameOver || _levelCompleted || _lastWaveCleared ||
        engine::Time::TimeScale() == 0 || hero == nullptr || hero->_waitForInput) {
        return;
    }
    // With `_dropPercent` at 30, rolls 0 to 29 drop a crate and higher ones do not. The roll comes
    // before the template is loaded, so a miss costs little.
    if (engine::Random::Global().Range(0, 100) >= design->_dropPercent) {
        return;
    }
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Crate");
    engine::GameObject* object = source != nullptr ? engine::Instantiate(*source) : nullptr;
    BreakableObj* crate = object != nullptr ? object->GetComponent<BreakableObj>() : nullptr;
    if (crate == nullptr) {
        engine::Log::Error("GamePlayManager: 'Crate' is not a breakable object template");
        // The object was already created in the scene, so it is destroyed here rather than left
        // lying at its starting place.
        if (object != nullptr) {
            GetWorld().Destroy(object);
        }
        return;
    }
    const game::DropCrate& drop = design->_dropCrate;
    crate->_gamePlayManager = this;
    crate->_spawnBananaChance = static_cast<float>(drop._bananaChance);
    crate->_spawnChance = static_cast<float>(drop._spawnChance);
    crate->_spawnWeapons = drop._weapons;
    // The play area runs along z, between the level's left and right limits, and x is its depth.
    // The crate starts 6 units up, at most 1 unit off the middle line in depth.
    const float x = engine::Random::Global().Range(-CrateDepthSpread, CrateDepthSpread);
    // Ordered by min and max because `_left` may be the larger of the two.
    const float z = engine::Random::Global().Range(std::min(_left, _right), std::max(_left, _right));
    object->transform().SetPosition(engine::Vec3(x, CrateHeight, z));
    object->transform().SetRotation(engine::QuatFromEuler(CrateTilt));
    // No throw force is given, so the crate is not flung sideways.
    crate->_throwForce = engine::Vec2(0, 0);
    crate->_throwAttack._poweredAttack = true;
    crate->_throwAttack._knockDown = false;
    crate->_currentDamage = design->_dropCreateDamage;
    // The side is drawn at random, since a falling crate has no thrower to give it one.
    const int direction = engine::Random::Global().Range(0, 2) == 1 ? 1 : -1;
    uint32_t mask = 0;
    for (const char* name : {"Player", "DestroyableObject", "Enemy"}) {
        // A layer name the project does not define gives a negative number and is left out,
        // because shifting by it would be undefined. Layer 8, for example, sets bit 8 of the mask.
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask |= 1u << layer;
        }
    }
    // Comes last, after the position, damage and attack flags have been set for this throw.
    crate->Throw(direction, mask);
}

} // namespace game
