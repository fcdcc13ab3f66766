/*
 * Plays key and stick events into the fight and checks which attack, state, facing or movement
 * comes out. Play shifts a test's frame-relative events to the world's current frame, hands them
 * to the input system as a new source and steps the world; the test then reads the result from the
 * hero and from heroDriver, which holds the direction and button buffers and the power-up and
 * inactive flags. Play only adds sources, so a key or axis one script leaves held carries into the
 * next. The last test needs no fight: it computes a PlayerControl's statistics from saved upgrade
 * counts.
 */
#include "fight_fixture.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "support/prefs_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fighter_test {
namespace {

using game::AnimStates;

// The hero of the fight fixture (facing right, an enemy in front) played through the input layer:
// every test feeds scripted input in the format of the game's --input files, with frames counted from
// the moment the script is handed over.
class PlayerInput : public FightTest {
protected:
    PlayerInput() {
        input = &world->AddSystem<engine::InputSystem>();
        // Each special attack gets a set of its own, so the address in _currentAttackObject tells
        // which of them the hero chose.
        backPunches = Set(1, false);
        backKicks = Set(1, false, game::AttackType::LegAttack);
        flyingPunches = Set(1, false);
        flyingKicks = Set(1, false, game::AttackType::LegAttack);
        hero->_punchBacks = backPunches;
        hero->_kickBacks = backKicks;
        hero->_flyingPunchs = flyingPunches;
        hero->_flyingKicks = flyingKicks;
        // Out of reach, so nothing the hero throws changes the enemy's state under the test.
        enemy->transform().SetPosition(engine::Vec3(0, 0, 8));
        world.Step(2);
    }

    // Replays `lines` ("@<frame> <event>", frames relative to now) and steps past the last event.
    void Play(const std::vector<std::string>& lines, int extraFrames = 1) {
        // The parsed script counts frames from the world's start, so every event is shifted:
        // handed over at frame 40, "@3 tap Z" becomes "@43 tap Z".
        const int base = world->CurrentFrame();
        std::string text;
        int last = 0;
        for (const std::string& line : lines) {
            int frame = 0;
            int used = 0;
            // %n stores how many characters were read and is not counted in the return value,
            // hence the 1. The blank before it swallows the space, so for "@3 tap Z" used is 3 and
            // the event text starts at "tap". A failed ASSERT leaves only Play, not the calling
            // test.
            ASSERT_EQ(std::sscanf(line.c_str(), "@%d %n", &frame, &used), 1) << line;
            text += "@" + std::to_string(base + frame) + " " + line.substr(static_cast<size_t>(used)) + "\n";
            last = std::max(last, frame);
        }
        auto script = engine::ScriptedInput::Parse(text);
        ASSERT_TRUE(script) << script.GetError().message;
        input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
        // Events at frames 0 and 3 with no extra frames give four steps, so the world stops right
        // after the last event has been played.
        world.Step(last + 1 + extraFrames);
    }

    // Compares addresses, not contents: the hero must be playing this very set's first attack. The
    // set must hold at least one.
    bool Playing(const game::AttackSet* set) const {
        return set != nullptr && hero->_currentAttackObject == &set->_attacks[0];
    }
    // The plain punches are spread over several sets, and the tests do not care which of them
    // comes, so any attack in any set counts.
    bool PlayingPlainPunch() const {
        for (const game::AttackSet* set : punches) {
            for (const game::AttackO& attack : set->_attacks) {
                if (hero->_currentAttackObject == &attack) {
                    return true;
                }
            }
        }
        return false;
    }
    bool PlayingPlainKick() const {
        for (const game::AttackSet* set : kicks) {
            for (const game::AttackO& attack : set->_attacks) {
                if (hero->_currentAttackObject == &attack) {
                    return true;
                }
            }
        }
        return false;
    }

    // Not owned: the world keeps the system, and Play needs it later to add its sources.
    engine::InputSystem* input = nullptr;
    game::AttackSet *backPunches = nullptr, *backKicks = nullptr, *flyingPunches = nullptr,
                    *flyingKicks = nullptr;
};

// Which attack a direction, then a button, gives the hero facing right.
TEST_F(PlayerInput, DirectionsBeforeAButtonPickTheSpecialAttack) {
    enum class Expect { BackPunch, BackKick, FlyingPunch, FlyingKick, PowerPunch, PlainPunch, PlainKick };
    struct Case {
        const char* what;
        std::vector<std::string> script;
        Expect expect;
        int facingAfter;
    };
    // At 60 frames a second, a direction five frames before the button still counts and one six
    // frames before (0.1 s) does not. In "down, then right 0.1 s later" the Down has run out,
    // which leaves Right alone and so a flying punch. The directions must match as a whole: Down,
    // Down, Right ends like the power punch and still gives a plain one.
    const std::vector<Case> cases = {
        {"left then Z", {"@0 tap Left", "@3 tap Z"}, Expect::BackPunch, -1},
        {"left and Z in one frame", {"@0 tap Left", "@0 tap Z"}, Expect::BackPunch, -1},
        {"left then X", {"@0 tap Left", "@3 tap X"}, Expect::BackKick, -1},
        {"right then Z", {"@0 tap Right", "@3 tap Z"}, Expect::FlyingPunch, 1},
        {"right then X", {"@0 tap Right", "@5 tap X"}, Expect::FlyingKick, 1},
        {"down, right, Z", {"@0 tap Down", "@4 tap Right", "@8 tap Z"}, Expect::PowerPunch, 1},
        {"down, right, X: no power kick", {"@0 tap Down", "@4 tap Right", "@8 tap X"}, Expect::PlainKick, 1},
        {"down, left, Z facing right", {"@0 tap Down", "@4 tap Left", "@8 tap Z"}, Expect::PlainPunch, 1},
        {"up then Z", {"@0 tap Up", "@3 tap Z"}, Expect::PlainPunch, 1},
        {"three directions",
         {"@0 tap Down", "@2 tap Down", "@4 tap Right", "@6 tap Z"},
         Expect::PlainPunch,
         1},
        {"a direction 0.1 s early", {"@0 tap Right", "@6 tap Z"}, Expect::PlainPunch, 1},
        {"down, then right 0.1 s later", {"@0 tap Down", "@6 tap Right", "@8 tap Z"}, Expect::FlyingPunch, 1},
        {"no direction", {"@0 tap Z"}, Expect::PlainPunch, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A back attack leaves the hero facing -1, while every case is written for a hero facing
        // right.
        hero->_direction = 1;
        // No extra frames, so the attack is checked on the frame of the button itself.
        Play(c.script, 0);
        switch (c.expect) {
        case Expect::BackPunch:
            EXPECT_TRUE(Playing(backPunches));
            break;
        case Expect::BackKick:
            EXPECT_TRUE(Playing(backKicks));
            break;
        case Expect::FlyingPunch:
            EXPECT_TRUE(Playing(flyingPunches));
            break;
        case Expect::FlyingKick:
            EXPECT_TRUE(Playing(flyingKicks));
            break;
        case Expect::PowerPunch:
            EXPECT_TRUE(Playing(powerPunches));
            break;
        case Expect::PlainPunch:
            EXPECT_TRUE(PlayingPlainPunch());
            break;
        case Expect::PlainKick:
            EXPECT_TRUE(PlayingPlainKick());
            break;
        }
        EXPECT_EQ(hero->_direction, c.facingAfter);
        // Let the attack end and the buffers run out before the next case.
        world.StepSeconds(0.6f);
        // A direction or button left over would join the next case's input and change its attack,
        // so the run stops here instead of reporting misleading failures further on.
        ASSERT_EQ(hero->_state, AnimStates::IDLE);
        ASSERT_TRUE(heroDriver->_controlcombo.empty());
        ASSERT_TRUE(heroDriver->_buttoncombo.empty());
    }
}

TEST_F(PlayerInput, AfterABackPunchTheHeroNeitherTurnsNorWalksUntilItEnds) {
    // The stick goes right one frame after the punch and no later event brings it back, so it is
    // still held when the attack ends.
    Play({"@0 tap Left", "@2 tap Z", "@3 axis \"Keyboard Left-Right\" 1"}, 5);
    ASSERT_TRUE(Playing(backPunches));
    EXPECT_EQ(hero->_direction, -1);
    const float z = hero->transform().Position().z;
    world.Step(10);
    EXPECT_EQ(hero->_direction, -1);
    EXPECT_NEAR(hero->transform().Position().z, z, 1e-3f);
    // Once the attack is over the held stick turns and walks him again.
    world.StepSeconds(0.6f);
    EXPECT_EQ(hero->_direction, 1);
    EXPECT_GT(hero->transform().Position().z, z + 0.1f);
}

TEST_F(PlayerInput, ButtonsInQuickSuccessionStartTheCombo) {
    // Gaps of six and five frames are quick enough to keep the three presses in one string.
    Play({"@0 tap Z", "@6 tap X", "@11 tap Z"}, 0);
    EXPECT_TRUE(hero->_comboStarts);

    // Too slow (0.2 s between the last two) and the string starts again: no combo.
    world.StepSeconds(2.0f);
    ASSERT_FALSE(hero->_comboStarts);
    Play({"@0 tap Z", "@6 tap X", "@18 tap Z"}, 0);
    EXPECT_FALSE(hero->_comboStarts);
    // Only the last press is left: the gap of 12 frames dropped the first two, and a lone Z is
    // entered as "1".
    EXPECT_EQ(heroDriver->_buttoncombo, "1");

    // A hero without the combo just punches.
    world.StepSeconds(2.0f);
    hero->_combo = nullptr;
    // The same presses that started the combo at the top of this test.
    Play({"@0 tap Z", "@6 tap X", "@11 tap Z"}, 0);
    EXPECT_FALSE(hero->_comboStarts);
}

TEST_F(PlayerInput, MashingKeepsTheBuffersShort) {
    std::vector<std::string> script;
    // Sixty taps, Up and X in turn, so each buffer gets an entry every four frames. That leaves no
    // pause of 0.1 s in which a buffer could run out, and the size limits have to hold by
    // themselves.
    for (int frame = 0; frame < 120; frame += 2) {
        script.push_back("@" + std::to_string(frame) + " tap " + (frame % 4 == 0 ? "Up" : "X"));
    }
    Play(script, 0);
    EXPECT_LE(heroDriver->_controlcombo.size(), game::PlayerControl::ControlComboLimit);
    EXPECT_LE(heroDriver->_buttoncombo.size(), game::PlayerControl::ButtonComboLimit);
}

TEST_F(PlayerInput, AHeldGuardShutsOutEveryOtherAction) {
    // V stays down through all the taps. They must not even reach the button buffer, or they could
    // count once the guard drops.
    Play({"@0 down V", "@5 tap Z", "@7 tap X", "@9 tap Space", "@11 tap C"});
    EXPECT_EQ(hero->_state, AnimStates::DEFENCE);
    EXPECT_EQ(hero->_currentAttackObject, nullptr);
    EXPECT_TRUE(heroDriver->_buttoncombo.empty());
    Play({"@0 up V"}, 3);
    EXPECT_NE(hero->_state, AnimStates::DEFENCE);
}

TEST_F(PlayerInput, TheStickTurnsAndWalksOnlyPastItsDeadZoneAlongTheLevel) {
    const engine::Vec3 start = hero->transform().Position();
    // Left-right moves the hero along z and up-down along x. A deflection of 0.15 is inside the
    // dead zone, so z stays put while the full up-down deflection walks him; 0.5 below is past it.
    Play({"@0 axis \"Keyboard Left-Right\" -0.15", "@0 axis \"Keyboard Up-Down\" 1"}, 30);
    EXPECT_EQ(hero->_direction, 1);
    EXPECT_FLOAT_EQ(heroDriver->_axis.z, 0);
    EXPECT_FLOAT_EQ(heroDriver->_axis.y, 0);
    EXPECT_NEAR(hero->transform().Position().z, start.z, 1e-4f);
    EXPECT_GT(std::fabs(hero->transform().Position().x - start.x), 0.1f);

    // An axis keeps its last value, so up-down has to be set back to 0 by hand.
    Play({"@0 axis \"Keyboard Left-Right\" -0.5", "@0 axis \"Keyboard Up-Down\" 0"}, 30);
    EXPECT_EQ(hero->_direction, -1);
    EXPECT_LT(hero->transform().Position().z, start.z - 0.1f);
}

TEST_F(PlayerInput, ThePKeyPowersUpAtOnceAndBlocksInputWhileItRuns) {
    ASSERT_FALSE(heroDriver->_powerUpCharacter);
    Play({"@0 tap P"}, 8);
    EXPECT_TRUE(heroDriver->_poweredUp);
    EXPECT_TRUE(heroDriver->_inactive);
    EXPECT_EQ(hero->_state, AnimStates::POWERINGUP);
    // Input during the window is dropped, not stored: neither an attack nor a buffered direction
    // may come of it.
    Play({"@0 tap Z", "@0 tap Right"});
    EXPECT_EQ(hero->_currentAttackObject, nullptr);
    EXPECT_TRUE(heroDriver->_controlcombo.empty());
    // The window closes two seconds after the start.
    world.StepSeconds(2.0f);
    EXPECT_FALSE(heroDriver->_inactive);
}

TEST_F(PlayerInput, AReadyPowerUpWaitsForTheHeroToBeIdle) {
    Play({"@0 tap Z"}, 0);
    ASSERT_EQ(hero->_state, AnimStates::ATTACK);
    // Set in the middle of the punch, the flag has to survive until the attack is over.
    heroDriver->_powerUpCharacter = true;
    world.Step(3);
    EXPECT_FALSE(heroDriver->_poweredUp);
    world.StepSeconds(0.6f);
    EXPECT_TRUE(heroDriver->_poweredUp);
    // Starting the power-up uses up the flag, so one readiness gives one power-up.
    EXPECT_FALSE(heroDriver->_powerUpCharacter);
}

TEST_F(PlayerInput, ADeadHeroDoesNotPowerUpFromTheKey) {
    hero->_state = AnimStates::DEATH;
    Play({"@0 tap P"});
    EXPECT_FALSE(heroDriver->_poweredUp);
}

TEST_F(PlayerInput, TheFirstTouchOfAControlEndsTheWaitAfterActivation) {
    heroDriver->AwakeProc();
    EXPECT_TRUE(heroDriver->_waitForInput);
    // Hittable until a window starts; a window then outlasts its timer while the player waits.
    EXPECT_FALSE(heroDriver->_inactive);
    // Half a second of window against a full second of stepping: only the wait for input can still
    // hold _inactive.
    heroDriver->MakeInaktive(0.5f);
    world.StepSeconds(1.0f);
    EXPECT_TRUE(heroDriver->_inactive);
    // The stick alone is no input; a key is.
    Play({"@0 axis \"Keyboard Up-Down\" 0.5"}, 3);
    EXPECT_TRUE(heroDriver->_waitForInput);
    // The window's own time is long up by now, so the key ends the wait and the window together.
    Play({"@0 axis \"Keyboard Up-Down\" 0", "@1 tap Space"});
    EXPECT_FALSE(heroDriver->_waitForInput);
    EXPECT_FALSE(heroDriver->_inactive);
}

TEST_F(PlayerInput, AWindowRestartsOnEachCallAndOutlivesADeath) {
    heroDriver->MakeInaktive(1.0f);
    world.StepSeconds(0.8f);
    // Called at 0.8 s, this moves the end from 1.0 s to 1.3 s. The checks fall at 1.1 s, where the
    // first window would be over, and at 1.4 s.
    heroDriver->MakeInaktive(0.5f);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(heroDriver->_inactive); // the first window's end was cancelled
    world.StepSeconds(0.3f);
    EXPECT_FALSE(heroDriver->_inactive);

    heroDriver->MakeInaktive(0.5f);
    // The window's time runs out while the hero is dead, and he must stay inactive all the same.
    hero->_state = AnimStates::DEATH;
    world.StepSeconds(1.0f);
    EXPECT_TRUE(heroDriver->_inactive);
}

TEST_F(PlayerInput, AReviveRestoresHealthAndIdleButNotTheWindow) {
    hero->_currentHealth = 3;
    hero->_state = AnimStates::KNOCKDOWN;
    hero->SetAnimBool("Death", true);
    hero->SetAnimBool("KnockingDown", true);
    // Set directly, without MakeInaktive, so a change after Reset could only come from Reset.
    heroDriver->_inactive = true;
    heroDriver->Reset();
    EXPECT_FLOAT_EQ(hero->_currentHealth, hero->_maximumHealth);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    EXPECT_FALSE(AnimBool(*hero, "Death"));
    EXPECT_FALSE(AnimBool(*hero, "KnockingDown"));
    EXPECT_TRUE(heroDriver->_inactive);
}

// The upgraded statistics from the saved counts, and what the fighter takes from them.
class HeroRecord : public testing_support::PrefsTest {};

TEST_F(HeroRecord, SavedUpgradeCountsRaiseTheStatistics) {
    game::PlayerControl record;
    record._id = 3;
    record._health = 26;
    record._punchPower = 5;
    record._kickPower = 8;
    record._weaponTecnique = 1;
    record.SetValues();
    EXPECT_FLOAT_EQ(record._healthU, 26); // nothing saved: the base values
    EXPECT_FLOAT_EQ(record._kickPowerU, 8);

    // The hero's _id in front of the key keeps the counts of different heroes apart.
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterHealthUpgradeCount, 4);
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterWeaponTecniqueUpgradeCount, 1);
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterPunchPowerUpgradeCount, 2);
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterKickPowerUpgradeCount, 5);
    // Another hero's counts are not this hero's.
    game::DataFunctions::SaveData("0" + game::Config::PP_CharacterHealthUpgradeCount, 5);
    record.SetValues();
    // Each health step adds 0.5 and each step of the other three 0.2: 26 + 4 * 0.5 = 28, and 5 + 2
    // * 0.2 = 5.4.
    EXPECT_FLOAT_EQ(record._healthU, 28);
    EXPECT_FLOAT_EQ(record._weaponTecniqueU, 1.2f);
    EXPECT_FLOAT_EQ(record._punchPowerU, 5.4f);
    EXPECT_FLOAT_EQ(record._kickPowerU, 9);

    // Single steps go on past upgrade-all's five, and each counts.
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterPunchPowerUpgradeCount, 6);
    record.SetValues();
    // Counted from the base of 5, not from the 5.4 of the previous call, so repeated SetValues
    // calls do not add up.
    EXPECT_FLOAT_EQ(record._punchPowerU, 5 + 6 * 0.2f);

    // A count the shop can never have sold counts as the nearest it can.
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterHealthUpgradeCount, -7);
    game::DataFunctions::SaveData("3" + game::Config::PP_CharacterKickPowerUpgradeCount, 100000);
    record.SetValues();
    // -7 counts as no step at all, and 100000 as MaximumUpgradeSteps.
    EXPECT_FLOAT_EQ(record._healthU, 26);
    EXPECT_FLOAT_EQ(record._kickPowerU, 8 + game::Config::MaximumUpgradeSteps * 0.2f);
}

} // namespace
} // namespace fighter_test
