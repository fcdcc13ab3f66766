#pragma once

#include "engine/core/object.h"
#include "game/fighter/player_skill_base.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// The brute's two area blows (hero 4): 20 smashes the ground and strikes every enemy on screen on the
// side he faces, 21 stamps a shock wave that strikes every enemy on screen within `distanceDamage`
// along the level on both sides. Neither needs a target to start: the targets are gathered when the
// blow lands, afresh at every action frame of the clip. Slot 0's attack is the one every reaction of
// both skills receives; slot 1's record only decides who may be struck by 21.
class BruteSkill : public PlayerSkillBase {
    KA_COMPONENT(BruteSkill)
public:
    static constexpr size_t SkillCount = 2;
    static constexpr float PunchMultiplier = 1.5f;

    // Refuses fewer records or cooldowns than skills, a negative reach and a skill without its effect
    // or the point the effect is put at.
    void Fields(engine::FieldVisitor& visitor) override;

    void GetDataForSkill(FightStage& stage) override;
    // The ground strike reaches the side he faces, the shock wave `distanceDamage` either way.
    SkillReach ReachOf(int indexSkill) const override;
    // The shock wave's front is laid out to the reach, so the player sees who it can strike.
    void OnStart() override;
    void OnSkillStart(int indexSkill) override;
    void OnSkillAction() override;

    void OnSkill1StartDetail();
    void OnSkill1ActionDetail();
    void OnSkill2StartDetail();
    void OnSkill2ActionDetail();

    engine::Ref<engine::ParticleSystem> skill1_Fx;
    engine::Ref<engine::GameObject> skill1_position;
    engine::Ref<engine::ParticleSystem> skill2_Fx;
    engine::Ref<engine::GameObject> skill2_position;
    float distanceDamage = 4;

private:
    // Slot 0's blow on `enemy`, from the side it stands on (+1: at or beyond the hero's z).
    void Strike(EnemyControl& enemy, int side);
    void Shake(float scale) const;
};

} // namespace game
