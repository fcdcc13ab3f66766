#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/fighter/player_skill_base.h"

namespace engine {
class AnimationClip;
}

namespace game {

class ArmouredBullet;

// The armoured hero's two ranged skills (hero 1), both aimed at the nearest enemy on screen: 10 fires
// the slug from his hand (carried by `ArmouredBullet`), 11 burns a beam into the target that strikes
// again at every action frame of its clip and goes out at the clip's end.
class ArmouredSkill : public PlayerSkillBase {
    KA_COMPONENT(ArmouredSkill)
public:
    static constexpr size_t SkillCount = 2;
    static constexpr float BeamMultiplier = 2.5f;
    // The beam aims this far above the target's feet.
    static constexpr float BeamAimHeight = 1.25f;
    // The nearest-enemy search starts from this distance; nobody farther is aimed at.
    static constexpr float SearchStart = 100;

    // Refuses fewer records or cooldowns than skills, a skill without its projectile or beam, and a
    // beam clip without an action frame.
    void Fields(engine::FieldVisitor& visitor) override;

    void GetDataForSkill(FightStage& stage) override;
    void OnUpdate() override;
    void OnSkillStart(int indexSkill) override;
    void OnSkillAction() override;
    void OnSkillEnd() override;

    void OnSkill1StartDetail();
    void OnSkill1ActionDetail();
    void OnSkill2StartDetail();
    void OnSkill2ActionDetail();
    void OnSkill2EndDetail();

    engine::Ref<EnemyControl> enemyTarget;
    engine::Ref<ArmouredBullet> ironBullet;
    engine::Ref<engine::GameObject> handPosition;
    float distance = 0;
    engine::Ref<engine::GameObject> laserEffect;
    // The clip the beam plays, checked as it loads for the action frames that make it strike.
    engine::AnimationClip* beamClip = nullptr;

private:
    // The common start of both skills, aimed at the nearest listed enemy; false when nobody is aimed at.
    bool AimAtNearest(int slot);
    void ShowBeam(bool shown);
};

// The armoured hero's slug. Launched from his hand, it flies straight along the line from the hero to
// his target as it was at launch (it does not follow the target), passes through scenery, crates and
// anything else, and stops at the first enemy it touches, striking him. Unless it hits, it hides
// itself `lifeTime` seconds after its launch; each launch restarts that count.
class ArmouredBullet : public engine::Behaviour {
    KA_COMPONENT(ArmouredBullet)
public:
    // Refuses a negative or zero speed and a negative life.
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;
    void OnTriggerEnter(const engine::Collision& collision) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Launches from `originalTransform` towards where `targetEnemy` stands now; with no target it
    // flies the way the hero faces.
    void InitBullet(engine::GameObject& originalTransform, engine::GameObject* targetEnemy,
                    const AttackO& attackO, float damageBullet);
    // The timed hide: `lifeTime` seconds of scaled time, then hidden.
    engine::Sequence DeactiveMe();

    engine::Ref<engine::GameObject> playerControl;
    float speed = 18;
    engine::Vec3 direction{0, 0, 1};
    float lifeTime = 1.5f;
    AttackO _attackO;
    float _damage = 0;

private:
    void Touch(engine::GameObject& other);
    void Hide();

    engine::SequenceHandle _timedHide;
};

} // namespace game
