#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Text;
} // namespace engine

namespace game {

class MenuManager;

// The weapon shop of the menu: the shown hero buys starting weapons with oranges or rewarded videos
// and chooses the one he carries into the fight. While the panel is open the hero holds the weapon
// shown in his right hand and strikes the weapon pose. Ownership, video progress and the weapon in
// use are kept per hero in the plain store.
class WeaponPanel : public engine::Behaviour {
    KA_COMPONENT(WeaponPanel)
public:
    // The gun comes only from the daily reward.
    static constexpr int DailyRewardWeapon = 7;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;

    // The menu hands itself over once its heroes stand (the panel lives in the menu's own template).
    // Builds one display model per weapon from the game's weapon templates (looks only) when the
    // scene names none.
    void Attach(MenuManager& menu);

    // Button handlers.
    void OnClickWeapon(int indexWeapon);
    void OnClickBtBuyCoin();
    void OnClickBtBuyVideo();
    void OnEquiq();
    void OnEquiqqed();
    void OnDeactiveWeapon();
    // After a hero change: the new hero holds his own weapon.
    void SetWeaponOnOpen();

    // The weapon the shown hero carries: the saved index when it names an owned weapon, else 0.
    int SavedWeapon() const;

    engine::Ref<MenuManager> _menuManager;
    std::vector<engine::Ref<engine::Animator>> _characters;
    std::vector<engine::Ref<engine::GameObject>> _listWeaponObject;
    std::vector<engine::Ref<engine::GameObject>> _handPosition;
    std::vector<engine::Ref<engine::GameObject>> _listWeapon;
    engine::Ref<engine::GameObject> _selecting;
    std::vector<engine::Ref<engine::GameObject>> _iconLock;
    std::vector<int> _priceCoin;
    std::vector<int> _priceVideo;
    engine::Ref<engine::Text> _textPriceCoin;
    engine::Ref<engine::Text> _textPriceVideo;
    engine::Ref<engine::GameObject> _btBuyCoin;
    engine::Ref<engine::GameObject> _btBuyVideo;
    engine::Ref<engine::GameObject> _btEquiq;
    engine::Ref<engine::GameObject> _btEquiqqed;
    engine::Ref<engine::GameObject> _getInDailyReward;
    std::string dataWeapon;
    std::string dataVideo;
    int indexWeaponSelecting = 0;

private:
    void BuildDisplayModels();
    void LoadData();
    void SaveData();
    void SetUI();
    void SetWeapon();
    void OnBuySuccess();
    void ShowWeapon(int indexWeapon);
    void FindCharacters();
    void FillHandPositions();
    void SaveWeaponInUse(int indexWeapon);
    void ShowVideoPrice();
    // -1 without a shown hero.
    int HeroId() const;
    engine::Animator* ShownAnimator() const;
    int Price(const std::vector<int>& prices) const;

    // The hero whose strings `dataWeapon` and `dataVideo` are.
    int _dataHeroId = -1;
    // One hero's store keys, built when the hero changes rather than at every read of the panel.
    struct HeroKeys {
        int heroId = -1;
        std::string owned;
        std::string videos;
        std::string inUse;
    };
    const HeroKeys& KeysOf(int heroId) const;
    // A deque: a reference KeysOf gave stays good when another hero's keys are added.
    mutable std::deque<HeroKeys> _keys;
};

} // namespace game
