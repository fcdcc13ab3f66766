/*
 * Checks that skill content which cannot be played is caught before play. The first test writes
 * templates with one broken field apiece, loads them through engine::Resources and searches the
 * error text for the file name and the field's path. The second loads the fighter's animator
 * controller and holds skill records against it with game::CheckSkillStates, whose answer is empty
 * when nothing is wrong. Both register the app's types before they load.
 */
#include "support/temp_content.h"

#include "app/registration.h"
#include "engine/anim/animator_controller.h"
#include "engine/resources/resources.h"
#include "game/skills/skill_states.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The components text is pasted into the array as it stands, so it must be valid JSON. Children A
// and B give the paths "T/A" and "T/B" in the cases below something to name.
std::string Template(const std::string& components) {
    return R"({"kind": "Template", "root": {"name": "T", "components": [)" + components +
           R"(], "children": [{"name": "A", "components": [{"type": "Image"}]},
                                         {"name": "B", "components": [{"type": "Image"}]}]}})";
}

// Both arguments are raw JSON, which lets a case put a string among the numbers or leave an entry
// out.
std::string WebShooter(const std::string& records, const std::string& cooldowns) {
    return R"({"type": "WebShooterSkill", "fields": {"_skillInfor": )" + records + R"(, "timeCountdown": )" +
           cooldowns + "}}";
}

// Five records, so that in the cooldown cases the cooldowns are the one thing wrong.
const std::string FiveRecords = R"([{}, {}, {}, {}, {}])";

// Skill content that cannot play is refused at load, naming the file and the field's JSON path.
TEST(SkillContentErrors, BrokenSkillDataIsRefusedWithItsPath) {
    app::RegisterEverything();
    testing_support::TempContent content;
    struct Case {
        const char* name;
        std::string json;
        const char* path;
    };
    // The last path carries the start of the message too, so an error about "T/A" itself would not
    // pass for the one about the length.
    const std::vector<Case> cases = {
        {"fewer records than slots", Template(WebShooter("[{}, {}, {}, {}]", "[1, 2, 3, 4]")),
         "/_skillInfor"},
        {"a negative cooldown", Template(WebShooter(FiveRecords, "[1, -2, 3, 4]")), "/timeCountdown"},
        {"a cooldown that is not a number", Template(WebShooter(FiveRecords, R"([1, "two", 3, 4])")),
         "/timeCountdown"},
        {"a cooldown missing", Template(WebShooter(FiveRecords, "[1, 2, 3]")), "/timeCountdown"},
        {"a button list shorter than the skills",
         Template(R"({"type": "GamePlayManager", "fields": {"_listButtonSkill1": ["T/A", "T/B"]}})"),
         "/_listButtonSkill1"},
        {"an overlay list shorter than the skills",
         Template(R"({"type": "GamePlayManager", "fields": {"buttonSkill3": ["T/A"]}})"),
         "/buttonSkill3: needs one entry"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A name of its own per case, SkillCase0 to SkillCase5, ties the error to the file just
        // written.
        const std::string path = "SkillCase" + std::to_string(i++);
        content.WriteResource(path, c.json);
        const auto loaded = engine::Resources::TryLoadAny(path);
        // GetError is meaningful only after a failed load, so a case that loads ends the test
        // here.
        ASSERT_FALSE(loaded) << c.name;
        const std::string error = loaded.GetError().ToString();
        EXPECT_NE(error.find(path + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
    }
}

TEST(SkillContentErrors, EverySkillNeedsAControllerStateThatActs) {
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    app::RegisterEverything();
    const auto* controller = engine::Resources::Load<engine::AnimatorController>("Anim/Fighter");
    ASSERT_NE(controller, nullptr);
    std::vector<game::SkillInfor> records(5);
    // Slots 0 to 3 ask for animations 1 to 4. The fifth record keeps its default and lies beyond
    // the 4 passed below.
    for (int slot = 0; slot < 4; ++slot) {
        records[static_cast<size_t>(slot)].countSkillAnimation = slot + 1;
    }
    EXPECT_EQ(game::CheckSkillStates(*controller, records, 4), "") << "the web shooter's four are answered";
    // The fault sits at index 1, so the path must hold /1/, which a check reporting just the field
    // name would miss.
    records[1].countSkillAnimation = 9;
    const std::string fault = game::CheckSkillStates(*controller, records, 4);
    EXPECT_NE(fault.find("/_skillInfor/1/countSkillAnimation"), std::string::npos) << fault;
    EXPECT_NE(fault.find("Anim/Fighter"), std::string::npos) << fault;
}

} // namespace
