/*
 * Checks that fight content which cannot work fails to load, with an error naming both the file
 * and the JSON path at fault. Each test registers the kinds its JSON uses, fills a temporary
 * content folder and hands a table of broken resources to one shared helper, which writes, loads
 * and examines them in turn. After the table each test loads a well-formed resource of much the
 * same shape, so a loader that refused everything would not pass.
 */
#include "support/temp_content.h"

#include "engine/anim/animation_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "game/fighter/character_control.h"
#include "game/level/game_play_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fighter_test {
namespace {

// A resource written as `json` that must fail to load, naming its file and `path`.
struct RefusedCase {
    // Used only as a label in failure messages; it is not written to the resource.
    const char* name;
    std::string json;
    // Looked up as a substring of the error text, so the tail of a path is enough when the fault
    // lies deep inside a template.
    const char* path;
};

// Each case gets a resource path of its own, the stem plus its index: the ten cases under "Broken"
// become Broken0 to Broken9. No case overwrites another, and the error can be tied to exactly one
// file.
void ExpectRefused(const testing_support::TempContent& content, const std::string& stem,
                   const std::vector<RefusedCase>& cases) {
    int i = 0;
    for (const RefusedCase& c : cases) {
        const std::string path = stem + std::to_string(i++);
        content.WriteResource(path, c.json);
        const auto loaded = engine::Resources::TryLoadAny(path);
        // Reading the error below needs a failed load, so a case that loads ends this helper at
        // once. The calling test still goes on to its well-formed resource.
        ASSERT_FALSE(loaded) << c.name;
        const std::string error = loaded.GetError().ToString();
        EXPECT_NE(error.find(path + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
    }
}

// A broken attack, combo, reaction or grab set is a content error naming the file and JSON path.
TEST(FightContentErrors, BrokenSetsAreRefusedAtLoadWithTheirPath) {
    engine::RegisterAnimationComponents();
    game::RegisterFighterComponents();
    testing_support::TempContent content;
    // A real clip for the sets to point at, so that a case with another fault is not refused for a
    // missing clip. "NoSuchClip" is deliberately left unwritten.
    content.WriteResource("Clip", R"({"kind": "AnimationClip", "length": 0.4})");
    // A complete attack with a clip, a positive reach and a positive half-height. Only the
    // well-formed set at the end uses it.
    const std::string attack =
        R"({"Attack": {"_animation": "Clip"}, "CollSize": [1.2, 0.6], "_customReactions": []})";
    // The number in a path is the index in the array, so "/_attacks/0/" is the first attack. The
    // attack without a clip has a valid CollSize, which leaves the clip as its fault. The quoted
    // "12" is a string and must be refused where the bare number 12 is accepted as an index.
    const std::vector<RefusedCase> cases = {
        {"empty attack set", R"({"kind": "AttackSet", "fields": {"_comboStyle": true, "_attacks": []}})",
         "/fields/_attacks"},
        {"attack without clip", R"({"kind": "AttackSet", "fields": {"_attacks": [{"CollSize": [1, 0.5]}]}})",
         "/fields/_attacks/0/Attack/_animation"},
        {"zero reach",
         R"({"kind": "AttackSet", "fields": {"_attacks": [{"Attack": {"_animation": "Clip"}, "CollSize": [0, 0.5]}]}})",
         "/fields/_attacks/0/CollSize"},
        {"negative half-height",
         R"({"kind": "AttackSet", "fields": {"_attacks": [{"Attack": {"_animation": "Clip"}, "CollSize": [1, -0.5]}]}})",
         "/fields/_attacks/0/CollSize"},
        {"missing clip file",
         R"({"kind": "AttackSet", "fields": {"_attacks": [{"Attack": {"_animation": "NoSuchClip"}}]}})",
         "/fields/_attacks/0/Attack/_animation"},
        {"combo index not a number",
         R"({"kind": "ComboSet", "fields": {"_combos": [{"_comboIndex": "12", "_movementSets": []}]}})",
         "/fields/_combos/0/_comboIndex"},
        {"combo without steps",
         R"({"kind": "ComboSet", "fields": {"_combos": [{"_comboIndex": 12, "_movementSets": []}]}})",
         "/fields/_combos/0/_movementSets"},
        {"empty step list", R"({"kind": "ComboMovementSet", "fields": {"_movements": []}})",
         "/fields/_movements"},
        {"reaction list empty", R"({"kind": "ReactionSet", "fields": {}})", "/fields/_leftFaceWeak"},
        {"grab without steps", R"({"kind": "GrabSet", "fields": {"_grabbCombos": []}})",
         "/fields/_grabbCombos"},
    };
    ExpectRefused(content, "Broken", cases);
    content.WriteResource("Good", R"({"kind": "AttackSet", "fields": {"_attacks": [)" + attack + "]}}");
    EXPECT_NE(engine::Resources::LoadAny("Good"), nullptr);
}

} // namespace
} // namespace fighter_test

namespace fighter_test {
namespace {

// A weapon or a fighter whose weapon fields cannot work is refused when its template loads.
TEST(FightContentErrors, BrokenWeaponFieldsAreRefusedAtLoadWithTheirPath) {
    engine::RegisterTemplateKind();
    engine::RegisterAnimationComponents();
    game::RegisterFighterComponents();
    testing_support::TempContent content;
    content.WriteResource("Clip", R"({"kind": "AnimationClip", "length": 0.4})");
    // The brackets are part of the text because it is appended straight after "_weaponAttacks".
    // The swing itself is valid, so the cases using it fail only for their other field.
    const std::string swing = R"([{"Attack": {"_animation": "Clip"}, "CollSize": [1.2, 0.6]}])";
    // Puts the given text between the braces of the Weapons fields, so callers pass bare members
    // separated by commas, without outer braces.
    const auto weapon = [&](const std::string& fields) {
        return R"({"kind": "Template", "root": {"name": "W", "components": [{"type": "Weapons", "fields": {)" +
               fields + "}}]}}";
    };
    const std::vector<RefusedCase> cases = {
        {"weapon without swings", weapon(R"("_useCount": 3)"), "/_weaponAttacks"},
        {"hand out of range", weapon(R"("_animationHand": 3, "_weaponAttacks": )" + swing),
         "/_animationHand"},
        {"throw count below zero", weapon(R"("_throwCount": -1, "_weaponAttacks": )" + swing),
         "/_throwCount"},
        {"starting weapon without a template",
         R"({"kind": "Template", "root": {"name": "F", "components": [{"type": "CharacterControl", "fields": {"_leftHandWeapon": 8}}]}})",
         "/_leftHandWeapon"},
    };
    ExpectRefused(content, "BrokenWeapon", cases);
    // Stays on the accepted edge of both ranges: hand 2 and throw count 0 load, while 3 and -1 are
    // refused above.
    content.WriteResource("GoodWeapon",
                          weapon(R"("_animationHand": 2, "_throwCount": 0, "_weaponAttacks": )" + swing));
    EXPECT_NE(engine::Resources::LoadAny("GoodWeapon"), nullptr);
}

} // namespace
} // namespace fighter_test

namespace fighter_test {
namespace {

// A breakable object or a pickup that cannot work is refused when its template loads.
TEST(FightContentErrors, BrokenBreakablesAndPickupsAreRefusedAtLoadWithTheirPath) {
    engine::RegisterTemplateKind();
    engine::RegisterAnimationComponents();
    game::RegisterFighterComponents();
    game::RegisterLevelComponents();
    testing_support::TempContent content;
    // The children Model and Broken are always present, so "B/Broken" names an existing object,
    // starting from the root's name, and "B/Nothing" does not.
    const auto breakable = [](const std::string& fields) {
        return R"({"kind": "Template", "root": {"name": "B", "components": [{"type": "BreakableObj", "fields": {)" +
               fields + R"(}}], "children": [{"name": "Model"}, {"name": "Broken"}]}})";
    };
    // The valid reference comes first in the field text; further members are appended with a
    // leading comma.
    const std::string pieces = R"("_breakeGfx": "B/Broken")";
    // In the list [1, 9] the first weapon is acceptable, so the check has to look beyond the first
    // entry. The chance of 101 pins the upper limit from outside.
    const std::vector<RefusedCase> cases = {
        {"no broken model", breakable(R"("_orangeCount": 1)"), "/_breakeGfx"},
        {"broken model not there", breakable(R"("_breakeGfx": "B/Nothing")"), "/_breakeGfx"},
        {"banana chance above 100", breakable(pieces + R"(, "_spawnBananaChance": 150)"),
         "/_spawnBananaChance"},
        {"weapon chance above 100", breakable(pieces + R"(, "_spawnChance": 101)"), "/_spawnChance"},
        {"weapon that does not exist", breakable(pieces + R"(, "_spawnWeapons": [1, 9])"), "/_spawnWeapons"},
        {"orange without its effect",
         R"({"kind": "Template", "root": {"name": "O", "components": [{"type": "Orange"}], "children": [{"name": "Model"}]}})",
         "/_pickUpEffect"},
        {"banana without its effect",
         R"({"kind": "Template", "root": {"name": "N", "components": [{"type": "Banana", "fields": {"_healthPercent": 20}}]}})",
         "/_pickUpEffect"},
    };
    ExpectRefused(content, "BrokenProp", cases);
    // The chance of exactly 100 and the single weapon 1 must pass, which shows that the cases
    // above fail for 150 and for 9.
    content.WriteResource("GoodProp",
                          breakable(pieces + R"(, "_spawnBananaChance": 100, "_spawnWeapons": [1])"));
    EXPECT_NE(engine::Resources::LoadAny("GoodProp"), nullptr);
}

} // namespace
} // namespace fighter_test
