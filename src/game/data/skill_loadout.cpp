/*
 * Turns a hero's skill loadout into stored JSON text and back, and puts a default in place of text
 * that cannot be used. Loading parses the stored text for its shape, then checks the result
 * against the hero's skill count and the places of the bar; a failure at either stage logs one
 * line and overwrites the stored text with the fallback. The reader at the end sits on top of this
 * path and keeps the last text with its parsed form, so loading the same hero again can skip the
 * parsing, and often the store as well.
 */
#include "game/data/skill_loadout.h"

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

#include <nlohmann/json.hpp>

#include <set>

namespace game {

std::string SkillLoadoutKey(int heroId) {
    return "Skill_Settings_Player_" + std::to_string(heroId);
}

std::string SkillLoadoutJson(const ListSkillState& loadout) {
    std::string text = "{\"listSkillStates\":[";
    for (size_t i = 0; i < loadout.listSkillStates.size(); ++i) {
        const SkillState& entry = loadout.listSkillStates[i];
        // The std::string around the first piece is needed: the separator is a plain character
        // pointer, and two of those cannot be added.
        text += (i == 0 ? "" : ",") + std::string("{\"state\":") + std::to_string(entry.state) +
                ",\"position\":" + std::to_string(entry.position) + "}";
    }
    return text + "]}";
}

engine::Result<ListSkillState> ParseSkillLoadout(const std::string& text) {
    const auto refuse = [](const char* why) { return engine::Error::Of(engine::ErrorCode::BadInput, why); };
    // With exceptions switched off, bad text comes back as a discarded value instead of a throw.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return refuse("not JSON");
    }
    const auto list = document.is_object() ? document.find("listSkillStates") : document.end();
    if (!document.is_object() || list == document.end() || !list->is_array()) {
        return refuse("no \"listSkillStates\" list");
    }
    ListSkillState loadout;
    for (const nlohmann::json& entry : *list) {
        // A number written as 1.0 counts as a float for the library, so it is refused here too.
        const auto isInt = [&entry](const char* name) {
            const auto found = entry.find(name);
            return found != entry.end() && found->is_number_integer();
        };
        if (!entry.is_object() || !isInt("state") || !isInt("position")) {
            return refuse("an entry without integer \"state\" and \"position\"");
        }
        // The range is tested on the long long, before narrowing to int. A position of 5000 reads
        // as -1000, which SkillLoadoutFault then rejects; a state of 5000 also reads as -1000 but
        // passes as an unknown state.
        const auto read = [&entry](const char* name) {
            const long long value = entry.at(name).get<long long>();
            return value < -1000 || value > 1000 ? -1000 : static_cast<int>(value);
        };
        loadout.listSkillStates.push_back(SkillState{read("state"), read("position")});
    }
    return loadout;
}

int SkillCountOf(int heroId) {
    switch (heroId) {
    case 0:
        return 4;
    case 1:
    case 4:
        return 2;
    default:
        return 0;
    }
}

ListSkillState DefaultSkillLoadout(int heroId) {
    ListSkillState loadout;
    for (int i = 0; i < SkillCountOf(heroId); ++i) {
        // Hero 0 gets places 0, 1 and 2 filled and a locked fourth entry; heroes 1 and 4 get
        // places 0 and 1.
        loadout.listSkillStates.push_back(i < FirstSoldSkill ? SkillState{1, i} : SkillState{-1, -1});
    }
    return loadout;
}

std::string SkillLoadoutFault(const ListSkillState& loadout, int heroId) {
    const int count = SkillCountOf(heroId);
    if (static_cast<int>(loadout.listSkillStates.size()) != count) {
        return std::to_string(loadout.listSkillStates.size()) + " entries for " + std::to_string(count) +
               " skills";
    }
    std::set<int> taken;
    for (const SkillState& entry : loadout.listSkillStates) {
        if (entry.position < -1 || entry.position >= SkillBarPlaces) {
            return "position " + std::to_string(entry.position) + " outside the skill bar";
        }
        // Only equipped entries claim a place, so two entries of state 0 may both carry position
        // 2. The insert reports false when an earlier equipped entry already took the place.
        if (entry.state == 1 && (entry.position < 0 || !taken.insert(entry.position).second)) {
            return "an equipped skill without a place of its own";
        }
    }
    return {};
}

ListSkillState LoadSkillLoadout(int heroId, const ListSkillState& fallback) {
    const std::string key = SkillLoadoutKey(heroId);
    if (!engine::PlayerPrefs::HasKey(key)) {
        SaveSkillLoadout(heroId, fallback);
        return fallback;
    }
    const engine::Result<ListSkillState> saved = ParseSkillLoadout(engine::PlayerPrefs::GetString(key));
    // Both stages report through this one string, and empty means the loadout can be used.
    const std::string why = saved ? SkillLoadoutFault(*saved, heroId) : saved.GetError().message;
    if (why.empty()) {
        return *saved;
    }
    engine::Log::Line("skill loadout \"" + key + "\" unusable (" + why + "); the default is used");
    SaveSkillLoadout(heroId, fallback);
    return fallback;
}

void SaveSkillLoadout(int heroId, const ListSkillState& loadout) {
    engine::PlayerPrefs::SetString(SkillLoadoutKey(heroId), SkillLoadoutJson(loadout));
}

void SkillLoadoutReader::Load(int heroId, ListSkillState& loadout) {
    if (heroId != _heroId) {
        _heroId = heroId;
        _key = SkillLoadoutKey(heroId);
        // An empty text makes the test below fail, so another hero's parsed loadout is not handed
        // out.
        _text.clear();
    }
    // Nothing written to the store since the last read: it still holds `_text`.
    const bool unchanged =
        !_text.empty() &&
        (engine::PlayerPrefs::Revision() == _revision ||
         (engine::PlayerPrefs::HasKey(_key) && engine::PlayerPrefs::GetString(_key) == _text));
    if (!unchanged) {
        _parsed = LoadSkillLoadout(heroId, DefaultSkillLoadout(heroId));
        // The store now holds what was returned, so its text stands for `_parsed`.
        _text = engine::PlayerPrefs::GetString(_key);
    }
    // Taken after LoadSkillLoadout, whose own save would otherwise look like a later change. It
    // also moves on when only the text comparison matched, so the next call can stop at the
    // revision.
    _revision = engine::PlayerPrefs::Revision();
    loadout.listSkillStates.assign(_parsed.listSkillStates.begin(), _parsed.listSkillStates.end());
}

} // namespace game
