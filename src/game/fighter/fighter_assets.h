#pragma once

// The fighters' editor data: animation, attack, combo, reaction and grab records and the shared data
// assets built from them. Assets are loaded once and shared by every fighter that names them.

#include "engine/core/asset.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "game/fighter/fighter_enums.h"

#include <vector>

namespace engine {
class AnimationClip;
}

namespace game {

// One animation to play.
struct AnimationO {
    engine::AnimationClip* _animation = nullptr;
    // Playback speed; the fighter multiplies it by its power-up speed factor.
    float _animationSpeed = 1;
    bool _mirrorAnimation = false;
    void Fields(engine::FieldVisitor& v);
};

// One attack.
struct AttackO {
    AnimationO Attack;
    AttackStyle _attackStyle = AttackStyle::NormalAttack;
    AttackType _attackType = AttackType::FaceAttack;
    AttackDirection _attackDirection = AttackDirection::Left;
    // Height above the victim's model at which the hit or defend effect shows.
    float _hitPosition = 1.5f;
    bool _poweredAttack = false;
    bool _knockDown = false;
    // x: reach of the hit box in front of the attacker; y: its half-height.
    engine::Vec2 CollSize{1, 0.5f};
    // When not empty, the victim plays one of these instead of its zone reactions.
    std::vector<AnimationO> _customReactions;
    void Fields(engine::FieldVisitor& v);
};

// One step of a scripted combo.
struct ComboMovement {
    // Seconds after this step's attack starts before the next step starts.
    float _delay = 0.3f;
    AttackO _attack;
    void Fields(engine::FieldVisitor& v);
};

class ComboMovementSet : public engine::Asset {
    KA_ASSET(ComboMovementSet)
public:
    std::vector<ComboMovement> _movements;
    void Fields(engine::FieldVisitor& v);
};

// One scripted combo: the code the driver enters and alternative step lists (one chosen at random).
struct ComboO {
    int _comboIndex = 0;
    std::vector<ComboMovementSet*> _movementSets;
    void Fields(engine::FieldVisitor& v);
};

class ComboSet : public engine::Asset {
    KA_ASSET(ComboSet)
public:
    std::vector<ComboO> _combos;
    void Fields(engine::FieldVisitor& v);
};

class AttackSet : public engine::Asset {
    KA_ASSET(AttackSet)
public:
    // True: one attack per request, in order; false: a random attack per request.
    bool _comboStyle = false;
    std::vector<AttackO> _attacks;
    void Fields(engine::FieldVisitor& v);
};

// The reaction and death animations of one fighter model.
class ReactionSet : public engine::Asset {
    KA_ASSET(ReactionSet)
public:
    std::vector<AnimationO> _leftFaceWeak, _rightFaceWeak, _leftFaceHeavy, _rightFaceHeavy;
    std::vector<AnimationO> _leftBodyWeak, _rightBodyWeak, _leftBodyHeavy, _rightBodyHeavy;
    std::vector<AnimationO> _leftLegWeak, _rightLegWeak, _leftLegHeavy, _rightLegHeavy;
    std::vector<AnimationO> _ground;
    std::vector<AnimationO> _leftFaceEskiv, _rightFaceEskiv, _bodyEskiv, _lowEskiv;
    std::vector<AnimationO> _diesGround, _diesStandingUp, _diesStand;
    void Fields(engine::FieldVisitor& v);
};

// One step of a grab chain: the grabber's clips and the held fighter's clips.
struct GrabAnimations {
    engine::AnimationClip* Attack = nullptr;
    engine::AnimationClip* AttackIdle = nullptr; // may be absent
    engine::AnimationClip* AttackRelease = nullptr;
    engine::AnimationClip* AttackKO = nullptr; // may be absent
    engine::AnimationClip* Reaction = nullptr;
    engine::AnimationClip* ReactionIdle = nullptr; // may be absent
    engine::AnimationClip* ReactionRelease = nullptr;
    bool _grounded = false;
    float _animSpeed = 1;
    float _hitPosition = 1.5f;
    void Fields(engine::FieldVisitor& v);
};

class GrabSet : public engine::Asset {
    KA_ASSET(GrabSet)
public:
    // Distance along the level axis at which the held fighter is held in front of the grabber.
    float _grapPosition = 0.8f;
    // Seconds after each grab reaction before the held fighter escapes unless the chain goes on.
    float _releaseTime = 1.5f;
    std::vector<GrabAnimations> _grabbCombos;
    float _releaseAnimSpeed = 1;
    // The current step. It lives in the shared asset on purpose: every fighter using it sees it.
    int _comboInd = 0;
    void Fields(engine::FieldVisitor& v);
};

// Makes the asset kinds above loadable from content.
void RegisterFighterAssetKinds();

} // namespace game
