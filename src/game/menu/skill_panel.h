#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/menu/skill_player_settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class MenuManager;
class SkillPreview;
class SkillSettings;
class TutorialController;

// The shop side of the skill panel: the shown hero's purchasable skills in a row, a preview of the
// chosen one and the buy button. Skills are bought strictly in order, for oranges or videos.
class SkillPanel : public engine::Behaviour {
    KA_COMPONENT(SkillPanel)
public:
    static constexpr int ShopPlaces = SkillPlayerSettings::ShopPlaces;
    static constexpr int FirstVideoPrice = 100; // prices below it count videos
    // Drawn on a shop place without a skill to sell.
    static constexpr const char* Placeholder = "dau hoi";

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;

    // The menu hands itself over once its heroes stand: builds the panel's widgets and the per-hero
    // settings.
    void Attach(MenuManager& menu);

    // Reads the settings assets for the menu's heroes; an asset made for another hero is a content
    // error, and that hero then sells nothing.
    void ReadSettings();

    // Button handlers.
    void OnClickSkill(int i);
    void OnClickUnlockSkill();
    // Operations.
    void CheckSkillEnable(int a);
    void SetImageSkill(int idPlayer);
    void ActiveEffectButton(int a);
    void ActiveButton(int i);
    void ComingSoon();
    void UnlockSkillByCoin();
    void UnlockSkillByVideo();
    void UnlockSkill();
    // Shows loadout entry `entry` of the shown hero in the preview window (a tap on one of his skills
    // on the loadout side); the buy button waits for the next tap on the shop row.
    void PreviewEntry(int entry);

    // Purchasable skills the shown hero has bought, 0 to the number sold.
    int Bought() const;
    int VideosWatched() const;
    const SkillPlayerSettings* Shown() const;

    // The settings assets in the order of the menu's heroes, and what was read from them for the heroes
    // standing (a hero whose asset is missing or another hero's has none).
    std::vector<SkillPlayerSettingsAsset*> skillPlayerAssets;
    std::vector<SkillPlayerSettings> skillPlayers;
    engine::Ref<MenuManager> menuManager;
    engine::Ref<SkillSettings> skillSettings;
    std::vector<engine::Ref<engine::GameObject>> skillsImage;
    std::vector<engine::Ref<engine::Image>> skillsImageBG;
    engine::Ref<engine::GameObject> waringSkill;
    engine::Ref<engine::GameObject> choosingSkill;
    engine::Ref<engine::GameObject> videoSkill;
    engine::Ref<engine::Text> videoSkillName;
    engine::Ref<SkillPreview> livePreview;
    engine::Ref<engine::GameObject> btBuy;
    engine::Ref<engine::Text> textPriceSkill;
    engine::Ref<engine::GameObject> textPriceObject;
    engine::Ref<engine::Image> iconPriceSkill;
    engine::Ref<engine::GameObject> unlockPreviousSkill;
    engine::Ref<engine::GameObject> comingsoonText;
    engine::Ref<TutorialController> tutorial;

private:
    void BuildWidgets();
    // The menu's button that opens the panel.
    engine::GameObject* OpeningButton() const;
    void ShowPreview(int i);
    void ShowEntry(size_t entry);
    void MoveFrameTo(int i);
    void MarkNext(int a);
    int HeroId() const;
    std::string HeroTemplate() const;
    int Price(int i) const;
};

} // namespace game
