/*
 * Picks the nearest listed enemy when a skill starts, then delivers the hit later, when the action
 * callback arrives. The two phases share `_indexSkill` and `enemyTarget`: the start stores them,
 * and the action, the per-frame check and the end read them back. Skill 10 hands its target to a
 * bullet that flies, times and hides itself, while skill 11 keeps its beam under the skill's own
 * control until the end callback. Field reading rejects a setup that could not play, and the
 * action methods still check their references before using them.
 */
#include "game/skills/armoured_skill.h"

#include "engine/anim/animation_clip.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/haptics.h"
#include "game/control/enemy_control.h"
#include "game/fighter/fight_stage.h"
#include "game/skills/skill_line.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game {

namespace {

constexpr float PulseAmplitude = 0.25f, PulseFrequency = 0;
constexpr float ShotPulseSeconds = 0.035f, BeamPulseSeconds = 1;
constexpr const char* ActionEvent = "Player_Skill_Action";

// Reports the short lists by field name and carries on, so a single read can name both of them.
// The range check covers the whole cooldown list, including entries beyond `count`.
void RejectShortLists(engine::FieldVisitor& visitor, const PlayerSkillBase& skill, size_t count) {
    if (skill._skillInfor.size() < count) {
        visitor.Reject("_skillInfor", "needs a record for each of the " + std::to_string(count) + " skills");
    }
    if (skill.timeCountdown.size() < count) {
        visitor.Reject("timeCountdown",
                       "needs a cooldown for each of the " + std::to_string(count) + " skills");
    }
    for (float seconds : skill.timeCountdown) {
        visitor.RequireRange("timeCountdown", seconds, 0.0f, 600.0f);
    }
}

} // namespace

// --- ArmouredSkill ----------------------------------------------------------------------------------

void ArmouredSkill::Fields(engine::FieldVisitor& visitor) {
    PlayerSkillBase::Fields(visitor);
    visitor.Field("ironBullet", ironBullet);
    visitor.Field("handPosition", handPosition);
    visitor.Field("laserEffect", laserEffect);
    visitor.Field("beamClip", beamClip);
    // Writing the fields out needs no checks, so the rules below apply only when values come in.
    if (!visitor.IsReading()) {
        return;
    }
    RejectShortLists(visitor, *this, SkillCount);
    if (!ironBullet) {
        visitor.Reject("ironBullet", "needs the projectile object (with its ArmouredBullet)");
    }
    if (!handPosition) {
        visitor.Reject("handPosition", "needs the point the projectile leaves from");
    }
    if (!laserEffect) {
        visitor.Reject("laserEffect", "needs the beam object");
    }
    // A missing clip and a clip without the event get separate messages. One matching event is
    // enough, wherever it sits in the clip.
    if (beamClip == nullptr) {
        visitor.Reject("beamClip", "needs the beam's clip");
    } else if (std::none_of(
                   beamClip->Events().begin(), beamClip->Events().end(),
                   [](const engine::AnimationEvent& event) { return event.functionName == ActionEvent; })) {
        visitor.Reject("beamClip", std::string("the beam's clip has no \"") + ActionEvent +
                                       "\" event, so the beam would never strike");
    }
}

void ArmouredSkill::GetDataForSkill(FightStage& stage) {
    StoreStage(stage);
    countdownSkill = stage.SkillCooldowns(1);
}

// Runs between action frames, so a beam whose target vanishes goes dark at once rather than at the
// next strike or the clip's end. With the beam already hidden there is nothing to do.
void ArmouredSkill::OnUpdate() {
    const engine::GameObject* beam = laserEffect.Get();
    if (beam == nullptr || !beam->ActiveSelf()) {
        return;
    }
    // A target gone from the fight takes the beam with it.
    const EnemyControl* target = enemyTarget.Get();
    if (target == nullptr || !target->gameObject().ActiveInHierarchy()) {
        ShowBeam(false);
    }
}

void ArmouredSkill::OnSkillStart(int indexSkill) {
    // Stored before aiming, since the action and end callbacks carry no index and choose their
    // branch by this value. It stays set even when no target is found.
    _indexSkill = indexSkill;
    // The list has to be filled before the start methods run, because `AimAtNearest` searches only
    // `_listEnemy`.
    GetListEnemy(indexSkill);
    if (indexSkill == 11) {
        OnSkill2StartDetail();
    } else if (indexSkill == 10) {
        OnSkill1StartDetail();
    }
}

// The pulse length follows the skill: 0.035 seconds for the shot, a full second for the beam.
void ArmouredSkill::OnSkillAction() {
    if (_indexSkill == 11) {
        engine::Haptics::Current().Vibrate(PulseAmplitude, PulseFrequency, BeamPulseSeconds);
        OnSkill2ActionDetail();
    } else if (_indexSkill == 10) {
        engine::Haptics::Current().Vibrate(PulseAmplitude, PulseFrequency, ShotPulseSeconds);
        OnSkill1ActionDetail();
    }
}

// Only the beam needs clearing up here. The slug is detached from the hero and hides by its own
// timer or hit, so it may outlive the skill.
void ArmouredSkill::OnSkillEnd() {
    if (_indexSkill == 11) {
        OnSkill2EndDetail();
    }
}

bool ArmouredSkill::AimAtNearest(int slot) {
    if (_listEnemy.empty()) {
        return false;
    }
    const engine::Vec3 from = transform().Position();
    // `distance` holds the best length so far. With enemies 7, 4 and 4 away it goes 100, 7, 4, and
    // the third enemy fails the strict test, so the second is kept.
    distance = SearchStart;
    EnemyControl* nearest = nullptr;
    for (const engine::Ref<EnemyControl>& ref : _listEnemy) {
        EnemyControl* enemy = ref.Get();
        if (enemy == nullptr) {
            continue;
        }
        // Strictly nearer replaces: the first of equally near enemies keeps the aim.
        const float d = glm::length(enemy->transform().Position() - from);
        if (d < distance) {
            distance = d;
            nearest = enemy;
        }
    }
    // Enemies on screen are never this far; should one be, the skill waits rather than aim at
    // whoever was aimed at last.
    if (nearest == nullptr) {
        return false;
    }
    // Set only once a target is certain. The action frame and `OnUpdate` read it later, so the
    // choice made here holds for the whole skill.
    enemyTarget = nearest;
    if (CharacterControl* fighter = nearest->_characterControl.Get()) {
        fighter->ToIDLE();
    }
    TurnTo(nearest->transform().Position(), slot);
    // Slot 0 gives skill 10 and slot 1 gives 11. This comes last, so a search that finds nobody
    // returns without the common start.
    CommonStart(10 + slot);
    return true;
}

void ArmouredSkill::OnSkill1StartDetail() {
    AimAtNearest(0);
}

void ArmouredSkill::OnSkill2StartDetail() {
    AimAtNearest(1);
}

void ArmouredSkill::OnSkill1ActionDetail() {
    ArmouredBullet* bullet = ironBullet.Get();
    const CharacterControl* hero = _playerCharacterControl.Get();
    KA_FAIL_COND_MSG(bullet == nullptr || hero == nullptr, "the hand shot needs its slug and the hero");
    // Cut loose from its parent so that the hero's later movement and turning do not drag the slug
    // along in flight.
    bullet->transform().SetParent(nullptr);
    engine::GameObject* hand = handPosition.Get();
    EnemyControl* target = enemyTarget.Get();
    // Without a hand the slug leaves from the skill's own object. A target that has gone is passed
    // as null, and `InitBullet` then falls back on the hero's facing.
    bullet->InitBullet(hand != nullptr ? *hand : gameObject(),
                       target != nullptr ? &target->gameObject() : nullptr, SlotAttack(0),
                       hero->_punchDamage);
}

void ArmouredSkill::OnSkill2ActionDetail() {
    EnemyControl* target = enemyTarget.Get();
    engine::GameObject* beam = laserEffect.Get();
    CharacterControl* hero = _playerCharacterControl.Get();
    KA_FAIL_COND_MSG(beam == nullptr || hero == nullptr, "the beam needs its effect and the hero");
    // The target may have left between the start and this action frame, or between two strikes.
    // The beam is then hidden and nothing is struck.
    if (target == nullptr || !target->gameObject().ActiveInHierarchy()) {
        ShowBeam(false);
        return;
    }
    ShowBeam(true);
    const engine::Vec3 aim = target->transform().Position() + engine::Vec3(0, BeamAimHeight, 0);
    beam->transform().LookAt(aim);
    // The beam ends in the target, wherever the last strike left him.
    std::vector<SkillLine*> lines;
    beam->GetComponentsInChildren(lines);
    for (SkillLine* line : lines) {
        // The length is taken from the beam's own position to the raised aim point, and taken
        // again at each strike. A beam standing 1.25 above the ground, level with a target 6 away,
        // gets a reach of 6.
        line->SetReach(glm::length(aim - beam->transform().Position()));
    }
    if (CharacterControl* fighter = target->_characterControl.Get()) {
        // The damage applies per action frame, not per skill: a punch of 20 gives 50 each time, so
        // a clip with three action events deals 150 before any change made in `StrikeFor`.
        StrikeFor(*hero, *fighter, SlotAttack(1), BeamMultiplier * hero->_punchDamage, true);
    }
}

void ArmouredSkill::OnSkill2EndDetail() {
    ShowBeam(false);
}

void ArmouredSkill::ShowBeam(bool shown) {
    if (engine::GameObject* beam = laserEffect.Get()) {
        beam->SetActive(shown);
    }
}

// --- ArmouredBullet -----------------------------------------------------------------------------------

void ArmouredBullet::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("playerControl", playerControl);
    visitor.Field("speed", speed);
    visitor.Field("direction", direction);
    visitor.Field("lifeTime", lifeTime);
    visitor.Field("_attackO", _attackO);
    visitor.Field("_damage", _damage);
    if (!visitor.IsReading()) {
        return;
    }
    visitor.RequireRange("speed", speed, 0.1f, 200.0f);
    visitor.RequireRange("lifeTime", lifeTime, 0.0f, 60.0f);
    if (!playerControl) {
        visitor.Reject("playerControl", "needs the hero the flight is measured from");
    }
}

void ArmouredBullet::Update() {
    // Scaled by the frame time, so the speed does not depend on the frame rate. At speed 18 a
    // frame of 1/60 second moves the slug 0.3, and the default life of 1.5 seconds allows about
    // 27.
    transform().Translate(direction * (speed * engine::Time::DeltaTime()));
}

void ArmouredBullet::InitBullet(engine::GameObject& originalTransform, engine::GameObject* targetEnemy,
                                const AttackO& attackO, float damageBullet) {
    gameObject().SetActive(true);
    transform().SetPosition(originalTransform.transform().Position());
    const engine::GameObject* hero = playerControl.Get();
    // The line is measured from the hero, not from the hand where the slug starts. The slug
    // therefore flies parallel to the line between hero and target, shifted by the hand's offset,
    // and does not dip towards the target's feet.
    const engine::Vec3 from = hero != nullptr ? hero->transform().Position() : transform().Position();
    engine::Vec3 towards =
        targetEnemy != nullptr ? targetEnemy->transform().Position() - from : engine::Vec3(0);
    // Catches both a missing target, which leaves the vector zero, and a target standing on the
    // hero's spot. Normalising a zero vector would give NaN and ruin the position from the next
    // update on.
    if (glm::length(towards) < 1e-4f) {
        const CharacterControl* fighter = hero != nullptr ? hero->GetComponent<CharacterControl>() : nullptr;
        towards = engine::Vec3(0, 0, fighter != nullptr ? static_cast<float>(fighter->_direction) : 1.0f);
    }
    direction = glm::normalize(towards);
    transform().LookAt(transform().Position() + direction);
    _damage = damageBullet;
    _attackO = attackO;
    // Each launch counts its own life: a hide still pending from an earlier launch would cut this
    // flight short.
    if (_timedHide) {
        StopSequence(_timedHide);
    }
    _timedHide = StartSequence(DeactiveMe());
}

engine::Sequence ArmouredBullet::DeactiveMe() {
    co_await engine::WaitForSeconds{lifeTime};
    // Cleared before hiding, so a later launch or `Hide` does not try to stop a sequence that has
    // already run out.
    _timedHide = {};
    gameObject().SetActive(false);
}

void ArmouredBullet::OnTriggerEnter(const engine::Collision& collision) {
    if (collision.gameObject != nullptr) {
        Touch(*collision.gameObject);
    }
}

void ArmouredBullet::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject != nullptr) {
        Touch(*collision.gameObject);
    }
}

void ArmouredBullet::Touch(engine::GameObject& other) {
    // A slug that has struck is inactive, so further contacts reported for the same flight do
    // nothing and one launch strikes at most once.
    if (!gameObject().ActiveInHierarchy()) {
        return;
    }
    // Only an enemy stops the slug; walls, crates, props and the hero himself are flown through.
    EnemyControl* enemy = other.GetComponent<EnemyControl>();
    if (enemy == nullptr) {
        return;
    }
    CharacterControl* fighter = enemy->_characterControl.Get();
    engine::GameObject* shooter = playerControl.Get();
    CharacterControl* hero = shooter != nullptr ? shooter->GetComponent<CharacterControl>() : nullptr;
    // The push follows the flight along z rather than the hero's present facing, as he may have
    // turned since the launch. A flight with no z part counts as +1.
    const int side = direction.z >= 0 ? 1 : -1;
    if (fighter != nullptr && hero != nullptr) {
        PlayerSkillBase::StrikeFor(*hero, *fighter, _attackO, _damage, true, side);
    } else if (fighter != nullptr) {
        // With no hero to credit, the reaction is applied directly, and the side has to be written
        // on the fighter first because the call does not carry it.
        fighter->_attackDirection = side;
        fighter->MakeReaction(_attackO, _damage, nullptr, true, false);
    }
    // Reached for any enemy touched, even one without a fighter to strike.
    Hide();
}

// Ends the flight early and cancels the pending timer along with it, so the count cannot run on
// into the next launch.
void ArmouredBullet::Hide() {
    if (_timedHide) {
        StopSequence(_timedHide);
        _timedHide = {};
    }
    gameObject().SetActive(false);
}

} // namespace game
