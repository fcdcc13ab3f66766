#pragma once

#include "fighter_fixture.h"

#include "engine/anim/animation_clip.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/fighter_assets.h"
#include "game/fighter/weapons.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace fighter_test {

// The hero at z = 0 facing +z and an enemy at z = 1.1 facing him, both activated, with attack and
// reaction sets built here: every clip is a distinct short test clip, so a test can tell from the
// animator's slots which attack or reaction was chosen. Attack clips carry "Check4Hit" at 0.1 s,
// "AttackLock" at 0.3 s and "ToIdle" at their end (0.4 s); reaction clips carry nothing.
class FightTest : public FighterTest {
protected:
    FightTest();

    // A test clip of `length` seconds with the given events at the given times.
    engine::AnimationClip* Clip(const std::vector<std::pair<float, std::string>>& events = {},
                                float length = 0.4f);
    engine::AnimationClip* AttackClip() {
        return Clip({{0.1f, "Check4Hit"}, {0.3f, "AttackLock"}, {0.4f, "ToIdle"}});
    }
    game::AttackO MakeAttackO(game::AttackType type = game::AttackType::FaceAttack, bool powered = false,
                              bool knockDown = false);
    // A set of `count` attacks of `type`, each with its own clip.
    game::AttackSet* Set(int count, bool comboStyle, game::AttackType type = game::AttackType::FaceAttack);
    // Gives `fighter` the test sets (punches, kicks, specials, reactions, a combo 121).
    void Equip(game::CharacterControl& fighter);
    // One enemy more, activated like the first, at `z`.
    game::CharacterControl* AddEnemy(float z);

    // What the hit check does for one victim: the attacker's facing, then the reaction.
    void Strike(game::CharacterControl& victim, int attackerDirection, const game::AttackO& attack,
                float damage, bool cantEskiv = false);
    // A weapon lying at `position`: a box model (and a broken one when `breaks`), one swing of its own
    // clip made for `hand`, `useCount` swings and `throwCount` throws. It joins the level's lists on
    // the next frame.
    game::Weapons* AddWeapon(const engine::Vec3& position, game::Hand hand = game::Hand::Right,
                             int useCount = 3, bool breaks = false, float throwCount = 1);
    // A grab of `steps` steps; each step's grabber clip carries "GrabHit" at 0.1 s and "GrabReaction"
    // at 0.3 s, and every other clip of a step is a distinct test clip (KO clips included).
    game::GrabSet* Grabs(int steps, bool grounded = false);

    // The clip a slot ("Attack", "Reaction", "Die") of `fighter` plays now.
    const engine::AnimationClip* SlotClip(const game::CharacterControl& fighter,
                                          const std::string& slot) const;

    game::CharacterControl* hero = nullptr;
    game::CharacterControl* enemy = nullptr;
    game::EnemyControl* enemyDriver = nullptr;
    game::PlayerControl* heroDriver = nullptr;

    std::vector<game::AttackSet*> punches, kicks;
    game::AttackSet *groundPunches = nullptr, *jumpPunches = nullptr, *powerPunches = nullptr;
    game::ComboSet combo;
    game::ComboMovementSet comboSteps;
    game::ReactionSet reactions;
    // Every fighter's standing, flying and ground grab (three steps each, the ground one grounded).
    game::GrabSet *standingGrab = nullptr, *flyingGrab = nullptr, *groundGrab = nullptr;
    engine::AnimationClip* grabEmptyClip = nullptr;

private:
    std::deque<std::unique_ptr<engine::AnimationClip>> _clips;
    std::deque<std::unique_ptr<game::AttackSet>> _sets;
    std::deque<std::unique_ptr<game::GrabSet>> _grabs;
};

} // namespace fighter_test
