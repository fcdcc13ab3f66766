/*
 * Runs four web skills by index: a pull to the farthest enemy, web shots, a swing and a spin
 * throw. OnSkillStart stores the index, lists the enemies and picks the target, OnSkillAction sets
 * the motion or shot going, and OnSkillEnd tidies up and lands the blow of the pull or the throw.
 * They must come in that order, because they share _indexSkill, the chosen targets and endPos. One
 * web line and one wrap serve the skills, and OnUpdate keeps them on their moving targets.
 * Box_Skill3 deals the swing's blows from the physics step.
 */
#include "game/skills/web_shooter_skill.h"

#include "engine/anim/animator.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/graphics/line_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/haptics.h"
#include "engine/tween/tween.h"
#include "game/control/enemy_control.h"
#include "game/data/config.h"
#include "game/fighter/fight_stage.h"
#include "game/skills/skill_states.h"

#include <algorithm>

namespace game {

namespace {

constexpr float PulseAmplitude = 0.25f, PulseFrequency = 0, PulseSeconds = 0.035f;
constexpr float WebBreakWait = 1.5f, WebRemoveWait = 0.4f, StandUpWait = 1;
// One and a half turns in one second, so the victim ends up on the opposite side of the pivot from
// where he was taken up.
constexpr float SpinDegrees = 540, SpinSeconds = 1;
// Where the swing's web line is fixed: up and ahead of the hero.
constexpr float SwingUp = 5, SwingAhead = 4;
const engine::Vec3 WrapRotation{0, -90, 0};

engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& object, const engine::Vec3& fallback) {
    const engine::GameObject* found = object.Get();
    return found != nullptr ? found->transform().Position() : fallback;
}

// The point web lines and shots aim at: the enemy's body point, or its root without one.
engine::Vec3 BodyOf(const EnemyControl& enemy) {
    // The fallback lies one unit above the root, so lines do not run to the feet.
    return PositionOf(enemy.bodyPos, enemy.transform().Position() + engine::Vec3(0, 1, 0));
}

CharacterControl* FighterOf(const engine::Ref<EnemyControl>& enemy) {
    EnemyControl* found = enemy.Get();
    return found != nullptr ? found->_characterControl.Get() : nullptr;
}

} // namespace

// Room for a wave's enemies, so choosing targets in a fight allocates nothing.
constexpr size_t TargetRoom = 16;

WebShooterSkill::WebShooterSkill() {
    _listEnemy.reserve(TargetRoom);
}

void WebShooterSkill::Fields(engine::FieldVisitor& visitor) {
    PlayerSkillBase::Fields(visitor);
    visitor.Field("lineWeb", lineWeb);
    visitor.Field("startPos", startPos);
    visitor.Field("endPos", endPos);
    visitor.Field("speed", speed);
    visitor.Field("distance", distance);
    visitor.Field("targetPos", targetPos);
    visitor.Field("webBullet", webBullet);
    visitor.Field("webObject", webObject);
    visitor.Field("leftHand", leftHand);
    visitor.Field("rightHand", rightHand);
    visitor.Field("speedBullet", speedBullet);
    visitor.Field("indexhand", indexhand);
    visitor.Field("box_Skill3", box_Skill3);
    visitor.Field("skill4Point", skill4Point);
    visitor.Field("testForce", testForce);
    if (!visitor.IsReading()) {
        return;
    }
    // There are more records than skills: slots 0 to 3 belong to the skills, and slot 4 is the
    // blow struck when the spin lets go.
    if (_skillInfor.size() < RecordCount) {
        visitor.Reject("_skillInfor", "needs " + std::to_string(RecordCount) +
                                          " records: one per skill and the spin's final throw");
    }
    if (timeCountdown.size() < SkillCount) {
        visitor.Reject("timeCountdown",
                       "needs a cooldown for each of the " + std::to_string(SkillCount) + " skills");
    }
    for (float seconds : timeCountdown) {
        visitor.RequireRange("timeCountdown", seconds, 0.0f, 600.0f);
    }
    // Both speeds are divisors for flight times, so their lower bounds keep those times finite.
    visitor.RequireRange("speed", speed, 0.1f, 100.0f);
    visitor.RequireRange("speedBullet", speedBullet, 0.1f, 200.0f);
}

void WebShooterSkill::GetDataForSkill(FightStage& stage) {
    StoreStage(stage);
    countdownSkill = stage.SkillCooldowns(0);
}

SkillReach WebShooterSkill::ReachOf(int indexSkill) const {
    SkillReach reach;
    const engine::GameObject* box = box_Skill3.Get();
    const Box_Skill3* sweep = box != nullptr ? box->GetComponent<Box_Skill3>() : nullptr;
    // Only the swing has a reach of its own, the far face of its box: an offset of 1.5 with a half
    // extent of 1 gives 2.5 ahead. The other skills return the default reach.
    if (indexSkill == 2 && sweep != nullptr) {
        reach.farthest = sweep->_offset.z + sweep->_halfExtents.z;
        reach.aheadOnly = true;
    }
    return reach;
}

void WebShooterSkill::OnStart() {
    // The skill clips and states are the controller's: a skill it cannot play is a content error.
    const engine::Animator* animator = gameObject().GetComponentInChildren<engine::Animator>();
    if (const engine::AnimatorController* controller =
            animator != nullptr ? animator->GetController() : nullptr) {
        // The fault text starts with a slash, so it joins straight onto the component's name as a
        // path. The error is logged and the setup goes on.
        if (const std::string fault = CheckSkillStates(*controller, _skillInfor, SkillCount);
            !fault.empty()) {
            engine::Log::Error("content error: " + gameObject().SourceTemplate() + ": WebShooterSkill" +
                               fault);
        }
    }
    // The shots and the wrap fly and stick in the world, not along with the hero.
    for (const auto* pool : {&webBullet, &webObject}) {
        for (const engine::Ref<engine::GameObject>& object : *pool) {
            if (engine::GameObject* found = object.Get()) {
                found->transform().SetParent(nullptr);
                found->SetActive(false);
            }
        }
    }
    // The pivot carries one victim at a time: its room for him is made now, not mid-fight.
    if (engine::GameObject* pivot = skill4Point.Get();
        pivot != nullptr && !webObject.empty() && webObject[0]) {
        webObject[0]->transform().SetParent(&pivot->transform());
        webObject[0]->transform().SetParent(nullptr);
    }
    // One flight for each pooled shot under the same index; FireShot and ShotArrived rely on the
    // two lists matching.
    _flights.assign(webBullet.size(), ShotFlight{});
    ShowLine(false);
    if (engine::GameObject* box = box_Skill3.Get()) {
        box->SetActive(false);
    }
    if (lineWeb) {
        lineWeb->SetPositionCount(2);
    }
}

void WebShooterSkill::OnUpdate() {
    // Done before the early return, since the wrap can outlast the web line.
    FollowWrapHost();
    if (!lineWeb || !lineWeb->gameObject().ActiveInHierarchy()) {
        return;
    }
    // The pull and the throw follow their enemy each frame. If he is gone, the line keeps its last
    // end point, and the swing's fixed point is never replaced here.
    if (_indexSkill == 0 && enemyTarget) {
        endPos = BodyOf(*enemyTarget);
    } else if (_indexSkill == 3 && skill4Enemy) {
        endPos = BodyOf(*skill4Enemy);
    } else if (_indexSkill == 1) {
        return;
    }
    DrawLine();
}

void WebShooterSkill::OnSkillStart(int indexSkill) {
    // Stored before the enemies are listed, because GetListEnemy chooses its attack record by this
    // member.
    _indexSkill = indexSkill;
    GetListEnemy(indexSkill);
    // Cleared before a target is picked, so a skill that finds nobody leaves none from the
    // previous skill for the action and end steps to strike.
    enemyTarget = nullptr;
    skill4Enemy = nullptr;
    switch (indexSkill) {
    case 0:
        OnSkill1StartDetail();
        break;
    case 1:
        OnSkill2StartDetail();
        break;
    case 2:
        OnSkill3StartDetail();
        break;
    case 3:
        OnSkill4StartDetail();
        break;
    default:
        break;
    }
}

void WebShooterSkill::OnSkillAction() {
    engine::Haptics::Current().Vibrate(PulseAmplitude, PulseFrequency, PulseSeconds);
    switch (_indexSkill) {
    case 0:
        OnSkill1ActionDetail();
        break;
    case 1:
        OnSkill2ActionDetail();
        break;
    case 2:
        OnSkill3ActionDetail();
        break;
    case 3:
        OnSkill4ActionDetail();
        break;
    default:
        break;
    }
}

// Index 1 has no step here because its shots strike when they arrive.
void WebShooterSkill::OnSkillEnd() {
    switch (_indexSkill) {
    case 0:
        OnSkill1EndDetail();
        if (EnemyControl* target = enemyTarget.Get()) {
            Strike(*target, 0, PunchMultiplierPull, false);
        }
        break;
    case 2:
        OnSkill3EndDetail();
        break;
    case 3:
        OnSkill4EndDetail();
        break;
    default:
        break;
    }
}

// --- Index 0: the web pull strike ----------------------------------------------------------------------

void WebShooterSkill::OnSkill1StartDetail() {
    CharacterControl* hero = Hero();
    // Leaving before CommonStart means that neither the animation nor the cooldown starts when
    // there is nobody to pull to.
    if (_listEnemy.empty() || hero == nullptr) {
        return;
    }
    const engine::Vec3 from = hero->transform().Position();
    distance = 0;
    for (const engine::Ref<EnemyControl>& enemy : _listEnemy) {
        const float d = glm::length(enemy->transform().Position() - from);
        // Keeps the farthest enemy, and the first of equals: distances 2, 5 and 5 choose the
        // second entry. An enemy at distance 0 never passes this test, hence the fallback below.
        if (d > distance) {
            distance = d;
            enemyTarget = enemy;
        }
    }
    EnemyControl* target = enemyTarget.Get();
    if (target == nullptr) {
        target = _listEnemy.front().Get(); // every listed enemy stands on the hero's spot
        enemyTarget = target;
    }
    if (CharacterControl* fighter = target->_characterControl.Get()) {
        fighter->ToIDLE();
    }
    const engine::Vec3 at = target->transform().Position();
    const float d = from.z - at.z;
    if (d > 0) {
        // The hero stops PullStop short of the enemy, on his own side. If PullStop were 1.5, a
        // hero at z 6 and an enemy at z 2 would give a stop at z 3.5; already closer than that, he
        // stays where he is.
        targetPos = d >= PullStop ? at + engine::Vec3(0, 0, PullStop) : from;
    } else {
        targetPos = d <= -PullStop ? at + engine::Vec3(0, 0, -PullStop) : from;
    }
    TurnTo(at, 0);
    // The rare knock-down is decided now, before the pull.
    SlotAttack(0)._knockDown = engine::Random::Global().Range(0, 100) < 1;
    CommonStart(0);
    ShowLine(true);
    endPos = BodyOf(*target);
    DrawLine();
}

void WebShooterSkill::OnSkill1ActionDetail() {
    CharacterControl* hero = Hero();
    EnemyControl* target = enemyTarget.Get();
    KA_FAIL_NULL_MSG(hero, "the web shooter lost its hero");
    const float d = target != nullptr ? hero->transform().Position().z - target->transform().Position().z : 0;
    // The gap is measured again because the enemy may have moved since the start. A missing target
    // counts as a gap of 0 and goes straight to the hit animation.
    if (d >= PullStop || d <= -PullStop) {
        // The time follows from the distance, so the hero moves at the same speed however far he
        // goes: 8 units at speed 20 take 0.4 seconds.
        const float seconds = glm::length(targetPos - hero->transform().Position()) / speed;
        engine::Tweens::Start(&hero->gameObject(), seconds, [this](float k, bool first) {
            if (CharacterControl* pulled = Hero()) {
                // The start point is taken on the tween's first step, so the motion begins from
                // where the hero is then.
                if (first) {
                    _pullFrom = pulled->transform().Position();
                }
                pulled->transform().SetPosition(_pullFrom + (targetPos - _pullFrom) * k);
            }
        }).OnComplete([this] {
            // The hit animation waits for the arrival, so he does not punch in mid-flight.
            if (CharacterControl* pulled = Hero()) {
                pulled->SetAnimTrigger("Is_Skill_Hit");
            }
        });
    } else {
        hero->SetAnimTrigger("Is_Skill_Hit");
    }
}

void WebShooterSkill::OnSkill1EndDetail() {
    ShowLine(false);
}

// --- Index 1: web shots ---------------------------------------------------------------------------------

EnemyControl* WebShooterSkill::TargetAhead() const {
    // Takes the first enemy in list order on the side the hero faces, not the nearest. Facing -1
    // from z 5 with enemies at z 7, 3 and 4, it picks the one at 3. With nobody on that side it
    // returns the first listed, and the caller turns the hero to him.
    const CharacterControl* hero = Hero();
    if (_listEnemy.empty() || hero == nullptr) {
        return nullptr;
    }
    const float z = hero->transform().Position().z;
    for (const engine::Ref<EnemyControl>& enemy : _listEnemy) {
        const float ez = enemy->transform().Position().z;
        if (hero->_direction == -1 ? ez < z : ez > z) {
            return enemy.Get();
        }
    }
    return _listEnemy.front().Get();
}

void WebShooterSkill::OnSkill2StartDetail() {
    EnemyControl* target = TargetAhead();
    if (target == nullptr) {
        return;
    }
    enemyTarget = target;
    TurnTo(target->transform().Position(), 1);
    SlotAttack(1)._knockDown = false;
    if (CharacterControl* fighter = target->_characterControl.Get()) {
        fighter->ToIDLE();
    }
    CommonStart(1);
    // Marks the next shot as the first of this use, the one that carries the blow.
    indexhand = 0;
}

void WebShooterSkill::OnSkill2ActionDetail() {
    EnemyControl* target = enemyTarget.Get();
    if (target == nullptr) {
        return;
    }
    // A hidden shot is a free one. When all are in flight, this action fires nothing.
    for (size_t i = 0; i < webBullet.size() && i < _flights.size(); ++i) {
        if (webBullet[i] && !webBullet[i]->ActiveSelf()) {
            FireShot(i, *target);
            return;
        }
    }
}

void WebShooterSkill::FireShot(size_t index, EnemyControl& target) {
    engine::GameObject& shot = *webBullet[index];
    ShotFlight& flight = _flights[index];
    // Only the first shot strikes on arrival and leaves from the left hand. Those after it leave
    // from the right and are for show.
    flight.first = indexhand == 0;
    flight.target = &target;
    // The aim is fixed at launch, so a shot does not bend after an enemy who moves.
    flight.to = BodyOf(target);
    indexhand = 1;
    shot.SetActive(true);
    shot.transform().SetPosition(PositionOf(flight.first ? leftHand : rightHand, transform().Position()));
    shot.transform().LookAt(flight.first ? flight.to : target.transform().Position());
    // Read after the shot is put at the hand, otherwise the flight would start from where it last
    // ended.
    flight.from = shot.transform().Position();
    const float seconds = glm::length(flight.to - flight.from) / speedBullet;
    // Captures the index, not the references above, so each step looks the shot and its flight up
    // again.
    engine::Tweens::Start(&shot, seconds, [this, index](float k, bool first) {
        (void)first;
        const ShotFlight& f = _flights[index];
        webBullet[index]->transform().SetPosition(f.from + (f.to - f.from) * k);
    }).OnComplete([this, index] { ShotArrived(index); });
}

void WebShooterSkill::ShotArrived(size_t index) {
    if (engine::GameObject* arrived = webBullet[index].Get()) {
        // Hiding the shot returns it to the pool for FireShot.
        arrived->SetActive(false);
    }
    ShotFlight& flight = _flights[index];
    EnemyControl* enemy = flight.target.Get();
    flight.target = nullptr;
    if (!flight.first || enemy == nullptr) {
        return;
    }
    // The multiplier of 0 makes the damage 0; the shot is there for the reaction it causes.
    Strike(*enemy, 1, 0, false);
    const CharacterControl* fighter = enemy->_characterControl.Get();
    // Read straight after the strike, so an enemy whom the blow did not put into HIT is not
    // wrapped.
    if (fighter != nullptr && fighter->_state == AnimStates::HIT) {
        Wrap(*enemy);
        StartSequence(WaitToBreakWeb(enemy));
    }
}

engine::Sequence WebShooterSkill::WaitToBreakWeb(engine::Ref<EnemyControl> obj) {
    co_await engine::WaitForSeconds{WebBreakWait};
    // The fighter is looked up again after the wait and may be gone or in another state. The
    // breaking-free animation plays only if he is still in HIT, but the wrap comes off 0.4 seconds
    // later either way.
    if (CharacterControl* fighter = FighterOf(obj);
        fighter != nullptr && fighter->_state == AnimStates::HIT) {
        fighter->SetAnimTrigger("Reaction_Skill");
        fighter->SetAnimFloat("Skill_Index", 1);
    }
    co_await engine::WaitForSeconds{WebRemoveWait};
    Unwrap();
}

// --- Index 2: the web swing -----------------------------------------------------------------------------

void WebShooterSkill::OnSkill3StartDetail() {
    const CharacterControl* hero = Hero();
    const int facing = hero != nullptr ? hero->_direction : 1;
    // The swing needs no enemy. Its anchor is fixed once in world space: a hero at z 10 facing -1
    // gets a point at z 6, five units up. The line itself appears at the action.
    endPos = transform().Position() + engine::Vec3(0, SwingUp, facing == 1 ? SwingAhead : -SwingAhead);
    CommonStart(2);
}

void WebShooterSkill::OnSkill3ActionDetail() {
    ShowLine(true);
    DrawLine();
    if (engine::GameObject* box = box_Skill3.Get()) {
        // The box strikes from its own FixedUpdate, so the blows last from here until the skill
        // ends.
        box->SetActive(true);
    }
}

void WebShooterSkill::OnSkill3EndDetail() {
    ShowLine(false);
    if (engine::GameObject* box = box_Skill3.Get()) {
        box->SetActive(false);
    }
}

// --- Index 3: the web spin throw ------------------------------------------------------------------------

void WebShooterSkill::OnSkill4StartDetail() {
    EnemyControl* victim = TargetAhead();
    if (victim == nullptr) {
        return;
    }
    skill4Enemy = victim;
    TurnTo(victim->transform().Position(), 3);
    CharacterControl* fighter = victim->_characterControl.Get();
    if (fighter != nullptr) {
        fighter->ToIDLE();
    }
    CommonStart(3);
    indexhand = 0;
    ShowLine(true);
    // Set before drawing, since DrawLine runs the line to whatever endPos holds.
    endPos = BodyOf(*victim);
    DrawLine();
    const AttackO& attack = SlotAttack(3);
    // The first custom reaction, when the record has one, is the victim's pose while he is held.
    if (fighter != nullptr && !attack._customReactions.empty()) {
        fighter->SetAnimationState("Reaction", attack._customReactions[0]);
    }
    Wrap(*victim);
}

void WebShooterSkill::OnSkill4ActionDetail() {
    EnemyControl* victim = skill4Enemy.Get();
    engine::GameObject* pivot = skill4Point.Get();
    if (victim == nullptr || pivot == nullptr) {
        return;
    }
    if (CharacterControl* fighter = victim->_characterControl.Get()) {
        // Physics and the fighter's own updates are switched off before he is parented, so they do
        // not pull against the pivot during the spin.
        fighter->SetEnabled(false);
        // Carried round by the pivot, not by the physics.
        if (engine::Rigidbody* body = fighter->_myRigidbody.Get()) {
            body->SetIsKinematic(true);
        }
    }
    victim->transform().SetParent(&pivot->transform());
    // Each step turns from this stored rotation, not from the last frame's, so rounding does not
    // build up. Halfway through, the pivot stands 270 degrees from it.
    _spinFrom = pivot->transform().LocalRotation();
    engine::Tweens::Start(pivot, SpinSeconds, [this](float k, bool first) {
        (void)first;
        if (engine::GameObject* spun = skill4Point.Get()) {
            spun->transform().SetLocalRotation(_spinFrom *
                                               engine::QuatFromEuler(engine::Vec3(0, SpinDegrees * k, 0)));
        }
    });
}

void WebShooterSkill::OnSkill4EndDetail() {
    // Line and wrap are cleared before the victim is checked, so they go away even if he vanished
    // during the spin.
    ShowLine(false);
    Unwrap();
    EnemyControl* victim = skill4Enemy.Get();
    CharacterControl* hero = Hero();
    if (victim == nullptr || hero == nullptr) {
        return;
    }
    // Detached first, so the blow and the push act on him in world space and the pivot no longer
    // carries him.
    victim->transform().SetParent(nullptr);
    Strike(*victim, 4, PunchMultiplierThrow, true);
    if (CharacterControl* fighter = victim->_characterControl.Get()) {
        if (engine::Rigidbody* body = fighter->_myRigidbody.Get()) {
            // Must come before the push, because a kinematic body does not respond to forces.
            // Zeroing the velocity makes the throw depend on the push alone.
            body->SetIsKinematic(false);
            body->SetVelocity(engine::Vec3(0));
            // The push's z is mirrored by the hero's facing: 300 becomes -300 when he faces -1, so
            // the victim flies ahead of him.
            const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
            body->AddForce(
                engine::Vec3(testForce.x, testForce.y, testForce.z * static_cast<float>(hero->_direction)) *
                    scale,
                engine::ForceMode::Force);
        }
    }
    _standingUp = victim;
    StartSequence(waitToStandUp());
}

engine::Sequence WebShooterSkill::waitToStandUp() {
    // Copied before the wait, so a later throw that overwrites _standingUp does not change whom
    // this sequence wakes. The fighter was switched off at the start of the spin and stays so
    // until now.
    const engine::Ref<EnemyControl> victim = _standingUp;
    co_await engine::WaitForSeconds{StandUpWait};
    if (CharacterControl* fighter = FighterOf(victim)) {
        fighter->SetEnabled(true);
    }
}

// --- Shared pieces --------------------------------------------------------------------------------------

void WebShooterSkill::Strike(EnemyControl& target, int slot, float multiplier, bool cantEskiv) {
    CharacterControl* fighter = target._characterControl.Get();
    CharacterControl* hero = Hero();
    // The damage is a multiple of the hero's punch: 1.5 with a punch of 10 deals 15. If either
    // fighter is gone, no blow is struck.
    if (fighter != nullptr && hero != nullptr) {
        StrikeFor(*hero, *fighter, SlotAttack(slot), multiplier * hero->_punchDamage, cantEskiv);
    }
}

void WebShooterSkill::ShowLine(bool shown) {
    if (lineWeb) {
        lineWeb->gameObject().SetActive(shown);
    }
}

void WebShooterSkill::DrawLine() {
    if (!lineWeb) {
        return;
    }
    lineWeb->SetPositionCount(2);
    // Without a start object the line leaves from 1.3 units above the hero's root.
    lineWeb->SetPosition(0, PositionOf(startPos, transform().Position() + engine::Vec3(0, 1.3f, 0)));
    lineWeb->SetPosition(1, endPos);
}

void WebShooterSkill::Wrap(EnemyControl& enemy) {
    engine::GameObject* wrap = webObject.empty() ? nullptr : webObject[0].Get();
    KA_FAIL_NULL_MSG(wrap, "the web shooter needs its wrap object");
    // The host and the active wrap must both be set before FollowWrapHost, which skips a hidden
    // wrap and removes one without a host. There is one wrap, so wrapping a second enemy takes it
    // from the first.
    _wrapHost = &enemy;
    wrap->SetActive(true);
    wrap->transform().SetRotation(engine::QuatFromEuler(WrapRotation));
    FollowWrapHost();
}

void WebShooterSkill::FollowWrapHost() {
    engine::GameObject* wrap = webObject.empty() ? nullptr : webObject[0].Get();
    if (wrap == nullptr || !wrap->ActiveSelf()) {
        return;
    }
    if (const EnemyControl* host = _wrapHost.Get()) {
        wrap->transform().SetPosition(BodyOf(*host));
    } else {
        Unwrap(); // its enemy is gone; the wrap stays in the pool
    }
}

// Can be called with nothing wrapped; it then just leaves the wrap hidden.
void WebShooterSkill::Unwrap() {
    _wrapHost = nullptr;
    if (engine::GameObject* wrap = webObject.empty() ? nullptr : webObject[0].Get()) {
        wrap->SetActive(false);
    }
}

// --- Box_Skill3 -------------------------------------------------------------------------------------------

Box_Skill3::Box_Skill3() {
    _inside.reserve(TargetRoom);
    _found.reserve(TargetRoom);
}

void Box_Skill3::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("AttackInfor", AttackInfor);
    visitor.Field("_playerCharacterControl", _playerCharacterControl);
    visitor.Field("_halfExtents", _halfExtents);
    visitor.Field("_offset", _offset);
}

void Box_Skill3::OnDisable() {
    // Forgets who was inside, so the next swing can strike the same enemies again.
    _inside.clear();
}

void Box_Skill3::FixedUpdate() {
    const CharacterControl* hero = _playerCharacterControl.Get();
    if (hero == nullptr) {
        return;
    }
    static const uint32_t enemies = engine::Layers::GetMask({"Enemy"});
    // The offset is mirrored by the facing, so the box stays ahead of the hero: an offset of 1.5
    // in z lies at -1.5 when he faces -1.
    const engine::Vec3 centre =
        hero->transform().Position() +
        engine::Vec3(_offset.x, _offset.y, _offset.z * static_cast<float>(hero->_direction));
    engine::Physics::OverlapBox(centre, _halfExtents, enemies, _found);
    // Who left the box may come in again and be struck again.
    std::erase_if(_inside, [this](const engine::Ref<engine::Collider>& ref) {
        return std::find(_found.begin(), _found.end(), ref.Get()) == _found.end();
    });
    for (engine::Collider* collider : _found) {
        // An enemy is struck on entering, not on each physics step he spends inside. Colliders
        // that lack the tag are not remembered.
        const bool known = std::any_of(_inside.begin(), _inside.end(),
                                       [collider](const auto& ref) { return ref.Get() == collider; });
        if (!known && collider->gameObject().Tag() == "Enemy") {
            _inside.emplace_back(collider);
            OnEnemyEnter(*collider);
        }
    }
}

void Box_Skill3::OnEnemyEnter(engine::Collider& collider) {
    // Looked for on the collider's own object; a collider without a fighter there is remembered as
    // inside but takes no blow.
    CharacterControl* fighter = collider.gameObject().GetComponent<CharacterControl>();
    const CharacterControl* hero = _playerCharacterControl.Get();
    if (fighter == nullptr || hero == nullptr) {
        return;
    }
    AttackInfor._attackDirection = hero->_direction == 1 ? AttackDirection::Right : AttackDirection::Left;
    // The victim is driven the way the hero faces, whichever side of him he stands on.
    fighter->_attackDirection = hero->_direction;
    fighter->MakeReaction(AttackInfor, WebShooterSkill::PunchMultiplierSwing * hero->_punchDamage, nullptr,
                          false, false);
}

// --- LineRendererSmoother ---------------------------------------------------------------------------------

void LineRendererSmoother::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("Line", Line);
    visitor.Field("InitialState", InitialState);
    visitor.Field("SmoothingLength", SmoothingLength);
    visitor.Field("SmoothingSections", SmoothingSections);
}

} // namespace game
