#pragma once

#include "engine/anim/animation_event_receiver.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace game {

class CharacterControl;
class PlayerSkillBase;

// Receives the animation clips' events on the animated model and relays them into the fighter on the
// parent object (and into the hero's skill component, where there is one).
class AnimationEvents : public engine::Behaviour, public engine::AnimationEventReceiver {
    KA_COMPONENT(AnimationEvents)
public:
    AnimationEvents();
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;

    void PlaySFX(const std::string& name);
    void PlaySFXPrefix(const std::string& name);
    // Kept for clips that name it; a push comes from the fighter's own code, not from a clip.
    void AddForce() {}
    void AttackLock();
    void ToIdle();
    void Check4Hit();
    void PickWeapon();
    void ThrowWeapon();
    void GrabHit();
    void Lifting();
    void Lifted();
    void LiftThrowed();
    void GrabReaction();
    void FireGun();
    void Drop();
    void Player_Skill_Start() {}
    void Player_Skill_Action();
    void Player_Skill_End();
    // Restart the effect at this model's position raised by `hitPosition`.
    void ShowHitEffect(float hitPosition);
    void ShowDefendEffect(float hitPosition);
    void ShowDustEffectLand();
    void ShowDustEffectJump();

    engine::Ref<CharacterControl> _characterControl;
    engine::Ref<PlayerSkillBase> _playerSkillBase;

private:
    // The short constant vibration of a shot or a blow.
    static constexpr float BuzzAmplitude = 0.25f;
    static constexpr float BuzzFrequency = 0;
    static constexpr float BuzzSeconds = 0.035f;
    static void Buzz();

    void RestartEffect(const engine::Ref<engine::GameObject>& effect, float height);
};

} // namespace game
