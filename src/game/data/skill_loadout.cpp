#include "game/data/skill_loadout.h"

#include <nlohmann/json.hpp>

namespace game {

std::string SkillLoadoutKey(int heroId) {
    return "Skill_Settings_Player_" + std::to_string(heroId);
}

std::string SkillLoadoutJson(const ListSkillState& loadout) {
    std::string text = "{\"listSkillStates\":[";
    for (size_t i = 0; i < loadout.listSkillStates.size(); ++i) {
        const SkillState& entry = loadout.listSkillStates[i];
        text += (i == 0 ? "" : ",") + std::string("{\"state\":") + std::to_string(entry.state) +
                ",\"position\":" + std::to_string(entry.position) + "}";
    }
    return text + "]}";
}

std::optional<ListSkillState> ParseSkillLoadout(const std::string& text, std::string& why) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    const auto list = document.is_object() ? document.find("listSkillStates") : document.end();
    if (!document.is_object() || list == document.end() || !list->is_array()) {
        why = "no \"listSkillStates\" list";
        return std::nullopt;
    }
    ListSkillState loadout;
    for (const nlohmann::json& entry : *list) {
        const auto isInt = [&entry](const char* name) {
            const auto found = entry.find(name);
            return found != entry.end() && found->is_number_integer();
        };
        if (!entry.is_object() || !isInt("state") || !isInt("position")) {
            why = "an entry without integer \"state\" and \"position\"";
            return std::nullopt;
        }
        const auto read = [&entry](const char* name) {
            const long long value = entry.at(name).get<long long>();
            return value < -1000 || value > 1000 ? -1000 : static_cast<int>(value);
        };
        loadout.listSkillStates.push_back(SkillState{read("state"), read("position")});
    }
    return loadout;
}

} // namespace game
