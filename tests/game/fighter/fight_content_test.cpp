// The fight's content: attack and reaction clips carry the events the fighter code relies on, every
// fighter template is armed and can be struck, and plain blows reach a fighter standing 1.1 away.

#include "fighter_fixture.h"

#include "engine/anim/animation_clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/resources/resources.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace fighter_test {
namespace {

namespace fs = std::filesystem;
using game::AnimationO;
using game::AttackO;
using game::AttackType;

// Resource paths are file paths relative to this folder, without their extension.
const fs::path Resources = fs::path(KA_CONTENT_DIR) / "resources";

// Resource paths of every file below `folder` whose kind is `kind`.
std::vector<std::string> ResourcesOfKind(const std::string& folder, const std::string& kind) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(Resources / folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // A file that cannot be read, or whose top level is not an object, is passed over without
        // a failure. Callers therefore need their own check that enough resources were found.
        const auto doc = engine::Resources::ReadJsonFile(entry.path().string());
        if (doc && doc->is_object() && doc->value("kind", "") == kind) {
            // A file "Fighters/A/B.json" below the root gives "Fighters/A/B". The generic form
            // keeps forward slashes on every platform, as resource paths need.
            found.push_back(fs::relative(entry.path(), Resources).replace_extension().generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the order of checks and failure
    // messages repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Returns the name once per matching event, so callers look only at the size or emptiness of the
// result. When `times` is given, the event times are appended in clip order and earlier contents
// stay.
std::vector<std::string> EventsNamed(const engine::AnimationClip& clip, const std::string& name,
                                     std::vector<float>* times = nullptr) {
    std::vector<std::string> hits;
    for (const engine::AnimationEvent& e : clip.Events()) {
        if (e.functionName == name) {
            hits.push_back(name);
            if (times != nullptr) {
                times->push_back(e.time);
            }
        }
    }
    return hits;
}

// An attack clip hits once at its impact frame, frees the fighter a few frames before its end and sets
// it idle at the very end. An air attack is checked every frame by the code instead and must not set the
// fighter idle in mid-air, since landing does that.
void ExpectAttackClip(const AttackO& attack, const std::string& where) {
    const engine::AnimationClip* clip = attack.Attack._animation;
    // A fatal check here leaves only this helper; the calling test continues with its next attack.
    ASSERT_NE(clip, nullptr) << where;
    const std::string name = where + " (" + clip->ResourcePath() + ")";
    EXPECT_FALSE(clip->Loop()) << name;
    std::vector<float> hit, lock, idle;
    EventsNamed(*clip, "Check4Hit", &hit);
    EventsNamed(*clip, "AttackLock", &lock);
    EventsNamed(*clip, "ToIdle", &idle);
    // The count is settled before the first element is read, here and for the hit and idle events
    // below.
    ASSERT_EQ(lock.size(), 1u) << name;
    EXPECT_LT(lock[0], clip->Length()) << name << ": AttackLock comes before the end";
    // Six frames at 60 per second are 0.1 s, so in a clip of 0.5 s the lock must lie from 0.4 up
    // to, but not including, 0.5.
    EXPECT_GE(lock[0], clip->Length() - 6.0f / 60) << name << ": AttackLock comes near the end";
    // Air attacks leave before the checks that demand a hit and an idle event, yet they have
    // already passed the AttackLock checks above.
    if (attack._attackType == AttackType::JumpAttack) {
        EXPECT_TRUE(idle.empty()) << name;
        EXPECT_TRUE(hit.empty()) << name;
        return;
    }
    ASSERT_EQ(hit.size(), 1u) << name;
    ASSERT_EQ(idle.size(), 1u) << name;
    EXPECT_FLOAT_EQ(idle[0], clip->Length()) << name;
    EXPECT_GT(hit[0], 0) << name;
    // Together with the checks above this fixes the order: start, hit, lock, then idle at the end.
    // A hit after the lock would land when the fighter is already free to act.
    EXPECT_LT(hit[0], lock[0]) << name;
}

// CollSize.x is the full reach and CollSize.y a half-height, so the smallest box allowed here is
// 0.9 long and 1.0 tall.
void ExpectHitBox(const AttackO& attack, const std::string& where) {
    EXPECT_GE(attack.CollSize.x, 0.9f) << where;
    EXPECT_LE(attack.CollSize.x, 1.8f) << where;
    EXPECT_GE(attack.CollSize.y, 0.5f) << where;
    // With a half-height of 0.9 the lower face lies at 1.0 - 0.9 = 0.1 above the root. The general
    // minimum of 0.5 would stop at 0.5 and pass over a lying body.
    if (attack._attackType == AttackType::GroundAttack) {
        // The box is centred 1.0 above the root: it must come down to a body lying on the floor.
        EXPECT_GE(attack.CollSize.y, 0.9f) << where;
    }
}

// Walks the sets found on disk rather than those a fighter refers to, so a set that no template
// uses is held to the same rules.
TEST_F(FighterTest, EveryAttackClipCarriesTheAttackEvents) {
    int attacks = 0;
    for (const std::string& path : ResourcesOfKind("Fighters", "AttackSet")) {
        const auto* set = engine::Resources::Load<game::AttackSet>(path);
        ASSERT_NE(set, nullptr) << path;
        EXPECT_FALSE(set->_attacks.empty()) << path;
        for (size_t i = 0; i < set->_attacks.size(); ++i) {
            ExpectAttackClip(set->_attacks[i], path + " attack " + std::to_string(i));
            ExpectHitBox(set->_attacks[i], path + " attack " + std::to_string(i));
            ++attacks;
        }
        // Only the last attack of a chain is looked at; sets that are not chains may knock down or
        // not.
        if (set->_comboStyle) {
            EXPECT_TRUE(set->_attacks.back()._knockDown) << path << ": a chain ends in a knock-down";
        }
    }
    for (const std::string& path : ResourcesOfKind("Fighters", "ComboMovementSet")) {
        const auto* set = engine::Resources::Load<game::ComboMovementSet>(path);
        ASSERT_NE(set, nullptr) << path;
        ASSERT_GE(set->_movements.size(), 3u) << path;
        EXPECT_LE(set->_movements.size(), 4u) << path;
        for (size_t i = 0; i < set->_movements.size(); ++i) {
            const auto& step = set->_movements[i];
            ExpectAttackClip(step._attack, path + " step " + std::to_string(i));
            EXPECT_GE(step._delay, 0.25f) << path;
            EXPECT_LE(step._delay, 0.4f) << path;
            // The knock-down must be on the last step and on no other: with three steps the
            // expected flags are false, false, true.
            EXPECT_EQ(step._attack._knockDown, i + 1 == set->_movements.size()) << path << " step " << i;
        }
    }
    // The loops pass without checking anything when the scan finds no files, so a minimum is
    // required. Only attacks from attack sets count here, not combo steps.
    EXPECT_GT(attacks, 30);
}

// Reactions and deaths leave the return to idle to the controller (a lying fighter must not be set
// idle by a clip); dodges play through the attack slot and end like an attack, without a hit.
TEST_F(FighterTest, ReactionSetsFillEveryListWithClipsOfTheRightKind) {
    const auto reactions = ResourcesOfKind("Fighters", "ReactionSet");
    // Without this an empty scan would skip the loop and let the test pass.
    ASSERT_FALSE(reactions.empty());
    for (const std::string& path : reactions) {
        auto* set = engine::Resources::Load<game::ReactionSet>(path);
        ASSERT_NE(set, nullptr) << path;
        // The clip lists are held by reference, so the table reads the loaded set itself. The
        // dodge flag chooses which event rules apply to a list.
        struct List {
            const char* name;
            const std::vector<AnimationO>& clips;
            bool dodge;
        };
        // A list is checked only if it has a row here, so a new list in the set needs a new row.
        const List lists[] = {
            {"_leftFaceWeak", set->_leftFaceWeak, false},
            {"_rightFaceWeak", set->_rightFaceWeak, false},
            {"_leftFaceHeavy", set->_leftFaceHeavy, false},
            {"_rightFaceHeavy", set->_rightFaceHeavy, false},
            {"_leftBodyWeak", set->_leftBodyWeak, false},
            {"_rightBodyWeak", set->_rightBodyWeak, false},
            {"_leftBodyHeavy", set->_leftBodyHeavy, false},
            {"_rightBodyHeavy", set->_rightBodyHeavy, false},
            {"_leftLegWeak", set->_leftLegWeak, false},
            {"_rightLegWeak", set->_rightLegWeak, false},
            {"_leftLegHeavy", set->_leftLegHeavy, false},
            {"_rightLegHeavy", set->_rightLegHeavy, false},
            {"_ground", set->_ground, false},
            {"_leftFaceEskiv", set->_leftFaceEskiv, true},
            {"_rightFaceEskiv", set->_rightFaceEskiv, true},
            {"_bodyEskiv", set->_bodyEskiv, true},
            {"_lowEskiv", set->_lowEskiv, true},
            {"_diesGround", set->_diesGround, false},
            {"_diesStandingUp", set->_diesStandingUp, false},
            {"_diesStand", set->_diesStand, false},
        };
        for (const List& list : lists) {
            const std::string where = path + " " + list.name;
            EXPECT_FALSE(list.clips.empty()) << where;
            for (const AnimationO& entry : list.clips) {
                ASSERT_NE(entry._animation, nullptr) << where;
                const engine::AnimationClip& clip = *entry._animation;
                EXPECT_FALSE(clip.Loop()) << where;
                // This holds for dodges as well as reactions: a clip of a struck or evading
                // fighter must not deal a hit.
                EXPECT_TRUE(EventsNamed(clip, "Check4Hit").empty()) << where;
                // A dodge needs exactly one lock and one idle event, the latter at the very end.
                // Where the lock lies is not checked, unlike for attacks.
                if (list.dodge) {
                    std::vector<float> idle;
                    EventsNamed(clip, "ToIdle", &idle);
                    EXPECT_EQ(EventsNamed(clip, "AttackLock").size(), 1u) << where;
                    ASSERT_EQ(idle.size(), 1u) << where;
                    EXPECT_FLOAT_EQ(idle[0], clip.Length()) << where;
                } else {
                    EXPECT_TRUE(EventsNamed(clip, "ToIdle").empty()) << where;
                    EXPECT_TRUE(EventsNamed(clip, "AttackLock").empty()) << where;
                    EXPECT_TRUE(EventsNamed(clip, "Drop").empty()) << where;
                }
            }
        }
    }
}

// The pose of `clip` at `time`: every bone's rotation and the hips' height.
struct SampledPose {
    // Keyed by bone index. A bone without a track has no entry, and the comparison reads it as the
    // identity rotation.
    std::map<int, engine::Quat> bones;
    // Stays 0 when the clip has no curve for the hips' height.
    float hipsHeight = 0;
};

SampledPose Sample(const engine::AnimationClip& clip, float time) {
    SampledPose pose;
    for (const engine::BoneTrack& track : clip.BoneTracks()) {
        pose.bones[track.bone] = clip.SampleBone(track, time);
    }
    // The height is a property curve and not a bone track, so it is found by its object path and
    // property name. Other curves do not count towards the pose.
    for (const engine::PropertyCurve& curve : clip.Properties()) {
        if (curve.path == "Hips" && curve.property == "localPosition.y") {
            pose.hipsHeight = curve.curve.Evaluate(time);
        }
    }
    return pose;
}

void ExpectSamePose(const SampledPose& a, const SampledPose& b, const std::string& where) {
    EXPECT_NEAR(a.hipsHeight, b.hipsHeight, 1e-3f) << where;
    // Counts through bones 0 to 14 instead of walking one map, so a bone animated in only one of
    // the clips is still compared, against the identity.
    for (int bone = 0; bone < 15; ++bone) {
        const auto ia = a.bones.find(bone);
        const auto ib = b.bones.find(bone);
        const engine::Quat qa = ia != a.bones.end() ? ia->second : engine::QuatIdentity;
        const engine::Quat qb = ib != b.bones.end() ? ib->second : engine::QuatIdentity;
        // A quaternion and its negative are the same rotation, hence the absolute value. For unit
        // quaternions a dot product of 0.9999 allows about 1.6 degrees of difference.
        EXPECT_GT(std::fabs(glm::dot(qa, qb)), 0.9999f) << where << " bone " << bone;
    }
}

// A lying fighter struck on the floor goes back to the knocked-down clip: the ground reaction starts
// and ends on its pose, and a death on the floor starts from it; a death while getting up starts from
// the get-up's half-risen pose.
TEST_F(FighterTest, FloorClipsJoinTheKnockedDownPose) {
    const auto* lying = engine::Resources::Load<engine::AnimationClip>("Anim/Clips/KnockedDown");
    const auto* getUp = engine::Resources::Load<engine::AnimationClip>("Anim/Clips/GetUp");
    // Both clips are read below without further null checks, so the test stops here if either is
    // absent.
    ASSERT_TRUE(lying && getUp);
    // The first frame of the knocked-down clip stands for the floor pose in all the comparisons
    // below.
    const SampledPose rest = Sample(*lying, 0);
    for (const std::string& path : ResourcesOfKind("Fighters", "ReactionSet")) {
        const auto* set = engine::Resources::Load<game::ReactionSet>(path);
        ASSERT_NE(set, nullptr);
        for (const AnimationO& ground : set->_ground) {
            // The sampling reads the clip as stored and knows nothing of the mirror flag, so the
            // pose comparison alone would let a mirrored entry through.
            EXPECT_FALSE(ground._mirrorAnimation) << path << ": a mirrored floor pose would jump";
            ExpectSamePose(Sample(*ground._animation, 0), rest, path + " _ground start");
            ExpectSamePose(Sample(*ground._animation, ground._animation->Length()), rest,
                           path + " _ground end");
        }
        // The start must match bone by bone, but at the end only the hips' height counts, within
        // 0.02. The limbs may come to rest differently as long as the body does not rise.
        for (const AnimationO& death : set->_diesGround) {
            ExpectSamePose(Sample(*death._animation, 0), rest, path + " _diesGround start");
            EXPECT_NEAR(Sample(*death._animation, death._animation->Length()).hipsHeight, rest.hipsHeight,
                        0.02f)
                << path << ": stays flat";
        }
        for (const AnimationO& death : set->_diesStandingUp) {
            // A get-up clip of 1 s would be sampled at 0.5 s; the death has to begin there or the
            // body would jump when it takes over.
            ExpectSamePose(Sample(*death._animation, 0), Sample(*getUp, getUp->Length() / 2),
                           path + " _diesStandingUp start");
        }
        // Only the end is checked for a standing death: the hips must come down to the height of a
        // lying fighter.
        for (const AnimationO& death : set->_diesStand) {
            EXPECT_NEAR(Sample(*death._animation, death._animation->Length()).hipsHeight, rest.hipsHeight,
                        0.02f)
                << path << ": falls flat";
        }
    }
}

struct Roster {
    std::vector<std::string> heroes, enemies;
};

// Sorts templates by searching their JSON text for a driver's name, without creating any object.
// The quotes in the search keep a longer name that merely contains it from matching, and a driver
// at any depth is found.
Roster FighterTemplates() {
    Roster roster;
    for (const std::string& path : ResourcesOfKind("Fighters", "Template")) {
        const auto doc = engine::Resources::ReadJsonFile((Resources / (path + ".json")).string());
        // An unreadable file gives empty text and so lands in neither list, as does a template
        // without a driver.
        const std::string text = doc ? doc->dump() : "";
        if (text.find("\"PlayerControl\"") != std::string::npos) {
            roster.heroes.push_back(path);
        } else if (text.find("\"EnemyControl\"") != std::string::npos) {
            roster.enemies.push_back(path);
        }
    }
    return roster;
}

// Every fighter has all the sets the fight code plays (only the unused power kick may be missing) and
// the scripted combos the drivers enter.
TEST_F(FighterTest, EveryFighterIsArmedAndCanReact) {
    const Roster roster = FighterTemplates();
    // Minimum sizes, since an empty roster would make the loop below pass without looking at a
    // single fighter.
    EXPECT_GE(roster.heroes.size(), 5u);
    EXPECT_GE(roster.enemies.size(), 6u);
    // Lives across the whole loop, because ids are compared between heroes.
    std::set<int> heroIds;
    std::vector<std::string> all = roster.heroes;
    all.insert(all.end(), roster.enemies.begin(), roster.enemies.end());
    for (const std::string& path : all) {
        game::CharacterControl* fighter = Spawn(path, engine::Vec3(0));
        ASSERT_NE(fighter, nullptr) << path;
        EXPECT_FALSE(fighter->_punches.empty()) << path;
        EXPECT_FALSE(fighter->_kicks.empty()) << path;
        // Punches and kicks are lists of chains, unlike the single sets below, so each entry must
        // exist and be marked as a combo.
        for (const auto* list : {&fighter->_punches, &fighter->_kicks}) {
            for (const game::AttackSet* set : *list) {
                ASSERT_NE(set, nullptr) << path;
                EXPECT_TRUE(set->_comboStyle) << path;
            }
        }
        // These are played as separate attacks and not as chains. The pointers are asserted here
        // because the checks below read through them.
        for (const game::AttackSet* special :
             {fighter->_powerPunchs, fighter->_flyingPunchs, fighter->_flyingKicks, fighter->_punchBacks,
              fighter->_kickBacks, fighter->_jumpPunches, fighter->_jumpKicks, fighter->_groundPunches,
              fighter->_groundKicks}) {
            ASSERT_NE(special, nullptr) << path;
            EXPECT_FALSE(special->_comboStyle) << path;
        }
        // The attack type decides which clip rules apply: an air attack marked with another type
        // would be required to carry a hit and an idle event.
        for (const AttackO& a : fighter->_jumpPunches->_attacks) {
            EXPECT_EQ(a._attackType, AttackType::JumpAttack) << path;
        }
        for (const AttackO& a : fighter->_groundKicks->_attacks) {
            EXPECT_EQ(a._attackType, AttackType::GroundAttack) << path;
        }
        EXPECT_EQ(fighter->_powerPunchs->_attacks.front()._attackStyle, game::AttackStyle::PowerAttack)
            << path;
        EXPECT_EQ(fighter->_flyingKicks->_attacks.front()._attackStyle, game::AttackStyle::FlyingAttack)
            << path;
        ASSERT_NE(fighter->_reactions, nullptr) << path;
        ASSERT_NE(fighter->_combo, nullptr) << path;
        std::set<int> codes;
        for (const game::ComboO& combo : fighter->_combo->_combos) {
            codes.insert(combo._comboIndex);
            EXPECT_GE(combo._movementSets.size(), 2u) << path;
        }
        // Other codes may be present too; these two are the ones required of each fighter.
        EXPECT_TRUE(codes.contains(121) && codes.contains(212)) << path;

        // The roster was split by text, while this asks the spawned object itself. Whatever has no
        // PlayerControl must prove to be an enemy.
        if (auto* player = fighter->GetComponent<game::PlayerControl>()) {
            EXPECT_EQ(fighter->gameObject().Tag(), "Player") << path;
            EXPECT_TRUE(fighter->_dontRun) << path << ": heroes wait for the level to start them";
            EXPECT_TRUE(player->_health >= 20 && player->_health <= 50)
                << path << ": a plausible base health";
            // Inserting into a set reports false for a value already there, so the second hero
            // with the same id fails and is named.
            EXPECT_TRUE(heroIds.insert(player->_id).second) << path << ": hero ids are unique";
        } else {
            EXPECT_EQ(fighter->gameObject().Tag(), "Enemy") << path;
            EXPECT_NE(fighter->GetComponent<game::EnemyControl>(), nullptr) << path;
        }
        // The fighter is removed and one step is run before the next one takes the same place at
        // the origin.
        world->Destroy(&fighter->gameObject());
        world.Step();
    }
}

// The hit box of a plain blow (the fighter code's box: from the root forward by CollSize.x, half-height
// CollSize.y around 1.0 up, half-depth _hitZdistance) finds any fighter standing 1.1 in front.
TEST_F(FighterTest, PlainBlowsReachAFighterOnePointOneAway) {
    const Roster roster = FighterTemplates();
    std::vector<std::string> all = roster.heroes;
    all.insert(all.end(), roster.enemies.begin(), roster.enemies.end());
    // Fighters are spawned once and reused for every pairing; the index here is the same as in
    // `all`, which supplies the names for messages.
    std::vector<game::CharacterControl*> victims;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& path = all[i];
        // Parks the fighters 3 apart from z = 100 on, so the first stands at 100 and the third at
        // 106, far outside a hit box that starts at the origin.
        victims.push_back(Spawn(path, engine::Vec3(0, 0, 100 + 3.0f * static_cast<float>(i))));
        ASSERT_NE(victims.back(), nullptr) << path;
    }
    engine::PhysicsSystem* physics = engine::Physics::Current();
    ASSERT_NE(physics, nullptr);
    for (size_t a = 0; a < all.size(); ++a) {
        // The attacker is never moved to the origin; only its attack data and depth are used, as
        // if its root stood there. That also lets a fighter be tested against its own template.
        const game::CharacterControl& attacker = *victims[a];
        for (size_t v = 0; v < all.size(); ++v) {
            game::CharacterControl& victim = *victims[v];
            victim.transform().SetPosition(engine::Vec3(0, 0, 1.1f));
            // One bit for the victim's layer, so layer 9 gives 512. The query then ignores
            // colliders on other layers, such as scenery.
            const uint32_t mask = 1u << victim.gameObject().Layer();
            for (const auto* list : {&attacker._punches, &attacker._kicks}) {
                for (const game::AttackSet* set : *list) {
                    for (const AttackO& attack : set->_attacks) {
                        const engine::Vec2 size = attack.CollSize;
                        // The query takes a centre and half extents. A reach of 1.2 gives centre
                        // 0.6 and half-length 0.6, so the box spans 0 to 1.2 and passes the
                        // victim's root at 1.1. A reach of 0.9 hits only if the body extends 0.2
                        // towards the attacker. No step runs after the move, so the query must see
                        // the new position at once.
                        const auto found = physics->OverlapBox(
                            engine::Vec3(0, 1.0f, size.x / 2),
                            engine::Vec3(attacker._hitZdistance, size.y, size.x / 2), mask);
                        // Other colliders may be in the result; what counts is that the victim's
                        // own is among them.
                        const bool hit = std::find(found.begin(), found.end(),
                                                   victim.GetComponent<engine::Collider>()) != found.end();
                        EXPECT_TRUE(hit) << all[a] << " " << set->ResourcePath() << " on " << all[v];
                    }
                }
            }
            // Returns the victim to its parking place, by the same formula as at the spawn, so
            // that the next one stands alone in front of the box.
            victim.transform().SetPosition(engine::Vec3(0, 0, 100 + 3.0f * static_cast<float>(v)));
        }
    }
}

} // namespace
} // namespace fighter_test
