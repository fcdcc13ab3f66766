#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fighter_assets.h"

#include <limits>
#include <vector>

namespace engine {
class Image;
}

namespace game {

class EnemyControl;
class FightStage;

// One skill slot's editor data.
struct SkillInfor {
    // What the skill hands to the reactions it causes and to the test of who may be its target.
    AttackO AttackInfor;
    // Written to "SkillAnimationCount" as the skill starts: picks the controller's skill state.
    int countSkillAnimation = 0;
    void Fields(engine::FieldVisitor& v) {
        v.Field("AttackInfor", AttackInfor);
        v.Field("countSkillAnimation", countSkillAnimation);
    }
};

// How far along the level (in z) a skill strikes from the hero: enemies from `nearest` to `farthest`
// away, on the side he faces only when `aheadOnly`, and always only those on screen.
struct SkillReach {
    float nearest = 0;
    float farthest = std::numeric_limits<float>::infinity();
    bool aheadOnly = false;
};

// Base of a hero's skill component, next to the hero's fighter. The fighter's gate (OnSkill) starts a
// skill here, the animation events of the skill clips drive it, and the level hands itself over as it
// activates the hero. The virtual operations are all the fighter and the level ever call, so they stay
// in this header; the shared steps of the skill sets (target list, common start, turning to a target)
// are defined with the skills, which alone call them.
//
// Skill numbering: a skill is named by its index (0..3 web shooter, 10 and 11 armoured, 20 and 21
// brute); its slot, index mod 10, selects its record, overlay, cooldown and button.
class PlayerSkillBase : public engine::Behaviour {
public:
    void Fields(engine::FieldVisitor& v) override {
        v.Field("_playerCharacterControl", _playerCharacterControl);
        v.Field("_skillInfor", _skillInfor);
        v.Field("timeCountdown", timeCountdown);
    }
    void Start() override { OnStart(); }
    void Update() override { OnUpdate(); }

    // 1. The hero asked for skill `indexSkill` while idle.
    virtual void OnSkillStart(int indexSkill) { _indexSkill = indexSkill; }
    // 2. The skill clip reached an action frame ("Player_Skill_Action"); a clip may have several.
    virtual void OnSkillAction() {}
    // 3. The skill clip ended ("Player_Skill_End").
    virtual void OnSkillEnd() {}
    // 4. Refills `_listEnemy` with the running wave's enemies this skill may strike and that are on
    // screen. Shared by every skill set, so not virtual; the slot comes from `_indexSkill`.
    void GetListEnemy(int indexSkill);
    // 5. No caller; kept for skill sets that count their own hits.
    virtual void Enemy_Hit() {}
    // 6. When the component starts.
    virtual void OnStart() {}
    // 7. Every frame.
    virtual void OnUpdate() {}
    // Who skill `indexSkill` can strike (everyone on screen unless a skill set says less): for a
    // player, or a bot, choosing when to use it.
    virtual SkillReach ReachOf(int indexSkill) const {
        (void)indexSkill;
        return {};
    }
    // 8. The level is activating this hero: the skill takes the stage and its cooldown overlays.
    virtual void GetDataForSkill(FightStage& stage);

    // A skill's blow on `victim`, dealt by `hero` (who is credited with it in the fight log): no
    // weapon, no slow motion. It drives the victim along `side` (+1 towards +z, -1 back), or the way
    // the hero faces when `side` is 0.
    static void StrikeFor(CharacterControl& hero, CharacterControl& victim, const AttackO& attack,
                          float damage, bool cantEskiv, int side = 0);

    // The skill's slot of a skill index.
    static int Slot(int indexSkill) { return ((indexSkill % 10) + 10) % 10; }

    engine::Ref<FightStage> _gamePlayManager;
    std::vector<engine::Ref<EnemyControl>> _listEnemy;
    engine::Ref<CharacterControl> _playerCharacterControl;
    std::vector<SkillInfor> _skillInfor;
    int _indexSkill = 0;
    std::vector<engine::Ref<engine::Image>> countdownSkill;
    std::vector<float> timeCountdown;

protected:
    void StoreStage(FightStage& stage);
    // The start every skill shares once its target checks passed: the controller's parameters, then
    // the cooldown overlay of the slot filling down over `timeCountdown` seconds.
    void CommonStart(int indexSkill);
    // Faces the hero towards `target` and writes the side into the slot's attack record.
    void TurnTo(const engine::Vec3& target, int slot);
    // The slot's record, or a shared blank one for a slot the editor data lacks.
    AttackO& SlotAttack(int slot);
};

inline void PlayerSkillBase::GetDataForSkill(FightStage& stage) {
    StoreStage(stage);
}

} // namespace game
