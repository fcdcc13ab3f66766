/*
 * Turns named animation events into calls on the fighter that owns the model. The constructor
 * binds the event names to methods, and Awake looks up the two targets, the fighter and its skill
 * component, on the parent object. Handlers fetch their target through its reference at the moment
 * of the event, so a missing target skips that call and nothing else. Effect events move and
 * restart an object held by the fighter, while shots and blows also vibrate the device.
 */
#include "game/fighter/animation_events.h"

#include "engine/core/fail.h"
#include "engine/platform/haptics.h"

#include "engine/core/game_object.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fight_stage.h"
#include "game/fighter/player_skill_base.h"

namespace game {

namespace {
constexpr float GunSlowMotionSeconds = 0.2f;
}

// The strings are the contract with the clips: an event finds its method by this text, so renaming
// a method is harmless but changing a string cuts off the clips that use it. The form of
// registration follows the argument the event carries: a string, a float or none. The lambdas
// capture `this`, so they are valid only as long as this object stays where it is.
AnimationEvents::AnimationEvents() {
    RegisterAnimationEventString("PlaySFX", [this](const std::string& name) { PlaySFX(name); });
    RegisterAnimationEventString("PlaySFXPrefix", [this](const std::string& name) { PlaySFXPrefix(name); });
    RegisterAnimationEvent("AddForce", [this] { AddForce(); });
    RegisterAnimationEvent("AttackLock", [this] { AttackLock(); });
    RegisterAnimationEvent("ToIdle", [this] { ToIdle(); });
    RegisterAnimationEvent("Check4Hit", [this] { Check4Hit(); });
    RegisterAnimationEvent("PickWeapon", [this] { PickWeapon(); });
    RegisterAnimationEvent("ThrowWeapon", [this] { ThrowWeapon(); });
    RegisterAnimationEvent("GrabHit", [this] { GrabHit(); });
    RegisterAnimationEvent("Lifting", [this] { Lifting(); });
    RegisterAnimationEvent("Lifted", [this] { Lifted(); });
    RegisterAnimationEvent("LiftThrowed", [this] { LiftThrowed(); });
    RegisterAnimationEvent("GrabReaction", [this] { GrabReaction(); });
    RegisterAnimationEvent("FireGun", [this] { FireGun(); });
    RegisterAnimationEvent("Drop", [this] { Drop(); });
    // Bound to an empty method, so the event is accepted and has no effect.
    RegisterAnimationEvent("Player_Skill_Start", [this] { Player_Skill_Start(); });
    RegisterAnimationEvent("Player_Skill_Action", [this] { Player_Skill_Action(); });
    RegisterAnimationEvent("Player_Skill_End", [this] { Player_Skill_End(); });
    RegisterAnimationEventFloat("ShowHitEffect", [this](float height) { ShowHitEffect(height); });
    RegisterAnimationEventFloat("ShowDefendEffect", [this](float height) { ShowDefendEffect(height); });
    RegisterAnimationEvent("ShowDustEffectLand", [this] { ShowDustEffectLand(); });
    RegisterAnimationEvent("ShowDustEffectJump", [this] { ShowDustEffectJump(); });
}

void AnimationEvents::Fields(engine::FieldVisitor& visitor) {
    // Awake assigns both references again from the parent object.
    visitor.Field("_characterControl", _characterControl);
    visitor.Field("_playerSkillBase", _playerSkillBase);
}

void AnimationEvents::Awake() {
    // The parent is dereferenced just below, so a model placed at the scene root must fail here
    // with a clear message.
    engine::Transform* parent = transform().Parent();
    KA_FAIL_NULL_MSG(parent, "AnimationEvents belongs on a fighter's model, a child of the fighter");
    // Either lookup may find nothing; a fighter without a skill component simply ignores the skill
    // events.
    _characterControl = parent->gameObject().GetComponent<CharacterControl>();
    _playerSkillBase = parent->gameObject().GetComponent<PlayerSkillBase>();
}

void AnimationEvents::PlaySFX(const std::string& name) {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->PlaySFX(name);
    }
}

void AnimationEvents::PlaySFXPrefix(const std::string& name) {
    if (CharacterControl* fighter = _characterControl.Get()) {
        // Takes the fighter's gendered route instead of the plain one; Drop uses both, "Land"
        // through here and "Drop" through PlaySFX.
        fighter->PlayGenderedSFX(name);
    }
}

void AnimationEvents::AttackLock() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->AttackLock();
    }
}

void AnimationEvents::ToIdle() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->ToIDLE();
    }
}

// The clip sets the moment of this call, so the timing of a hit test is changed by moving the
// event in the clip, not here.
void AnimationEvents::Check4Hit() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->Check4Hit();
    }
}

void AnimationEvents::PickWeapon() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->WeaponPicked();
    }
}

void AnimationEvents::ThrowWeapon() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->WeaponThrowed();
    }
}

void AnimationEvents::Lifting() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->Lifting();
    }
}

void AnimationEvents::Lifted() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->Lifted();
    }
}

void AnimationEvents::LiftThrowed() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->LiftThrowed();
    }
}

void AnimationEvents::GrabHit() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->GrabHit();
    }
}

void AnimationEvents::GrabReaction() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->GrabReaction();
    }
}

// Needs no fighter, which is why callers run it outside their null checks.
void AnimationEvents::Buzz() {
    engine::Haptics::Current().Vibrate(BuzzAmplitude, BuzzFrequency, BuzzSeconds);
}

void AnimationEvents::FireGun() {
    PlaySFX("GunShot");
    CharacterControl* fighter = _characterControl.Get();
    // The stage is reached through the fighter; if either is missing there is no slow motion, but
    // the vibration below still comes.
    if (FightStage* stage = fighter != nullptr ? fighter->_gamePlayManager.Get() : nullptr) {
        stage->SlowMotion(GunSlowMotionSeconds);
    }
    Buzz();
}

// Built from the other handlers, each of which does its own null check, so none is needed here.
void AnimationEvents::Drop() {
    PlaySFXPrefix("Land");
    PlaySFX("Drop");
    ShowDustEffectLand();
}

void AnimationEvents::Player_Skill_Action() {
    if (PlayerSkillBase* skill = _playerSkillBase.Get()) {
        skill->OnSkillAction();
    }
}

void AnimationEvents::Player_Skill_End() {
    if (PlayerSkillBase* skill = _playerSkillBase.Get()) {
        skill->OnSkillEnd();
    }
}

void AnimationEvents::RestartEffect(const engine::Ref<engine::GameObject>& effect, float height) {
    engine::GameObject* object = effect.Get();
    if (object == nullptr) {
        return;
    }
    // Moved before the restart, so the effect begins at the new place.
    object->transform().SetPosition(transform().Position() + engine::Vec3(0, height, 0));
    // Switching it off and on restarts its particles from the first frame.
    object->SetActive(false);
    // The object ends up active even if it was off before, which is how an effect is shown the
    // first time.
    object->SetActive(true);
}

// A fighter holds a single hit effect, so a second blow during the effect moves it and starts it
// over.
void AnimationEvents::ShowHitEffect(float hitPosition) {
    if (CharacterControl* fighter = _characterControl.Get()) {
        RestartEffect(fighter->HitEffect, hitPosition);
    }
    Buzz();
}

void AnimationEvents::ShowDefendEffect(float hitPosition) {
    if (CharacterControl* fighter = _characterControl.Get()) {
        RestartEffect(fighter->DefendEffect, hitPosition);
    }
    Buzz();
}

void AnimationEvents::ShowDustEffectLand() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        // Height 0 puts the dust at the model's own position.
        RestartEffect(fighter->DustEffectLand, 0);
    }
}

void AnimationEvents::ShowDustEffectJump() {
    if (CharacterControl* fighter = _characterControl.Get()) {
        RestartEffect(fighter->DustEffectJump, 0);
    }
}

} // namespace game
