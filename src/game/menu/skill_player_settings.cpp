/*
 * Loads, checks and answers for one hero's skill data. Fields rejects lists that do not fit the
 * hero while reading, and the lookups still tolerate short lists, so an entry built without an
 * asset simply sells nothing.
 */
#include "game/menu/skill_player_settings.h"

#include "engine/resources/resources.h"
#include "game/data/skill_loadout.h"

#include <algorithm>

namespace game {

namespace {

// Checks only while reading. The expected length comes from heroId, so that field has to be
// visited before this is called.
void RequireOnePerSkill(engine::FieldVisitor& visitor, const char* name, size_t count, int heroId) {
    const int skills = SkillCountOf(heroId);
    if (visitor.IsReading() && static_cast<int>(count) != skills) {
        visitor.Reject(name, "has " + std::to_string(count) + " entries for hero " + std::to_string(heroId) +
                                 "'s " + std::to_string(skills) + " skills");
    }
}

} // namespace

void SkillPlayerSettings::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("heroId", heroId);
    visitor.Field("firstSkillIndex", firstSkillIndex);
    visitor.Field("skillSpriteBlack", skillSpriteBlack);
    visitor.Field("skillSpriteWhite", skillSpriteWhite);
    visitor.Field("names", names);
    visitor.Field("priceSkill", priceSkill);
    RequireOnePerSkill(visitor, "skillSpriteBlack", skillSpriteBlack.size(), heroId);
    RequireOnePerSkill(visitor, "skillSpriteWhite", skillSpriteWhite.size(), heroId);
    RequireOnePerSkill(visitor, "names", names.size(), heroId);
    // A price of 0 would count as already paid, since zero watched videos reach it. The number of
    // prices is not checked: fewer prices just mean fewer skills sold.
    if (visitor.IsReading() &&
        std::any_of(priceSkill.begin(), priceSkill.end(), [](int p) { return p < 1; })) {
        visitor.Reject("priceSkill", "every price must be at least 1 (an orange price or a video count)");
    }
}

// The shortest list decides. If FirstSoldSkill is 3, six full entries leave 3 skills, and two
// prices cut that to 2; fewer entries than FirstSoldSkill give 0, not a negative count.
int SkillPlayerSettings::SoldCount() const {
    const size_t icons = std::min({skillSpriteBlack.size(), skillSpriteWhite.size(), names.size()});
    const int withIcon = std::max(0, static_cast<int>(icons) - FirstSoldSkill);
    return std::min({withIcon, static_cast<int>(priceSkill.size()), ShopPlaces});
}

const std::string& SkillPlayerSettings::Icon(size_t entry, bool owned) const {
    // Static because the method returns a reference, which must outlive the call when there is no
    // such entry.
    static const std::string none;
    const std::vector<std::string>& icons = owned ? skillSpriteWhite : skillSpriteBlack;
    return entry < icons.size() ? icons[entry] : none;
}

std::string SkillPlayerSettings::Name(size_t entry) const {
    return entry < names.size() ? names[entry] : std::string();
}

void RegisterSkillPlayerSettingsKind() {
    engine::Resources::RegisterRecordKind<SkillPlayerSettingsAsset>();
}

} // namespace game
