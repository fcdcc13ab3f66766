#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class MenuManager;

// The super bonus window: when a weapon the shown hero lacks costs more than the balance but less
// than twice it, a rewarded video doubles the balance. A weapon's picture is its colour.
class SuperBonusControl : public engine::Behaviour {
    KA_COMPONENT(SuperBonusControl)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // Shows the window for the first weapon that qualifies; nothing when none does.
    void Init();
    void OnClickBuy();
    // The weapon offered, or -1.
    int Offered() const { return _offered; }

    engine::Ref<MenuManager> _menuManager;
    engine::Ref<engine::Text> priceTxt;
    engine::Ref<engine::Text> priceOld;
    std::vector<int> listPrice;
    engine::Ref<engine::Image> weaponImage;
    std::vector<engine::Color> _listImageWeapon;
    std::string dataWeapon;

private:
    int _offered = -1;
};

} // namespace game
