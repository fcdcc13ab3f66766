/*
 * Reads the fighters' shared data assets from JSON and refuses those whose contents would leave a
 * fighter without something to play or strike with. Each Fields method binds JSON keys to members,
 * and a Check overload then walks the filled asset, handing each fault with its path to a
 * callback. RegisterCheckedKind joins the two into one loader per asset kind: read, check if the
 * reading went well, then hand over the asset or null.
 */
#include "game/fighter/fighter_assets.h"

#include "engine/anim/animation_clip.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace game {

// The strings are the keys used in content. The checks further down spell many of them again in
// their fault paths, so a renamed key has to be changed in both places.
void AnimationO::Fields(engine::FieldVisitor& v) {
    v.Field("_animation", _animation);
    v.Field("_animationSpeed", _animationSpeed);
    v.Field("_mirrorAnimation", _mirrorAnimation);
}

void AttackO::Fields(engine::FieldVisitor& v) {
    v.Field("Attack", Attack);
    v.Field("_attackStyle", _attackStyle);
    v.Field("_attackType", _attackType);
    v.Field("_attackDirection", _attackDirection);
    v.Field("_hitPosition", _hitPosition);
    v.Field("_poweredAttack", _poweredAttack);
    v.Field("_knockDown", _knockDown);
    v.Field("CollSize", CollSize);
    v.Field("_customReactions", _customReactions);
}

void ComboMovement::Fields(engine::FieldVisitor& v) {
    v.Field("_delay", _delay);
    v.Field("_attack", _attack);
}

void ComboMovementSet::Fields(engine::FieldVisitor& v) {
    v.Field("_movements", _movements);
}

void ComboO::Fields(engine::FieldVisitor& v) {
    v.Field("_comboIndex", _comboIndex);
    v.Field("_movementSets", _movementSets);
}

void ComboSet::Fields(engine::FieldVisitor& v) {
    v.Field("_combos", _combos);
}

void AttackSet::Fields(engine::FieldVisitor& v) {
    v.Field("_comboStyle", _comboStyle);
    v.Field("_attacks", _attacks);
}

// The same twenty lists are named again in the table of the ReactionSet check; a list added here
// but not there would be loaded without being checked.
void ReactionSet::Fields(engine::FieldVisitor& v) {
    v.Field("_leftFaceWeak", _leftFaceWeak);
    v.Field("_rightFaceWeak", _rightFaceWeak);
    v.Field("_leftFaceHeavy", _leftFaceHeavy);
    v.Field("_rightFaceHeavy", _rightFaceHeavy);
    v.Field("_leftBodyWeak", _leftBodyWeak);
    v.Field("_rightBodyWeak", _rightBodyWeak);
    v.Field("_leftBodyHeavy", _leftBodyHeavy);
    v.Field("_rightBodyHeavy", _rightBodyHeavy);
    v.Field("_leftLegWeak", _leftLegWeak);
    v.Field("_rightLegWeak", _rightLegWeak);
    v.Field("_leftLegHeavy", _leftLegHeavy);
    v.Field("_rightLegHeavy", _rightLegHeavy);
    v.Field("_ground", _ground);
    v.Field("_leftFaceEskiv", _leftFaceEskiv);
    v.Field("_rightFaceEskiv", _rightFaceEskiv);
    v.Field("_bodyEskiv", _bodyEskiv);
    v.Field("_lowEskiv", _lowEskiv);
    v.Field("_diesGround", _diesGround);
    v.Field("_diesStandingUp", _diesStandingUp);
    v.Field("_diesStand", _diesStand);
}

void GrabAnimations::Fields(engine::FieldVisitor& v) {
    v.Field("Attack", Attack);
    v.Field("AttackIdle", AttackIdle);
    v.Field("AttackRelease", AttackRelease);
    v.Field("AttackKO", AttackKO);
    v.Field("Reaction", Reaction);
    v.Field("ReactionIdle", ReactionIdle);
    v.Field("ReactionRelease", ReactionRelease);
    v.Field("_grounded", _grounded);
    v.Field("_animSpeed", _animSpeed);
    v.Field("_hitPosition", _hitPosition);
}

// _comboInd is read like the other fields, so content can set the step a freshly loaded set starts
// on; left out of the calculation of faults, it is not range-checked here.
void GrabSet::Fields(engine::FieldVisitor& v) {
    v.Field("_grapPosition", _grapPosition);
    v.Field("_releaseTime", _releaseTime);
    v.Field("_grabbCombos", _grabbCombos);
    v.Field("_releaseAnimSpeed", _releaseAnimSpeed);
    v.Field("_comboInd", _comboInd);
}

namespace {

using Fault = std::function<void(const std::string& path, const std::string& message)>;

// Tests only that a clip is set. The caller's path names the record, and the key of the missing
// clip is added to it.
void CheckAnimation(const AnimationO& animation, const std::string& path, const Fault& fail) {
    if (animation._animation == nullptr) {
        fail(path + "/_animation", "an animation clip is needed here");
    }
}

void CheckAttack(const AttackO& attack, const std::string& path, const Fault& fail) {
    CheckAnimation(attack.Attack, path + "/Attack", fail);
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // sizes; a plain "<= 0" would let NaN through.
    if (!(attack.CollSize.x > 0) || !(attack.CollSize.y > 0)) {
        fail(path + "/CollSize", "the hit box needs a positive reach and half-height");
    }
    // An empty list is fine here, since it means the victim uses its zone reactions. Entries that
    // do exist each need a clip.
    for (size_t i = 0; i < attack._customReactions.size(); ++i) {
        CheckAnimation(attack._customReactions[i], path + "/_customReactions/" + std::to_string(i), fail);
    }
}

// Reports the empty list but does not stop the caller, whose loop over the same list then simply
// runs zero times.
template <typename T>
void CheckNotEmpty(const std::vector<T>& list, const std::string& path, const Fault& fail) {
    if (list.empty()) {
        fail(path, "may not be empty");
    }
}

// Paths count from zero: a zero reach in the third attack is reported as "/_attacks/2/CollSize",
// and a missing clip in it as "/_attacks/2/Attack/_animation".
void Check(const AttackSet& set, const Fault& fail) {
    CheckNotEmpty(set._attacks, "/_attacks", fail);
    for (size_t i = 0; i < set._attacks.size(); ++i) {
        CheckAttack(set._attacks[i], "/_attacks/" + std::to_string(i), fail);
    }
}

void Check(const ComboMovementSet& set, const Fault& fail) {
    CheckNotEmpty(set._movements, "/_movements", fail);
    for (size_t i = 0; i < set._movements.size(); ++i) {
        const std::string path = "/_movements/" + std::to_string(i);
        // Zero is allowed and lets the next step follow without a wait; negative values and NaN
        // both fail this form of the test.
        if (!(set._movements[i]._delay >= 0)) {
            fail(path + "/_delay", "a step's delay may not be negative");
        }
        CheckAttack(set._movements[i]._attack, path + "/_attack", fail);
    }
}

// A set without combos is accepted, but a combo that is present needs at least one step list,
// because one of them is picked at random when it is played.
void Check(const ComboSet& set, const Fault& fail) {
    for (size_t i = 0; i < set._combos.size(); ++i) {
        const std::string path = "/_combos/" + std::to_string(i) + "/_movementSets";
        const auto& steps = set._combos[i]._movementSets;
        CheckNotEmpty(steps, path, fail);
        for (size_t k = 0; k < steps.size(); ++k) {
            // Only the pointer is tested. The steps behind it belong to a ComboMovementSet asset,
            // which gets its own check when it is loaded.
            if (steps[k] == nullptr) {
                fail(path + "/" + std::to_string(k), "a combo needs its step list");
            }
        }
    }
}

void Check(ReactionSet& set, const Fault& fail) {
    // Every list may be chosen by some blow, so none may be empty.
    struct Named {
        const char* name;
        std::vector<AnimationO>* list;
    };
    ReactionSet& r = set;
    // Pairing each key with its list lets one loop check them all and still name the faulty one: a
    // missing clip in the first _ground entry is reported as "/_ground/0/_animation".
    const Named lists[] = {{"_leftFaceWeak", &r._leftFaceWeak},
                           {"_rightFaceWeak", &r._rightFaceWeak},
                           {"_leftFaceHeavy", &r._leftFaceHeavy},
                           {"_rightFaceHeavy", &r._rightFaceHeavy},
                           {"_leftBodyWeak", &r._leftBodyWeak},
                           {"_rightBodyWeak", &r._rightBodyWeak},
                           {"_leftBodyHeavy", &r._leftBodyHeavy},
                           {"_rightBodyHeavy", &r._rightBodyHeavy},
                           {"_leftLegWeak", &r._leftLegWeak},
                           {"_rightLegWeak", &r._rightLegWeak},
                           {"_leftLegHeavy", &r._leftLegHeavy},
                           {"_rightLegHeavy", &r._rightLegHeavy},
                           {"_ground", &r._ground},
                           {"_leftFaceEskiv", &r._leftFaceEskiv},
                           {"_rightFaceEskiv", &r._rightFaceEskiv},
                           {"_bodyEskiv", &r._bodyEskiv},
                           {"_lowEskiv", &r._lowEskiv},
                           {"_diesGround", &r._diesGround},
                           {"_diesStandingUp", &r._diesStandingUp},
                           {"_diesStand", &r._diesStand}};
    for (const Named& named : lists) {
        const std::string path = std::string("/") + named.name;
        CheckNotEmpty(*named.list, path, fail);
        for (size_t i = 0; i < named.list->size(); ++i) {
            CheckAnimation((*named.list)[i], path + "/" + std::to_string(i), fail);
        }
    }
}

// A grab chain needs at least one step, as there would be nothing for the current step index to
// point at.
void Check(const GrabSet& set, const Fault& fail) {
    CheckNotEmpty(set._grabbCombos, "/_grabbCombos", fail);
}

// A record kind whose fields are checked once read: a fault is a content error naming the JSON path.
template <typename T> void RegisterCheckedKind() {
    engine::Resources::RegisterKind(T::AssetKind, [](const nlohmann::json& document,
                                                     engine::AssetLoadContext& context) {
        // Held by unique_ptr from the start, so an asset that fails to read or to pass its check
        // is freed when the loader returns null.
        auto asset = std::make_unique<T>();
        engine::Resources::ReadRecordFields(document, context,
                                            [&](engine::FieldVisitor& visitor) { asset->Fields(visitor); });
        // Fields that could not be read keep their defaults, such as null clips and empty lists;
        // checking them would bury the real error under faults that follow from it.
        if (!context.Failed()) {
            Check(*asset, [&context](const std::string& path, const std::string& message) {
                // The checks write paths relative to the record's fields, so the prefix makes them
                // paths into the whole document: "/_attacks/2/CollSize" becomes
                // "/fields/_attacks/2/CollSize".
                context.Fail("/fields" + path, message);
            });
        }
        // Failed is asked a second time because the check may have reported faults since the test
        // above.
        return context.Failed() ? nullptr : std::unique_ptr<engine::Asset>(std::move(asset));
    });
}

} // namespace

// Only types that are assets of their own are listed. Attacks, combos and the other plain records
// are read as part of the set that contains them.
void RegisterFighterAssetKinds() {
    RegisterCheckedKind<AttackSet>();
    RegisterCheckedKind<ComboMovementSet>();
    RegisterCheckedKind<ComboSet>();
    RegisterCheckedKind<ReactionSet>();
    RegisterCheckedKind<GrabSet>();
}

} // namespace game
