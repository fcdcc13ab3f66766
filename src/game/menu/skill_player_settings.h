#pragma once

#include "engine/core/asset.h"
#include "engine/core/fields.h"

#include <cstddef>
#include <string>
#include <vector>

namespace game {

// What the skill panel knows of one menu hero's skills: the editor data of his settings asset.
struct SkillPlayerSettings {
    // Places of the shop's row: it sells at most this many.
    static constexpr int ShopPlaces = 3;

    int heroId = -1;
    // The fight's index of the hero's first skill (10 × his skill group): entry i is skill
    // firstSkillIndex + i.
    int firstSkillIndex = 0;
    // Per loadout entry, icons of the skill bar's drawing ("Strand0", "Brick1", ...): the dark one
    // for a skill not bought yet (the shop row, a locked entry), the light one for a skill he owns (the
    // bar, the fight).
    std::vector<std::string> skillSpriteBlack;
    std::vector<std::string> skillSpriteWhite;
    // Per loadout entry: the name the preview shows.
    std::vector<std::string> names;
    // Per purchasable skill (loadout entry 3 + k): 100 or more is a price in oranges, less the number of
    // rewarded videos it takes.
    std::vector<int> priceSkill;

    // Refuses, while loading, icon and name lists of another length than the hero's skills and
    // prices below 1.
    void Fields(engine::FieldVisitor& visitor);
    // Purchasable skills the shop sells: those with icons and a price.
    int SoldCount() const;
    // Loadout entry `entry`'s icon, light for a skill he owns and dark otherwise, and its name; "" when
    // there is none.
    const std::string& Icon(size_t entry, bool owned) const;
    std::string Name(size_t entry) const;
};

// One hero's settings asset: {"kind": "SkillPlayerSettings", "heroId": 0, ...}.
class SkillPlayerSettingsAsset : public engine::Asset {
    KA_ASSET(SkillPlayerSettings)
public:
    void Fields(engine::FieldVisitor& visitor) { settings.Fields(visitor); }
    SkillPlayerSettings settings;
};

void RegisterSkillPlayerSettingsKind();

} // namespace game
