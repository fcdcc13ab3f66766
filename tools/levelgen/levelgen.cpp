/*
 * Turns one JSON table into the text of street and level templates, returned as a map from
 * template path to file text; nothing is written to disk here. Generate checks the table, makes
 * the streets, then takes the level rows in order. Each row is a compact string that ParseRow and
 * ParseWave read into a LevelRow, from which LevelTemplate builds the JSON, with AddBreakables
 * adding props. The first error ends the run, and Generate puts the number of the row in front of
 * it.
 */
#include "levelgen/levelgen.h"

#include "levelgen/streets.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

namespace levelgen {

namespace {

using json = nlohmann::ordered_json;
using engine::Result;

engine::Error Fault(std::string message) {
    return engine::Error::Of(engine::ErrorCode::Content, std::move(message));
}

// Must equal the length of WeaponNames, the empty entry 0 included: ParseRow admits numbers below
// it and LevelTemplate uses them as an index. The error texts name the range 1 to 7 as well.
constexpr int WeaponCount = 8;

// The weapon templates by number, as the game names them (0 is no weapon).
const std::vector<std::string>& WeaponNames() {
    static const std::vector<std::string> names = {"",        "1BaseBallBat", "2Wrench", "3Crowbar",
                                                   "4Hammer", "5Mallet",      "6Knife",  "7Gun"};
    return names;
}
// Takes the place of the end point for each wave of a special level, even where the row gives one
// with "@".
constexpr double SpecialBossEnd = 0.5;
// Where a wave's standing enemies wait, in steps from the wave's start, and the gap between them.
constexpr double StillEnemyStep = 5.0;
// Counted through the whole wave, not per group: by default the first waits 5 steps in, the second
// 6.6 and the third 8.2.
constexpr double StillEnemyGap = 1.6;

struct Group {
    std::string kind;
    int count = 0;
    bool still = false;
};

struct WaveRow {
    std::vector<Group> groups;
    // -1 means the wave has no "m" entry and the level's own limit applies. An "m0" counts as
    // given.
    int maxSpawn = -1;
    // NAN means no "@" entry: the wave then ends one waveLength after the previous one. Test it
    // with isnan, since NAN compares unequal even to itself.
    double endPoint = NAN;
    double stillFrom = StillEnemyStep;
};

struct LevelRow {
    int level = 0;
    std::vector<WaveRow> waves;
    // Weapon number and percent, in the order of the row.
    std::vector<std::pair<int, int>> weapons;
    // Weapons lying free along the walk, one in each wave's stretch, in order.
    std::vector<int> lying;
    // A percent from 0 to 100; at 0 the template gets no crate fields.
    int crates = 0;
    // A special level starts at 0, uses fixed end points and places for standing enemies, and gets
    // no breakables.
    bool special = false;
    int maxSpawn = 2;
};

// Keeps empty parts in the middle but not one at the end, as getline finds nothing after the last
// separator: "a;;b" gives three parts, "a;" gives one.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) {
        parts.push_back(part);
    }
    return parts;
}

// Splits at runs of white space, so no word is empty; ParseWave relies on that when it looks at
// token[0].
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// Takes digits only, so a sign, a space or a decimal point is refused and no number read here is
// negative. That leaves -1 free to mean "not given" in WaveRow.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    out = std::stoi(text);
    return true;
}

// stod throws when it finds no number or one out of range, and stops quietly at trailing text;
// comparing used with the length catches "40x". It also reads "inf" and "nan", hence isfinite.
bool ParseNumber(const std::string& text, double& out) {
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && std::isfinite(out);
}

// "L3" three side-entering light thugs, "L2s" two standing still, "m3" at most three in play at once,
// "@40" the wave ends at z = 40, ">12" its standing enemies wait 12 steps into it.
Result<WaveRow> ParseWave(const std::string& text, const json& kinds) {
    WaveRow wave;
    for (const std::string& token : Words(text)) {
        // An "m" without a proper number falls through to the group parsing below and is reported
        // there as a bad wave entry.
        if (token[0] == 'm' && token.size() > 1 && ParseInt(token.substr(1), wave.maxSpawn)) {
            continue;
        }
        if (token[0] == '@') {
            if (!ParseNumber(token.substr(1), wave.endPoint)) {
                return Fault("bad end point '" + token + "'");
            }
            continue;
        }
        if (token[0] == '>') {
            if (!ParseNumber(token.substr(1), wave.stillFrom) || !(wave.stillFrom > 0)) {
                return Fault("bad standing place '" + token + "' (steps into the wave, above 0)");
            }
            continue;
        }
        Group group;
        size_t i = 0;
        // The kind is the whole run of leading capitals, so it may be longer than one letter.
        // "L12s" splits into the kind "L" and the rest "12s".
        while (i < token.size() && std::isalpha(static_cast<unsigned char>(token[i])) &&
               std::isupper(static_cast<unsigned char>(token[i]))) {
            ++i;
        }
        group.kind = token.substr(0, i);
        std::string rest = token.substr(i);
        // The "s" has to go before the count is read, because ParseInt takes nothing but digits.
        // The count must be written out: a bare "L" or "Ls" is an error.
        if (!rest.empty() && rest.back() == 's') {
            group.still = true;
            rest.pop_back();
        }
        if (!kinds.contains(group.kind) || !ParseInt(rest, group.count) || group.count < 1) {
            return Fault("bad wave entry '" + token +
                         "' (expected a kind letter, a count and an optional s)");
        }
        wave.groups.push_back(group);
    }
    // Settings alone, as in "m3 @40", do not make a wave.
    if (wave.groups.empty()) {
        return Fault("a wave needs at least one enemy");
    }
    return wave;
}

// Reads a row such as "4: L3 m2 | L2s @40 ; c 20 ; w 1:50 ; l 3": level 4 with two waves, a crate
// percent of 20, weapon 1 at 50 percent and weapon 3 lying in the first stretch. Waves are parted
// by bars and stand before the first semicolon; the options after it may come in any order.
Result<LevelRow> ParseRow(const std::string& text, const json& kinds) {
    LevelRow row;
    // Only the first colon ends the level number; later ones belong to the weapon:percent pairs.
    const size_t colon = text.find(':');
    if (colon == std::string::npos ||
        !ParseInt(Words(text.substr(0, colon)).empty() ? "" : Words(text.substr(0, colon))[0], row.level)) {
        return Fault("a row starts with its level number and a colon");
    }
    const std::vector<std::string> sections = Split(text.substr(colon + 1), ';');
    // Section 0 holds the waves and is read last. A repeated "w" or "l" adds to its list, while a
    // repeated "c" or "max" replaces the earlier number.
    for (size_t s = 1; s < sections.size(); ++s) {
        const std::vector<std::string> words = Words(sections[s]);
        if (words.empty()) {
            continue;
        }
        if (words[0] == "sp" && words.size() == 1) {
            row.special = true;
        } else if ((words[0] == "c" && words.size() == 2 && ParseInt(words[1], row.crates) &&
                    row.crates <= 100) ||
                   (words[0] == "max" && words.size() == 2 && ParseInt(words[1], row.maxSpawn))) {
            // The number went straight into the row.
        } else if (words[0] == "l" && words.size() > 1) {
            for (size_t i = 1; i < words.size(); ++i) {
                int weapon = 0;
                if (!ParseInt(words[i], weapon) || weapon < 1 || weapon >= WeaponCount) {
                    return Fault("bad lying weapon '" + words[i] + "' (weapon 1 to 7)");
                }
                // The place in this list, not the weapon's number, decides where along the walk it
                // lies.
                row.lying.push_back(weapon);
            }
        } else if (words[0] == "w" && words.size() > 1) {
            for (size_t i = 1; i < words.size(); ++i) {
                const std::vector<std::string> pair = Split(words[i], ':');
                int weapon = 0, percent = 0;
                // Each percent is checked by itself; the sum over the pairs is not limited.
                if (pair.size() != 2 || !ParseInt(pair[0], weapon) || !ParseInt(pair[1], percent) ||
                    weapon < 1 || weapon >= WeaponCount || percent > 100) {
                    return Fault("bad weapon '" + words[i] + "' (expected weapon:percent, weapon 1 to 7)");
                }
                row.weapons.emplace_back(weapon, percent);
            }
        } else {
            return Fault("unknown option '" + sections[s] + "'");
        }
    }
    // An empty stretch between two bars, as in "L3 || L2", reaches ParseWave as a wave without
    // enemies and is refused.
    for (const std::string& waveText : Split(sections[0], '|')) {
        KA_TRY_ASSIGN(WaveRow wave, ParseWave(waveText, kinds));
        row.waves.push_back(std::move(wave));
    }
    return row;
}

bool IsBoss(const std::string& kind, const json& table) {
    const json& bosses = table["bossKinds"];
    return std::find(bosses.begin(), bosses.end(), kind) != bosses.end();
}

// Steps into a wave where its breakable stands: before the enemies waiting in it.
constexpr double WaveBreakableStep = 3.6;

// Breakable props along the walk: one a few steps into each wave, near the back edge where the street's
// own props stand, and in the first wave one more right in the hero's path, so every level opens with
// something to smash. The kinds take turns from level to level.
void AddBreakables(json& children, const json& table, int level, const std::vector<double>& waveEnds,
                   double startPoint) {
    // The key is optional, unlike those Generate insists on. An empty list has to stop here too,
    // as place() takes a remainder by its size.
    if (!table.contains("breakables") || !table["breakables"].is_array() || table["breakables"].empty()) {
        return;
    }
    const json& kinds = table["breakables"];
    const double depth = table["depth"].get<double>();
    // The turn wraps around the list: with three kinds, turn 5 picks index 2. The number in the
    // name comes from the children so far, less the street; after two lying weapons the first prop
    // is Breakable2. As the list grows with each prop, the names stay distinct.
    auto place = [&children, &kinds](size_t turn, double x, double z) {
        const std::string kind = kinds[turn % kinds.size()].get<std::string>();
        children.push_back(
            {{"template", kind},
             {"name", "Breakable" + std::to_string(children.size() - 1)},
             {"position", json::array({std::round(x * 100) / 100, 0, std::round(z * 100) / 100})}});
    };
    // The extra prop in the hero's path: turn 0 makes it the first kind in each level, in the
    // middle of the street.
    place(0, 0, startPoint + 2.5);
    double previous = startPoint;
    for (size_t i = 0; i < waveEnds.size(); ++i) {
        // The back edge is at -depth. With a depth of 3 the props stand at -2.5 and -2.1 by turns,
        // so they do not form a straight line.
        const double x = -depth + 0.5 + 0.4 * static_cast<double>(i % 2);
        // Adding the level shifts the order: with three kinds, level 4 starts at index 1 and goes
        // on with 2 and 0.
        place(static_cast<size_t>(level) + i, x, previous + WaveBreakableStep);
        previous = waveEnds[i];
    }
}

// An error when a wave's standing enemies would wait past its end, where the camera never lets the
// hero reach them.
// The template is written field by field in its file order. NOLINTNEXTLINE(readability-function-size)
Result<json> LevelTemplate(const LevelRow& row, const json& table, const std::string& street) {
    const double depth = table["depth"].get<double>();
    const double waveLength = table["waveLength"].get<double>();
    const double startPoint = row.special ? 0.0 : table["startPoint"].get<double>();
    json waves = json::array();
    std::vector<double> waveEnds;
    // Each wave begins where the one before it ended, while "@" is a place on the z axis and not a
    // length. With a start of 0 and a waveLength of 20, the waves "L3 | L3 @45 | L3" end at 20, 45
    // and 65.
    double previous = startPoint;
    for (const WaveRow& w : row.waves) {
        const double end =
            row.special ? SpecialBossEnd : (std::isnan(w.endPoint) ? previous + waveLength : w.endPoint);
        json still = json::array(), side = json::array(), bosses = json::array();
        int standing = 0;
        for (const Group& g : w.groups) {
            // The lookup relies on ParseWave having checked the kind against this same table.
            const std::string path = table["kinds"][g.kind].get<std::string>();
            for (int i = 0; i < g.count; ++i) {
                if (g.still) {
                    // Standing enemies wait ahead of the hero, spread in depth.
                    const double z = row.special ? 2.0 + 1.2 * standing
                                                 : previous + w.stillFrom + StillEnemyGap * standing;
                    // Standing exactly on the end is refused too. A wave 20 long holds ten by
                    // default, the last at 5 + 9 * 1.6 = 19.4. Special levels are left out because
                    // their enemies start at z = 2, beyond the fixed end of 0.5.
                    if (!row.special && !(z < end)) {
                        return Fault("wave " + std::to_string(waves.size() + 1) +
                                     ": a standing enemy would wait past the wave's end");
                    }
                    // Runs through three lanes: with a depth of 3 the enemies stand at -1.5, 0 and
                    // 1.5, then at -1.5 again.
                    const double x = (standing % 3 - 1) * depth * 0.5;
                    still.push_back({{"_enemy", path},
                                     {"_position", json::array({std::round(x * 100) / 100, 0,
                                                                std::round(z * 100) / 100})}});
                    ++standing;
                } else if (IsBoss(g.kind, table)) {
                    // Only a boss without the "s" gets here; a standing one went into the still
                    // list above.
                    bosses.push_back(path);
                } else {
                    side.push_back(path);
                }
            }
        }
        json wave = {{"_maxSpawnEnemyCount", w.maxSpawn >= 0 ? w.maxSpawn : row.maxSpawn}};
        // Empty lists are left out of the wave instead of being written as empty arrays.
        if (!still.empty()) {
            wave["stillEnemies"] = std::move(still);
        }
        if (!side.empty()) {
            wave["waweEnemies"] = std::move(side);
        }
        if (!bosses.empty()) {
            wave["bossEnemies"] = std::move(bosses);
        }
        wave["_endPoint"] = end;
        waveEnds.push_back(end);
        waves.push_back(std::move(wave));
        previous = end;
    }
    // An ordered_json keeps keys in the order they are added, so moving an assignment below
    // changes the order in the generated file.
    json fields = {{"_level", row.level}, {"_specialBossScene", row.special}};
    if (!row.weapons.empty()) {
        json weapons = json::array();
        for (const auto& [weapon, percent] : row.weapons) {
            weapons.push_back({{"_weapon", weapon}, {"_percent", percent}});
        }
        fields["_giveWeapons"] = std::move(weapons);
    }
    if (row.crates > 0) {
        fields["_dropPercent"] = row.crates;
        fields["_dropCratefreqSecond"] = table["crateSeconds"].get<double>();
        if (table.contains("crateDrop")) {
            fields["_dropCrate"] = table["crateDrop"];
        }
    }
    fields["_down"] = depth;
    fields["_up"] = -depth;
    fields["_startPoint"] = startPoint;
    fields["_waves"] = std::move(waves);
    // The street has to be the first child, as AddBreakables subtracts it when it numbers its
    // props.
    json children = json::array({{{"template", "Streets/" + street}, {"name", "Street"}}});
    // A weapon lying a few steps into each wave's stretch, near the back or the front by turns.
    for (size_t i = 0; i < row.lying.size(); ++i) {
        // Stretches are counted in the table's waveLength: with a start of 0 and a length of 20,
        // the third weapon lies at z = 46.
        const double z = startPoint + waveLength * static_cast<double>(i) + 6.0;
        const double x = i % 2 == 0 ? -depth * 0.4 : depth * 0.4;
        children.push_back({{"template", "items/" + WeaponNames()[static_cast<size_t>(row.lying[i])]},
                            {"name", "LyingWeapon" + std::to_string(i)},
                            {"position", json::array({std::round(x * 100) / 100, 0.05, z})}});
    }
    if (!row.special) {
        AddBreakables(children, table, row.level, waveEnds, startPoint);
    }
    json root = {
        {"name", "Level" + std::to_string(row.level)},
        {"components", json::array({{{"type", "LevelDesignScript"}, {"fields", std::move(fields)}}})},
        {"children", std::move(children)}};
    return json{{"kind", "Template"}, {"root", std::move(root)}};
}

std::string Text(const json& document) {
    return document.dump(2) + "\n";
}

} // namespace

Result<std::map<std::string, std::string>> Generate(const std::string& tableText) {
    // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
    // line tests.
    const json table = json::parse(tableText, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        return Fault("the table is not a JSON object");
    }
    // Only the presence of these keys is checked. "breakables" and "crateDrop" may be missing and
    // are looked up where they are used.
    for (const char* key : {"kinds", "bossKinds", "levels", "depth", "waveLength", "startPoint",
                            "crateSeconds", "streetLength"}) {
        if (!table.contains(key)) {
            return Fault(std::string("missing \"") + key + "\"");
        }
    }
    std::map<std::string, std::string> files;
    const std::vector<std::string>& streets = StreetNames();
    // Writes each street once, whether or not a level uses it; levels refer to it by its path.
    for (const std::string& street : streets) {
        files["Streets/" + street] = Text(StreetTemplate(street, table["streetLength"].get<double>()));
    }
    int expected = 1;
    for (const json& entry : table["levels"]) {
        const std::string where = "levels row " + std::to_string(expected) + ": ";
        if (!entry.is_string()) {
            return Fault(where + "not a string");
        }
        Result<LevelRow> row = ParseRow(entry.get<std::string>(), table["kinds"]);
        if (!row) {
            // Puts the row in front of the inner message, as in "levels row 3: a wave needs at
            // least one enemy".
            return Fault(where + row.GetError().message);
        }
        // Rules out gaps, duplicates and swapped rows, so no level can overwrite another in files.
        if (row->level != expected) {
            return Fault(where + "rows must run 1, 2, 3... (found " + std::to_string(row->level) + ")");
        }
        // Streets take turns by level, counted from 0: with three streets, levels 1 and 4 share
        // the first.
        const std::string& street = streets[static_cast<size_t>(row->level - 1) % streets.size()];
        Result<json> level = LevelTemplate(*row, table, street);
        if (!level) {
            return Fault(where + level.GetError().message);
        }
        files["Levels/Level" + std::to_string(row->level)] = Text(*level);
        ++expected;
    }
    // Reached only when each row was good; after an error the caller gets none of the files.
    return files;
}

} // namespace levelgen
