#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/fighter/player_skill_base.h"

#include <vector>

namespace engine {
class Collider;
class LineRenderer;
} // namespace engine

namespace game {

// The web shooter's four skills (hero 0): 0 pulls him along a web line to the farthest enemy for a
// strike, 1 fires web shots that stun one enemy, 2 swings on a web line through everyone in front,
// 3 wraps one enemy, whirls him round and throws him. The per-skill steps count from 1
// (OnSkill1… serves index 0). Web shots and the wrap come from fixed objects; nothing is created or
// destroyed while a skill runs.
class WebShooterSkill : public PlayerSkillBase {
    KA_COMPONENT(WebShooterSkill)
public:
    // Records: slots 0..3 and slot 4, the final throw of index 3.
    static constexpr size_t RecordCount = 5;
    static constexpr size_t SkillCount = 4;
    static constexpr float PullStop = 1.5f;
    static constexpr float PunchMultiplierPull = 3, PunchMultiplierSwing = 2, PunchMultiplierThrow = 4;

    // Refuses fewer records than slots and cooldowns that are missing or negative.
    WebShooterSkill();
    void Fields(engine::FieldVisitor& visitor) override;

    void GetDataForSkill(FightStage& stage) override;
    // The swing strikes only what its box sweeps ahead of him; the others reach anyone on screen.
    SkillReach ReachOf(int indexSkill) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnSkillStart(int indexSkill) override;
    void OnSkillAction() override;
    void OnSkillEnd() override;

    void OnSkill1StartDetail();
    void OnSkill1ActionDetail();
    void OnSkill1EndDetail();
    void OnSkill2StartDetail();
    void OnSkill2ActionDetail();
    void OnSkill3StartDetail();
    void OnSkill3ActionDetail();
    void OnSkill3EndDetail();
    void OnSkill4StartDetail();
    void OnSkill4ActionDetail();
    void OnSkill4EndDetail();
    engine::Sequence WaitToBreakWeb(engine::Ref<EnemyControl> obj);
    engine::Sequence waitToStandUp();

    engine::Ref<EnemyControl> enemyTarget;
    engine::Ref<engine::LineRenderer> lineWeb;
    engine::Ref<engine::GameObject> startPos;
    engine::Vec3 endPos{0, 0, 0};
    float speed = 12;
    float distance = 0;
    engine::Vec3 targetPos{0, 0, 0};
    std::vector<engine::Ref<engine::GameObject>> webBullet;
    std::vector<engine::Ref<engine::GameObject>> webObject;
    engine::Ref<engine::GameObject> leftHand, rightHand;
    float speedBullet = 14;
    int indexhand = 0;
    engine::Ref<engine::GameObject> box_Skill3;
    engine::Ref<engine::GameObject> skill4Point;
    engine::Vec3 testForce{0, 0.6f, 0.6f};
    engine::Ref<EnemyControl> skill4Enemy;

private:
    // The index 1 and 3 choice: the first listed enemy on the side the hero faces, else the first.
    EnemyControl* TargetAhead() const;
    void ShowLine(bool shown);
    void DrawLine();
    // Sticks the wrap onto `enemy`'s body point; it then follows him there each frame (it stays one of
    // the hero's objects, so an enemy that goes takes nothing of the pool with him).
    void Wrap(EnemyControl& enemy);
    void FollowWrapHost();
    void Unwrap();
    void FireShot(size_t shot, EnemyControl& target);
    void ShotArrived(size_t shot);
    void Strike(EnemyControl& target, int slot, float multiplier, bool cantEskiv);
    CharacterControl* Hero() const { return _playerCharacterControl.Get(); }

    // What each web shot of the pool is doing; the tweens carry only the shot's number, so starting
    // one allocates nothing.
    struct ShotFlight {
        engine::Vec3 from{0, 0, 0}, to{0, 0, 0};
        engine::Ref<EnemyControl> target;
        bool first = false;
    };
    std::vector<ShotFlight> _flights;
    engine::Vec3 _pullFrom{0, 0, 0};
    engine::Quat _spinFrom = engine::QuatIdentity;
    engine::Ref<EnemyControl> _wrapHost;
    engine::Ref<EnemyControl> _standingUp; // the thrown victim waitToStandUp gives back his fighter
};

// The hit box of the web swing: every enemy that comes into it while it is shown is struck once per
// entry. It asks the physics what lies inside each step rather than waiting for trigger contacts, and
// stands ahead of the hero on the side he faces (the hero's root never turns).
class Box_Skill3 : public engine::Behaviour {
    KA_COMPONENT(Box_Skill3)
public:
    Box_Skill3();
    void Fields(engine::FieldVisitor& visitor) override;
    void OnDisable() override;
    void FixedUpdate() override;
    // An enemy's collider came into the box.
    void OnEnemyEnter(engine::Collider& collider);

    AttackO AttackInfor;
    engine::Ref<CharacterControl> _playerCharacterControl;
    // Half the box's size, and where its centre lies from the hero's feet, ahead along his facing.
    engine::Vec3 _halfExtents{1.2f, 1.2f, 1.6f};
    engine::Vec3 _offset{0, 1, 1.4f};

private:
    std::vector<engine::Ref<engine::Collider>> _inside;
    std::vector<engine::Collider*> _found;
};

// Settings for smoothing the web line in tools; nothing reads them while playing.
class LineRendererSmoother : public engine::Behaviour {
    KA_COMPONENT(LineRendererSmoother)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    engine::Ref<engine::LineRenderer> Line;
    std::vector<engine::Vec3> InitialState = std::vector<engine::Vec3>(1);
    float SmoothingLength = 2;
    int SmoothingSections = 10;
};

} // namespace game
