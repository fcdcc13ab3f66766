#include "game/level/hero_bot.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/key_codes.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/fighter_drivers.h"
#include "game/fighter/orange.h"
#include "game/fighter/player_skill_base.h"
#include "game/fighter/weapons.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float DepthTolerance = 0.3f;
constexpr float StrikeReach = 1.2f;
constexpr float StrikeDepth = 0.5f;
constexpr float ApproachGap = 1.1f;
constexpr float GuardReach = 1.6f;
constexpr int GuardChance = 40;
constexpr int GuardFrames = 24;
constexpr float OrangeReach = 6;
constexpr int ChainGapMin = 10, ChainGapMax = 20;
constexpr int RestMin = 30, RestMax = 75;
constexpr int MaxChain = 3;
// A free weapon this much nearer than the nearest enemy is worth the detour.
constexpr float WeaponDetour = 0.5f;
// The bot walks over a weapon until it is this near along and across the level, then punches to pick
// it up once it lies within the weapon's own pick-up range.
constexpr float WeaponStandNear = 0.3f;
constexpr int MaxWeaponTries = 3;
// A person takes a moment to press a key once the hero waits for it, and presses again if it did
// not take.
constexpr int WakeFrames = 20;
// The stick held this long without the hero moving this far means something holds him: the bot
// lets go of that axis for a while.
constexpr int PushFrames = 20;
constexpr float PushMoved = 0.05f;
constexpr int BlockedFrames = 90;
// Skills: used on an enemy on screen this near, and not again for a while after one.
constexpr float SkillRange = 6;
constexpr int SkillPause = 150;
constexpr int SkillPlaces = 4;
// The web pull lands the hero beside the farthest enemy: worth it only to close in on a fight that
// has not reached him.
constexpr int WebPull = 0;
constexpr float PullFrom = 3.5f;
// How near the play area's bounds the bot takes the hero.
constexpr float BoundMargin = 0.15f;

int Sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

bool HeroBot::UseSkill(const CharacterControl& hero, const CharacterControl& enemy, int frame) {
    const FightStage* stage = hero._gamePlayManager.Get();
    const EnemyDriver* driver = enemy._enemyControl.Get();
    if (!_useSkills || stage == nullptr || driver == nullptr || hero._state != AnimStates::IDLE ||
        frame < _nextSkill || frame < _nextAction || !driver->isVisitAble() ||
        glm::length(enemy.transform().Position() - hero.transform().Position()) > SkillRange ||
        enemy._state == AnimStates::KNOCKDOWN || enemy._state == AnimStates::STANDINGUP ||
        enemy._state == AnimStates::DEATH) {
        return false;
    }
    const float distance = glm::length(enemy.transform().Position() - hero.transform().Position());
    const float along = enemy.transform().Position().z - hero.transform().Position().z;
    const PlayerSkillBase* skills = hero._playerSkillBase.Get();
    // Only a skill that can strike him where he stands.
    const auto reaches = [&](int skill) {
        const SkillReach reach = skills != nullptr ? skills->ReachOf(skill) : SkillReach{};
        const bool ahead = along * static_cast<float>(hero._direction) >= 0;
        return std::fabs(along) >= reach.nearest && std::fabs(along) <= reach.farthest &&
               (ahead || !reach.aheadOnly);
    };
    // The places in turn, so every equipped skill gets its go.
    for (int i = 0; i < SkillPlaces; ++i) {
        const int place = (_nextPlace + i) % SkillPlaces;
        const int skill = stage->ReadySkillAt(place);
        if (skill >= 0 && reaches(skill) && (skill != WebPull || distance > PullFrom)) {
            Tap(engine::KeyCode::Alpha0 + 1 + place, frame);
            _nextPlace = place + 1;
            _nextSkill = frame + SkillPause;
            _nextAction = frame + 30;
            return true;
        }
    }
    return false;
}

void HeroBot::Tap(int key, int frame) {
    _keys.push_back({frame, key, true});
    _keys.push_back({frame + 1, key, false});
}

void HeroBot::RunDueKeys(engine::InputState& state, int frame) {
    // Presses are queued in frame order per action; a later action never starts before an earlier one.
    // An insertion sort keeps presses of one frame in queue order, as a stable sort would, without the
    // stable sort's buffer: the queue is a handful of presses, already nearly in order.
    for (size_t i = 1; i < _keys.size(); ++i) {
        for (size_t j = i; j > 0 && _keys[j].frame < _keys[j - 1].frame; --j) {
            std::swap(_keys[j], _keys[j - 1]);
        }
    }
    size_t due = 0;
    for (; due < _keys.size() && _keys[due].frame <= frame; ++due) {
        if (_keys[due].down) {
            state.PressKey(_keys[due].key);
        } else {
            state.ReleaseKey(_keys[due].key);
        }
    }
    _keys.erase(_keys.begin(), _keys.begin() + static_cast<std::ptrdiff_t>(due));
}

CharacterControl* HeroBot::Hero() const {
    engine::GameObject* player = _world.FindWithTag("Player");
    return player != nullptr ? player->GetComponent<CharacterControl>() : nullptr;
}

CharacterControl* HeroBot::NearestEnemy(const CharacterControl& hero) const {
    CharacterControl* nearest = nullptr;
    float best = 0;
    const engine::Vec3 from = hero.transform().Position();
    _world.FindObjectsOfType(_fighters);
    for (CharacterControl* fighter : _fighters) {
        if (!fighter->_enemyControl || fighter->_state == AnimStates::DEATH || fighter->_dontRun) {
            continue;
        }
        const float d = glm::length(fighter->transform().Position() - from);
        if (nearest == nullptr || d < best) {
            nearest = fighter;
            best = d;
        }
    }
    return nearest;
}

void HeroBot::PlayWithFingers(bool touch) {
    _fingers = touch ? std::make_unique<BotFingers>() : nullptr;
}

void HeroBot::Poll(engine::InputState& state, int frame) {
    if (_fingers == nullptr) {
        (void)Play(state, frame);
        return;
    }
    // The keys the bot means go to a state of its own; its fingers press the controls for them.
    _intent.BeginFrame();
    if (Play(_intent, frame)) {
        _fingers->Press(_intent, state, _world);
    } else {
        _intent.Clear();
        _fingers->LiftAll(state);
    }
}

bool HeroBot::Play(engine::InputState& state, int frame) {
    RunDueKeys(state, frame);
    if (UseMenus(state, frame)) {
        return false;
    }
    CharacterControl* hero = Hero();
    CharacterControl* enemy =
        hero != nullptr && hero->_state != AnimStates::DEATH ? NearestEnemy(*hero) : nullptr;
    if (hero != nullptr) {
        const bool left =
            enemy != nullptr && enemy->transform().Position().z < hero->transform().Position().z;
        EndWaitForInput(*hero, left ? -1 : 1, frame);
    }
    if (enemy == nullptr) {
        if (state.GetKey(engine::KeyCode::V)) {
            state.ReleaseKey(engine::KeyCode::V);
        }
        Wander(state, hero, frame);
        return true;
    }
    Fight(state, *hero, *enemy, frame);
    return true;
}

void HeroBot::EndWaitForInput(const CharacterControl& hero, int toward, int frame) {
    const HeroDriver* driver = hero._playerControl.Get();
    const bool waiting = driver != nullptr && driver->WaitsForInput() && hero._state != AnimStates::DEATH;
    if (!waiting) {
        _nextWakeTap = -1;
        return;
    }
    if (_nextWakeTap < 0) {
        _nextWakeTap = frame + WakeFrames;
    }
    if (frame >= _nextWakeTap) {
        Tap(toward > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow, frame);
        _nextWakeTap = frame + WakeFrames;
    }
}

float HeroBot::ReachableZ(const CharacterControl& hero, float z) const {
    const FightStage* stage = hero._gamePlayManager.Get();
    if (stage == nullptr || !stage->_clampCharacterPositions || !hero._stayInStage) {
        return z;
    }
    const float left = std::min(stage->_left, stage->_right) + BoundMargin;
    const float right = std::max(stage->_left, stage->_right) - BoundMargin;
    return left <= right ? std::clamp(z, left, right) : (left + right) * 0.5f;
}

void HeroBot::Steer(engine::InputState& state, const CharacterControl& hero, float along, float depth,
                    int frame) {
    const engine::Vec3 at = hero.transform().Position();
    const bool walking = std::fabs(along) > 0.5f || std::fabs(depth) > 0.5f;
    const bool free = hero._state == AnimStates::IDLE || hero._state == AnimStates::LIFT;
    // Frozen time (an offer, a video) holds everybody: that is not something in the way.
    const bool frozen = engine::Time::TimeScale() <= 0;
    if (!walking || !free || frozen || frame < _blockedUntil) {
        _pushSince = -1;
    } else if (_pushSince < 0) {
        _pushSince = frame;
        _pushFrom = at;
    } else if (glm::length(at - _pushFrom) > PushMoved) {
        _pushSince = frame;
        _pushFrom = at;
        _timesHeld = 0;
    } else if (frame - _pushSince >= PushFrames) {
        // As a person would: strike whatever is in the way (a crate breaks), and the next time jump.
        if (_timesHeld++ % 2 == 0) {
            _blockedUntil = frame + BlockedFrames;
            for (int i = 0; i < MaxChain; ++i) {
                Tap(engine::KeyCode::Z, frame + i * ChainGapMax);
            }
        } else {
            Tap(engine::KeyCode::Space, frame);
        }
        _pushSince = -1;
    }
    if (frame < _blockedUntil) {
        // Held: stand, at most turning on the spot, and let whatever is in the way come or go.
        const int turn = Sign(along);
        along = turn != 0 && turn != hero._direction ? static_cast<float>(turn) * 0.3f : 0.0f;
        depth = 0;
    }
    state.SetAxis(engine::Axis::LeftRight, along);
    state.SetAxis(engine::Axis::UpDown, depth);
}

Weapons* HeroBot::WeaponWorthTaking(const CharacterControl& hero, float enemyDistance) const {
    const FightStage* stage = hero._gamePlayManager.Get();
    if (stage == nullptr || !hero._holdedWeaopons.empty()) {
        return nullptr;
    }
    Weapons* best = nullptr;
    float bestDistance = enemyDistance - WeaponDetour;
    for (const auto& ref : stage->_availableWeapons) {
        Weapons* weapon = ref.Get();
        if (weapon == nullptr || weapon == _skippedWeapon || weapon->_picked ||
            !weapon->gameObject().ActiveInHierarchy()) {
            continue;
        }
        const float d = glm::length(weapon->transform().Position() - hero.transform().Position());
        if (d < bestDistance) {
            best = weapon;
            bestDistance = d;
        }
    }
    return best;
}

void HeroBot::Wander(engine::InputState& state, const CharacterControl* hero, int frame) {
    state.SetAxis(engine::Axis::LeftRight, 0);
    state.SetAxis(engine::Axis::UpDown, 0);
    if (hero == nullptr || hero->_state == AnimStates::DEATH) {
        return;
    }
    const engine::Vec3 h = hero->transform().Position();
    // Oranges lying close by first, then on along the level when the go-right hint shows.
    const Orange* nearest = nullptr;
    float best = OrangeReach;
    _world.FindObjectsOfType(_oranges);
    for (const Orange* orange : _oranges) {
        const float d = glm::length(orange->transform().Position() - h);
        if (d < best) {
            nearest = orange;
            best = d;
        }
    }
    if (nearest != nullptr) {
        const engine::Vec3 to = nearest->transform().Position() - h;
        Steer(state, *hero, std::fabs(to.z) > 0.2f ? static_cast<float>(Sign(to.z)) : 0.0f,
              std::fabs(to.x) > 0.2f ? static_cast<float>(-Sign(to.x)) : 0.0f, frame);
        return;
    }
    // Nobody in sight and the level not over: on to the right, where the next enemies wait (the
    // go-right hint points there too).
    const FightStage* stage = hero->_gamePlayManager.Get();
    if (stage != nullptr && !stage->_gameOver) {
        Steer(state, *hero, 1, 0, frame);
    }
}

bool HeroBot::FetchWeapon(engine::InputState& state, const CharacterControl& hero, float enemyDistance,
                          int frame) {
    Weapons* weapon = WeaponWorthTaking(hero, enemyDistance);
    if (weapon == nullptr) {
        return false;
    }
    const engine::Vec3 h = hero.transform().Position();
    const engine::Vec3 w = weapon->transform().Position();
    const float wx = w.x - h.x;
    const float wz = w.z - h.z;
    Steer(state, hero, std::fabs(wz) > WeaponStandNear ? static_cast<float>(Sign(wz)) : 0.0f,
          std::fabs(wx) > WeaponStandNear ? static_cast<float>(-Sign(wx)) : 0.0f, frame);
    const bool inRange = glm::length(w - h) < weapon->_pickUpRange;
    if (inRange && hero._state == AnimStates::IDLE && frame >= _nextAction) {
        Tap(engine::KeyCode::Z, frame);
        _nextAction = frame + 20;
        ++_weaponTries;
    }
    // One that cannot be reached or will not come up is left where it lies.
    if (frame < _blockedUntil || _weaponTries > MaxWeaponTries) {
        _skippedWeapon = weapon;
        _weaponTries = 0;
    }
    return true;
}

void HeroBot::Fight(engine::InputState& state, CharacterControl& hero, CharacterControl& enemy, int frame) {
    const engine::Vec3 h = hero.transform().Position();
    // A weapon lying near: walk over it and punch to pick it up.
    if (FetchWeapon(state, hero, glm::length(enemy.transform().Position() - h), frame)) {
        return;
    }
    const engine::Vec3 e = enemy.transform().Position();
    const float dx = e.x - h.x;
    const float dz = e.z - h.z;
    const int toward = dz >= 0 ? 1 : -1;
    // An enemy beyond the play area's bound is met at the bound: he comes once the hero can be hit.
    const float walkDz = ReachableZ(hero, e.z) - h.z;

    // An attack starting in front of the hero: guard it now and then.
    const bool threat =
        enemy._state == AnimStates::ATTACK && enemy._direction == -toward && std::fabs(dz) < GuardReach;
    if (threat && _watchedAttacker != &enemy) {
        _watchedAttacker = &enemy;
        if (Roll() < GuardChance) {
            _guardUntil = frame + GuardFrames;
        }
    } else if (!threat) {
        _watchedAttacker = nullptr;
    }
    const bool guarding = frame < _guardUntil;
    if (guarding != state.GetKey(engine::KeyCode::V)) {
        guarding ? state.PressKey(engine::KeyCode::V) : state.ReleaseKey(engine::KeyCode::V);
    }
    if (guarding) {
        state.SetAxis(engine::Axis::LeftRight, 0);
        state.SetAxis(engine::Axis::UpDown, 0);
        return;
    }

    const HeroDriver* driver = hero._playerControl.Get();
    if (driver != nullptr && driver->PowerUpReady() && hero._state == AnimStates::IDLE) {
        Tap(engine::KeyCode::P, frame);
    }
    if (UseSkill(hero, enemy, frame)) {
        return;
    }

    // Depth is mirrored on the stick: pushing up moves towards smaller x.
    const float depth = std::fabs(dx) > DepthTolerance ? static_cast<float>(-Sign(dx)) : 0.0f;
    float along = 0;
    if (std::fabs(dz) > ApproachGap && std::fabs(walkDz) > BoundMargin) {
        along = static_cast<float>(toward);
    } else if (hero._direction != toward) {
        along = static_cast<float>(toward) * 0.3f; // a nudge to turn round
    }
    Steer(state, hero, along, depth, frame);

    const bool inReach =
        std::fabs(dz) <= StrikeReach && std::fabs(dx) <= StrikeDepth && hero._direction == toward;
    const bool free =
        (hero._state == AnimStates::IDLE || hero._state == AnimStates::ATTACK) && !hero._attackLock;
    if (inReach && free && frame >= _nextAction && enemy._state != AnimStates::KNOCKINGDOWN) {
        ChooseAttack(hero, toward, frame);
        // A person strikes in short chains with a breath between them, not without end.
        auto& random = _random;
        if (--_chainLeft > 0) {
            _nextAction = frame + random.Range(ChainGapMin, ChainGapMax);
        } else {
            _chainLeft = random.Range(1, MaxChain + 1);
            _nextAction = frame + random.Range(RestMin, RestMax);
        }
    }
}

void HeroBot::ChooseAttack(const CharacterControl& hero, int toward, int frame) {
    (void)hero;
    const int forwardKey = toward > 0 ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow;
    const int r = Roll();
    if (r < 45) {
        Tap(engine::KeyCode::Z, frame);
    } else if (r < 80) {
        Tap(engine::KeyCode::X, frame);
    } else if (r < 88) {
        // Forward then punch: a flying punch.
        Tap(forwardKey, frame);
        Tap(engine::KeyCode::Z, frame + 2);
    } else if (r < 95) {
        // Down, forward, punch: the power punch.
        Tap(engine::KeyCode::DownArrow, frame);
        Tap(forwardKey, frame + 2);
        Tap(engine::KeyCode::Z, frame + 4);
    } else {
        Tap(engine::KeyCode::C, frame);
    }
}

} // namespace game
