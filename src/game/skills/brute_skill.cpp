/*
 * Plays two area blows that choose their victims at the action frame instead of at the start.
 * Starting a skill stores its index, and the action callback uses that index to pick the ground
 * strike or the stamp. Both then refresh the enemy list, filter it by z relative to the hero, and
 * pass those that qualify to `Strike`. The ground strike filters by the hero's facing, the stamp
 * by `distanceDamage`, which also sets how far its visible wave runs.
 */
#include "game/skills/brute_skill.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/particle_system.h"
#include "engine/platform/haptics.h"
#include "game/control/enemy_control.h"
#include "game/fighter/fight_stage.h"
#include "game/skills/skill_line.h"

#include <string>
#include <vector>

namespace game {

namespace {

constexpr float PulseAmplitude = 0.4f, PulseFrequency = 0, PulseSeconds = 0.05f;
// The fist lands on the floor: a firm jolt. The stamp rocks the whole street.
constexpr float SmashShake = 0.35f, StampShake = 0.6f;
// Euler angles about x, mirrored so that the effect points along the side the hero faces.
const engine::Vec3 StrikeAhead{90, 0, 0}, StrikeBehind{-90, 0, 0};

engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& point, const engine::Vec3& fallback) {
    const engine::GameObject* found = point.Get();
    return found != nullptr ? found->transform().Position() : fallback;
}

// The effect leaves the hero at its first use and stays where it is put.
void PutInWorld(engine::GameObject& effect, const engine::Vec3& at) {
    // Detached first, so that the position set next is not tied to a parent. On later uses the
    // effect has no parent and is simply moved.
    effect.transform().SetParent(nullptr);
    effect.transform().SetPosition(at);
}

} // namespace

void BruteSkill::Fields(engine::FieldVisitor& visitor) {
    PlayerSkillBase::Fields(visitor);
    visitor.Field("skill1_Fx", skill1_Fx);
    visitor.Field("skill1_position", skill1_position);
    visitor.Field("skill2_Fx", skill2_Fx);
    visitor.Field("skill2_position", skill2_position);
    visitor.Field("distanceDamage", distanceDamage);
    if (!visitor.IsReading()) {
        return;
    }
    if (_skillInfor.size() < SkillCount) {
        visitor.Reject("_skillInfor",
                       "needs a record for each of the " + std::to_string(SkillCount) + " skills");
    }
    if (timeCountdown.size() < SkillCount) {
        visitor.Reject("timeCountdown",
                       "needs a cooldown for each of the " + std::to_string(SkillCount) + " skills");
    }
    for (float seconds : timeCountdown) {
        visitor.RequireRange("timeCountdown", seconds, 0.0f, 600.0f);
    }
    // Zero is accepted, but the stamp compares strictly, so a distance of 0 strikes nobody.
    visitor.RequireRange("distanceDamage", distanceDamage, 0.0f, 100.0f);
    const auto require = [&visitor](const char* name, bool present, const char* what) {
        if (!present) {
            visitor.Reject(name, std::string("needs ") + what);
        }
    };
    require("skill1_Fx", static_cast<bool>(skill1_Fx), "the ground strike's particle effect");
    require("skill1_position", static_cast<bool>(skill1_position),
            "the point the ground strike's effect starts at");
    require("skill2_Fx", static_cast<bool>(skill2_Fx), "the shock wave's particle effect");
    require("skill2_position", static_cast<bool>(skill2_position), "the point the shock wave starts at");
}

void BruteSkill::GetDataForSkill(FightStage& stage) {
    StoreStage(stage);
    countdownSkill = stage.SkillCooldowns(2);
}

// Has to agree with the filters in the action methods: slot 0 strikes only the faced side with no
// distance limit, the other slot strikes both sides up to `distanceDamage`.
SkillReach BruteSkill::ReachOf(int indexSkill) const {
    SkillReach reach;
    if (Slot(indexSkill) == 0) {
        reach.aheadOnly = true;
    } else {
        reach.farthest = distanceDamage;
    }
    return reach;
}

// Gives the wave's fronts the same distance the damage test uses, so what is seen matches what is
// struck. It is done once here, so a later change to `distanceDamage` would alter the damage but
// not the wave.
void BruteSkill::OnStart() {
    engine::ParticleSystem* wave = skill2_Fx.Get();
    KA_FAIL_NULL_MSG(wave, "the shock wave needs its particle effect");
    std::vector<SkillLine*> fronts;
    wave->gameObject().GetComponentsInChildren(fronts, true);
    for (SkillLine* front : fronts) {
        front->SetReach(distanceDamage);
    }
}

void BruteSkill::OnSkillStart(int indexSkill) {
    _indexSkill = indexSkill;
    if (indexSkill == 21) {
        OnSkill2StartDetail();
    } else if (indexSkill == 20) {
        OnSkill1StartDetail();
    }
}

void BruteSkill::OnSkillAction() {
    // Sent before the index is looked at, so both skills share one pulse.
    engine::Haptics::Current().Vibrate(PulseAmplitude, PulseFrequency, PulseSeconds);
    if (_indexSkill == 21) {
        OnSkill2ActionDetail();
    } else if (_indexSkill == 20) {
        OnSkill1ActionDetail();
    }
}

// Both skills start with nothing but the common start: the blow finds its targets as it lands.
void BruteSkill::OnSkill1StartDetail() {
    CommonStart(20);
}

void BruteSkill::OnSkill2StartDetail() {
    CommonStart(21);
}

void BruteSkill::OnSkill1ActionDetail() {
    // Gathered now rather than at the start, so enemies who came or went during the wind-up are
    // counted as they stand when the blow lands.
    GetListEnemy(_indexSkill);
    const CharacterControl* hero = _playerCharacterControl.Get();
    const float heroZ = transform().Position().z;
    // A missing hero counts as facing +z here, though `Strike` then hits nobody; the effect and
    // the shake still play.
    const bool ahead = hero == nullptr || hero->_direction == 1;
    engine::ParticleSystem* effect = skill1_Fx.Get();
    if (effect != nullptr) {
        PutInWorld(effect->gameObject(), PositionOf(skill1_position, transform().Position()));
        effect->transform().SetRotation(engine::QuatFromEuler(ahead ? StrikeAhead : StrikeBehind));
    }
    for (const engine::Ref<EnemyControl>& ref : _listEnemy) {
        EnemyControl* enemy = ref.Get();
        if (enemy == nullptr) {
            continue;
        }
        const float z = enemy->transform().Position().z;
        // An enemy right on the hero's z counts as in front only when he faces +z.
        if (ahead ? z >= heroZ : z < heroZ) {
            Strike(*enemy, ahead ? 1 : -1);
        }
    }
    if (effect != nullptr) {
        ReplaySkillEffect(effect->gameObject());
    }
    Shake(SmashShake);
}

void BruteSkill::OnSkill2ActionDetail() {
    GetListEnemy(_indexSkill);
    if (engine::ParticleSystem* effect = skill2_Fx.Get()) {
        // Put before it plays: its particles are born in the world where the effect stands.
        PutInWorld(effect->gameObject(), PositionOf(skill2_position, transform().Position()));
        ReplaySkillEffect(effect->gameObject());
    }
    const float heroZ = transform().Position().z;
    for (const engine::Ref<EnemyControl>& ref : _listEnemy) {
        EnemyControl* enemy = ref.Get();
        if (enemy == nullptr) {
            continue;
        }
        const float z = enemy->transform().Position().z;
        // Only z counts; height and sideways offset are ignored. With the hero at 10 and a
        // distance of 6, an enemy at 4.5 is 5.5 away and is struck towards -1, while one at
        // exactly 16 is left out.
        if (std::abs(z - heroZ) < distanceDamage) {
            Strike(*enemy, z >= heroZ ? 1 : -1);
        }
    }
    Shake(StampShake);
}

// `side` is the sign along z, +1 or -1, and is supplied by the caller because the stamp can push
// enemies both ways in one blow.
void BruteSkill::Strike(EnemyControl& enemy, int side) {
    CharacterControl* fighter = enemy._characterControl.Get();
    CharacterControl* hero = _playerCharacterControl.Get();
    if (fighter == nullptr || hero == nullptr) {
        return;
    }
    // Held by reference, so the direction is written into the attack record itself. It must be set
    // again for each enemy before `StrikeFor`, or the previous enemy's side would carry over.
    AttackO& attack = SlotAttack(0);
    attack._attackDirection = side == 1 ? AttackDirection::Right : AttackDirection::Left;
    // The blow drives the enemy away from the hero, whichever way the hero faces.
    StrikeFor(*hero, *fighter, attack, PunchMultiplier * hero->_punchDamage, true, side);
}

// Without a stage the blow still lands, just with no shake.
void BruteSkill::Shake(float scale) const {
    if (FightStage* stage = _gamePlayManager.Get()) {
        stage->CameraShake(scale);
    }
}

} // namespace game
