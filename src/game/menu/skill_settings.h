#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/data/skill_loadout.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

class MenuManager;
class SkillPanel;
class TutorialController;

// The loadout side of the skill panel: the four places of the fight's skill bar and the shown hero's
// skills. A tap on a place and then on another place moves or swaps; a tap on a place and then on an
// owned skill puts that skill there. Every change is saved at once.
class SkillSettings : public engine::Behaviour {
    KA_COMPONENT(SkillSettings)
public:
    static constexpr const char* QuestionMark = "hoiCham";

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    // Builds the widgets (the shop side calls it when it is handed the menu).
    void Attach(MenuManager& menu, SkillPanel& shop);

    void OnClickSkillUsing(int i);
    void OnClickSkillAvaiable(int i);
    void OnUnlockSkill(int i);
    void GetData();
    void UpdateUI();
    void SaveData();

    // The bar place that shows the question mark; -1 when every place is taken.
    int QuestionMarkPlace() const { return _questionMarkPlace; }
    // The loadout entry shown at place `place`; -1 for none.
    int EntryAt(int place) const;

    engine::Ref<MenuManager> menuManager;
    ListSkillState _listSkillState;
    SkillLoadoutReader _loadoutReader;
    std::vector<engine::Ref<engine::Image>> imageSkillBG;
    std::vector<engine::Ref<engine::GameObject>> iconLock;
    std::vector<engine::Ref<engine::GameObject>> iconSkillUsing;
    std::vector<engine::Ref<engine::GameObject>> changeButtons;
    bool isSelecting = false;
    int indexSkillSelecting = -1;
    int positionSkillSelecting = 0;
    engine::Ref<TutorialController> tutorial;

private:
    void BuildWidgets();
    void StopSelecting();
    int HeroId() const;
    const struct SkillPlayerSettings* Settings() const;

    engine::Ref<SkillPanel> _shop;
    int _questionMarkPlace = -1;
};

} // namespace game
