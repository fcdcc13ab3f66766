/*
 * Gives the skill sets their shared steps: gathering targets, turning the hero, starting the
 * animation with its cooldown display, and landing a blow. StoreStage has to come first, because
 * GetListEnemy reads the active enemies from the stored stage. SlotAttack hands out the stored
 * record itself, so a direction that TurnTo writes is still there when a later StrikeFor uses that
 * slot.
 */
#include "game/fighter/player_skill_base.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/control/enemy_control.h"
#include "game/fighter/fight_log.h"
#include "game/fighter/fight_stage.h"
#include "game/level/skill_bar.h"

#include <string>

namespace game {

void PlayerSkillBase::StoreStage(FightStage& stage) {
    _gamePlayManager = &stage;
}

// The caller must have set _indexSkill already, since the argument is ignored. Without a stage the
// list ends up empty, not left over from the last skill.
void PlayerSkillBase::GetListEnemy(int indexSkill) {
    (void)indexSkill; // the stored index decides, as it does for every skill set
    _listEnemy.clear();
    const FightStage* stage = _gamePlayManager.Get();
    if (stage == nullptr) {
        return;
    }
    const AttackO& attack = SlotAttack(Slot(_indexSkill));
    for (const engine::Ref<EnemyControl>& ref : stage->ActiveEnemies()) {
        const EnemyControl* enemy = ref.Get();
        if (enemy != nullptr && enemy->gameObject().ActiveInHierarchy() && enemy->CanBeAttack(attack) &&
            enemy->isVisitAble()) {
            _listEnemy.push_back(ref);
        }
    }
}

void PlayerSkillBase::StrikeFor(CharacterControl& hero, CharacterControl& victim, const AttackO& attack,
                                float damage, bool cantEskiv, int side) {
    // A side of 0 falls back to the hero's facing. It is set before MakeReaction so the reaction
    // can read it.
    victim._attackDirection = side != 0 ? side : hero._direction;
    FightLog* log = FightLog::Of(victim);
    if (log != nullptr) {
        log->BeginStrike(&hero);
    }
    victim.MakeReaction(attack, damage, nullptr, cantEskiv, false);
    if (log != nullptr) {
        log->EndStrike();
    }
}

AttackO& PlayerSkillBase::SlotAttack(int slot) {
    static AttackO blank;
    // An out-of-range slot yields one shared blank, reset on each such call, so writes to it never
    // reach a real record.
    if (slot < 0 || slot >= static_cast<int>(_skillInfor.size())) {
        blank = AttackO{};
        return blank;
    }
    return _skillInfor[static_cast<size_t>(slot)].AttackInfor;
}

void PlayerSkillBase::CommonStart(int indexSkill) {
    const int slot = Slot(indexSkill);
    if (CharacterControl* hero = _playerCharacterControl.Get()) {
        const int count = slot < static_cast<int>(_skillInfor.size())
                              ? _skillInfor[static_cast<size_t>(slot)].countSkillAnimation
                              : 0;
        static const std::string SkillAnimationCount = "SkillAnimationCount"; // too long to build each time
        hero->SetAnimInt(SkillAnimationCount, count);
        hero->SetAnimTrigger("Is_Skill");
        // The record is looked up by slot, but the animator gets the raw skill index.
        hero->SetAnimFloat("Skill_Index", static_cast<float>(indexSkill));
    }
    if (slot >= static_cast<int>(countdownSkill.size())) {
        return;
    }
    engine::Image* overlay = countdownSkill[static_cast<size_t>(slot)].Get();
    if (overlay == nullptr) {
        return;
    }
    const float seconds =
        slot < static_cast<int>(timeCountdown.size()) ? timeCountdown[static_cast<size_t>(slot)] : 0;
    overlay->gameObject().SetActive(true);
    overlay->SetFillAmount(1);
    if (CooldownLabel* label = overlay->gameObject().GetComponentInChildren<CooldownLabel>(true)) {
        label->Begin(seconds);
    }
    // The reference is resolved again on completion, so an overlay destroyed during the cooldown
    // is skipped.
    engine::Ref<engine::Image> shown = overlay;
    engine::Tweens::Fill(*overlay, 0, seconds).OnComplete([shown] {
        if (engine::Image* image = shown.Get()) {
            image->gameObject().SetActive(false);
        }
    });
}

void PlayerSkillBase::TurnTo(const engine::Vec3& target, int slot) {
    CharacterControl* hero = _playerCharacterControl.Get();
    KA_FAIL_NULL_MSG(hero, "a skill lost its hero");
    // With the hero at z 5 and the target at z 3 the difference is 2, giving 1 and Right. An equal
    // z counts as the other side, giving -1 and Left.
    const bool targetLeft = hero->transform().Position().z - target.z > 0;
    hero->_attackDirection = targetLeft ? 1 : -1;
    SlotAttack(slot)._attackDirection = targetLeft ? AttackDirection::Right : AttackDirection::Left;
    hero->ChangeDirection();
}

} // namespace game
