#pragma once

#include "engine/core/component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// One enemy's pick from the lists: which palette, accessory and name.
struct VariationChoice {
    int palette = 0;
    int accessory = 0;
    int nameIndex = 0;
};

// What tells one ordinary enemy from another of his kind: a palette of street colours, an accessory
// built of primitives on the figure (cap, bandana, glasses, jacket or beard) and a name from the
// game's list. It is chosen from the level, the wave and the enemy's place in it, never from the
// game's random numbers, so a seeded run plays as it did; places of one wave never share a look.
class FighterVariation : public engine::Behaviour {
    KA_COMPONENT(FighterVariation)
public:
    enum class Accessory { Cap = 0, Bandana = 1, Glasses = 2, Jacket = 3, Beard = 4 };
    static constexpr int Palettes = 8;
    static constexpr int Accessories = 5;

    void Fields(engine::FieldVisitor& visitor) override;

    // The variation of the enemy at `place` (0, 1, ...) of wave `wave` (0, 1, ...) in level `level`.
    static VariationChoice Choose(int level, int wave, int place);
    // Adds the variation to `fighter` (an enemy's root, its figure under it) and recolours and dresses
    // the figure. Returns the component, or null when the fighter has no figure.
    static FighterVariation* Apply(engine::GameObject& fighter, const VariationChoice& chosen);
    // Recolours and dresses the figure under `root`: the enemy in play (`live`: the new parts start
    // with the world) or his portrait's model in its studio (never started).
    void Dress(engine::GameObject& root, bool live) const;
    // The name from the list for a fighter of this gender (female when `female`).
    const std::string& Name(bool female) const;
    // Tells portraits apart: "v<palette><accessory>".
    std::string Key() const;

    VariationChoice _choice;
};

} // namespace game
