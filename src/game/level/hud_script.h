#pragma once

#include "engine/core/component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// The fight's heads-up display: health bars, the enemy status, the hit counter and the info texts.
// The fighter reports to it; the widgets themselves arrive with the heads-up display, and until then
// these calls show nothing.
class HUDScript : public engine::Behaviour {
    KA_COMPONENT(HUDScript)
public:
    void ChangePlayerHealth(float max, float current) {
        (void)max;
        (void)current;
    }
    void ChangeEnemyStatus(float max, float current, const std::string& name, engine::GameObject* enemy) {
        (void)max;
        (void)current;
        (void)name;
        (void)enemy;
    }
    // `direction` 1 shows on the left side, anything else on the right.
    void HitTextEffect(int direction) { (void)direction; }
    void InfoTextEffect(const std::string& text, int direction) {
        (void)text;
        (void)direction;
    }
    // The level flow's calls: the hero's name and portrait, the level's name, its progress (0..100)
    // and the orange counter.
    void ChangePlayerNamePortrait(const std::string& name, const std::string& portrait) {
        (void)name;
        (void)portrait;
    }
    void ChangeLevelName(int level) { (void)level; }
    void ChangeLevelStatus(float percent) { (void)percent; }
    void ChangeCollectedOrangeText(int oranges) { (void)oranges; }
};

} // namespace game
