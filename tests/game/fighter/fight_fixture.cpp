#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/level/game_play_manager.h"

namespace fighter_test {

using game::AnimationO;
using game::AttackO;
using game::AttackSet;
using game::AttackType;

FightTest::FightTest() {
    auto one = [this] { return std::vector<AnimationO>{AnimationO{Clip(), 1, false}}; };
    for (auto* list :
         {&reactions._leftFaceWeak, &reactions._rightFaceWeak, &reactions._leftFaceHeavy,
          &reactions._rightFaceHeavy, &reactions._leftBodyWeak, &reactions._rightBodyWeak,
          &reactions._leftBodyHeavy, &reactions._rightBodyHeavy, &reactions._leftLegWeak,
          &reactions._rightLegWeak, &reactions._leftLegHeavy, &reactions._rightLegHeavy, &reactions._ground,
          &reactions._diesGround, &reactions._diesStandingUp, &reactions._diesStand}) {
        *list = one();
    }
    // Dodges play through the attack slot and end through its events.
    for (auto* list : {&reactions._leftFaceEskiv, &reactions._rightFaceEskiv, &reactions._bodyEskiv,
                       &reactions._lowEskiv}) {
        *list = {AnimationO{Clip({{0.3f, "AttackLock"}, {0.4f, "ToIdle"}}), 1, false}};
    }
    punches = {Set(3, true), Set(3, true)};
    kicks = {Set(2, true, AttackType::LegAttack), Set(2, true, AttackType::BoddyAttack)};
    groundPunches = Set(1, false, AttackType::GroundAttack);
    jumpPunches = Set(1, false, AttackType::JumpAttack);
    powerPunches = Set(1, false);
    powerPunches->_attacks[0]._attackStyle = game::AttackStyle::PowerAttack;
    for (int i = 0; i < 3; ++i) {
        comboSteps._movements.push_back(game::ComboMovement{0.25f, MakeAttackO()});
    }
    combo._combos.push_back(game::ComboO{121, {&comboSteps}});

    hero = Spawn("Fighters/Strand", engine::Vec3(0, 0, 0));
    enemy = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, 1.1f));
    if (hero == nullptr || enemy == nullptr) {
        return;
    }
    Equip(*hero);
    Equip(*enemy);
    Activate(*hero);
    heroDriver = hero->GetComponent<game::PlayerControl>();
    heroDriver->_eskivFreq = 0;
    manager->_playerControl = heroDriver;
    enemyDriver = enemy->GetComponent<game::EnemyControl>();
    enemy->_gamePlayManager = manager;
    enemy->_dontRun = false;
    enemyDriver->_eskivFreq = 0;
    enemyDriver->_defenceFreq = -1;
    enemyDriver->_health = 20;
    enemyDriver->AwakeProc();
    enemyDriver->SetValues();
    world.Step(5);
}

engine::AnimationClip* FightTest::Clip(const std::vector<std::pair<float, std::string>>& events,
                                       float length) {
    engine::AnimationClip::Data data;
    data.length = length;
    for (const auto& [time, name] : events) {
        data.events.push_back(engine::AnimationEvent{time, name});
    }
    _clips.push_back(std::make_unique<engine::AnimationClip>(std::move(data)));
    return _clips.back().get();
}

AttackO FightTest::MakeAttackO(AttackType type, bool powered, bool knockDown) {
    AttackO attack;
    attack.Attack = AnimationO{AttackClip(), 1, false};
    attack._attackType = type;
    attack._poweredAttack = powered;
    attack._knockDown = knockDown;
    attack.CollSize = engine::Vec2(1.3f, 0.7f);
    if (type == AttackType::GroundAttack) {
        attack.CollSize = engine::Vec2(1.4f, 1.0f);
    }
    return attack;
}

AttackSet* FightTest::Set(int count, bool comboStyle, AttackType type) {
    _sets.push_back(std::make_unique<AttackSet>());
    AttackSet* set = _sets.back().get();
    set->_comboStyle = comboStyle;
    for (int i = 0; i < count; ++i) {
        set->_attacks.push_back(MakeAttackO(type));
    }
    return set;
}

void FightTest::Equip(game::CharacterControl& fighter) {
    fighter._punches = punches;
    fighter._kicks = kicks;
    fighter._groundPunches = groundPunches;
    fighter._groundKicks = groundPunches;
    fighter._jumpPunches = jumpPunches;
    fighter._jumpKicks = jumpPunches;
    fighter._powerPunchs = powerPunches;
    fighter._combo = &combo;
    fighter._reactions = &reactions;
}

game::CharacterControl* FightTest::AddEnemy(float z) {
    game::CharacterControl* other = Spawn("Fighters/ThugBruiser", engine::Vec3(0, 0, z));
    if (other == nullptr) {
        return nullptr;
    }
    Equip(*other);
    other->_gamePlayManager = manager;
    other->_dontRun = false;
    auto* driver = other->GetComponent<game::EnemyControl>();
    driver->_eskivFreq = 0;
    driver->_defenceFreq = -1;
    driver->_health = 20;
    driver->AwakeProc();
    driver->SetValues();
    return other;
}

void FightTest::Strike(game::CharacterControl& victim, int attackerDirection, const AttackO& attack,
                       float damage, bool cantEskiv) {
    victim._attackDirection = attackerDirection;
    victim.MakeReaction(attack, damage, nullptr, cantEskiv, true);
}

const engine::AnimationClip* FightTest::SlotClip(const game::CharacterControl& fighter,
                                                 const std::string& slot) const {
    return fighter._animator ? fighter._animator->GetClip(slot) : nullptr;
}

} // namespace fighter_test
