/*
 * Drives the HUD, the power bar, the hand pointer and the game-over screen in test worlds, then
 * reads back texts, fill amounts, colours and active flags. Each fixture builds its object
 * inactive, assigns the widget fields and only then activates it, so the scripts start with their
 * widgets in place. After that a test calls the script's methods and steps the world to let
 * delays, trails and pulses run. The time scale is shared engine state, so tests that pause the
 * game set it back to 1 before they go on.
 */
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/graphics/figure.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/game_over_script.h"
#include "game/level/hand_pointer.h"
#include "game/level/hud_script.h"
#include "game/level/power_up_script.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::LogCapture;
using testing_support::TestWorld;

class HudTest : public testing::Test {
protected:
    HudTest() {
        canvas = world->CreateGameObject("HUD");
        // On an active object the script would start inside AddComponent and report its missing
        // widgets, as the test for missing widgets shows.
        canvas->SetActive(false);
        hud = canvas->AddComponent<game::HUDScript>();
        hud->_playerPortrait = Add<engine::Image>("Portrait");
        hud->_playerNameText = Add<engine::Text>("Name");
        hud->_playerHealthBar = Add<engine::Image>("Health");
        hud->_playerHealthTrail = Add<engine::Image>("HealthTrail");
        holder = world->CreateGameObject("EnemyStatus", canvas);
        hud->_enemyStatusHolder = holder;
        hud->_enemyNameText = Add<engine::Text>("EnemyName");
        hud->_enemyHealthBar = Add<engine::Image>("EnemyHealth");
        hud->_levelNameText = Add<engine::Text>("Level");
        hud->_levelDiffucultyText = Add<engine::Text>("Difficulty");
        hud->_levelProgressText = Add<engine::Text>("Progress");
        hud->_levelBar = Add<engine::Image>("LevelBar");
        hud->_collectedOrangeText = Add<engine::Text>("Oranges");
        hud->_colors = {engine::Color{1, 0, 0, 1}, engine::Color{1, 1, 0, 1}};
        // Index 0 is the left side and 1 the right, the order the direction test relies on.
        for (int side = 0; side < 2; ++side) {
            hitTexts[side] = Add<engine::Text>("Hit" + std::to_string(side));
            infoTexts[side] = Add<engine::Text>("Info" + std::to_string(side));
            // Gives the script something to clear at creation; with a text that is empty anyway,
            // the later check for "" would prove nothing.
            hitTexts[side]->SetText("stale");
            hud->_hitText.emplace_back(hitTexts[side]);
            hud->_InfoText.emplace_back(infoTexts[side]);
        }
        canvas->SetActive(true);
    }
    // Hangs the widget under the canvas, so it stays inactive until the canvas is switched on. The
    // canvas must exist before the first call.
    template <typename W> W* Add(const std::string& name) {
        return world->CreateGameObject(name, canvas)->AddComponent<W>();
    }
    TestWorld world;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* holder = nullptr;
    game::HUDScript* hud = nullptr;
    engine::Text* hitTexts[2] = {};
    engine::Text* infoTexts[2] = {};
};

TEST_F(HudTest, TheEnemyPortraitShowsTheEnemyLastHitInHisColours) {
    auto* portrait = Add<engine::Image>("EnemyPortrait");
    auto* shoulders =
        world->CreateGameObject("Shoulders", &portrait->gameObject())->AddComponent<engine::Image>();
    // Assigned after the canvas was activated, so the script has to look at this field when the
    // enemy changes and not just at its start.
    hud->_enemyPortrait = portrait;
    const engine::Color colours[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1}};
    engine::GameObject* enemies[2] = {};
    for (int i = 0; i < 2; ++i) {
        enemies[i] = world->CreateGameObject("Enemy" + std::to_string(i));
        // The look is on a child, so the HUD has to search below the enemy object it is given.
        auto* look = world->CreateGameObject("Model", enemies[i])->AddComponent<engine::FigureLook>();
        look->SetSlotColor(engine::FigureSlot::Primary, colours[i]);
    }
    world.Step();
    // Going back to enemy 0 catches a portrait that changes only the first time an enemy is seen.
    for (int i : {0, 1, 0}) {
        hud->ChangeEnemyStatus(10, 5, "Thug", enemies[i]);
        EXPECT_EQ(shoulders->GetColor(), colours[i]) << "headless, the silhouette of enemy " << i;
        EXPECT_EQ(portrait->Texture(), "");
    }
}

TEST_F(HudTest, HitsInARowCountUpAndAPauseStartsAgain) {
    EXPECT_EQ(hitTexts[0]->GetText(), "") << "emptied at creation";
    EXPECT_FALSE(holder->ActiveSelf()) << "the enemy status waits for a hit";
    // Hits half a second apart must keep the row alive. After the last one 0.5 + 1 = 1.5 seconds
    // pass before the next hit, which must start at 1 again, so the allowed pause lies between
    // those two values.
    for (int hit = 0; hit < 11; ++hit) {
        hud->HitTextEffect(1);
        world.StepSeconds(0.5f);
    }
    EXPECT_EQ(hitTexts[0]->GetText(), "11 HIT!");
    world.StepSeconds(1);
    hud->HitTextEffect(1);
    EXPECT_EQ(hitTexts[0]->GetText(), "1 HIT!");
    // The tilt has to read as a signed angle: -10 degrees passes, the same angle given as 350
    // would not.
    const float tilt = hitTexts[0]->transform().LocalEulerAngles().z;
    EXPECT_GE(tilt, -20.5f);
    EXPECT_LE(tilt, 19.5f);
}

TEST_F(HudTest, DirectionOneIsTheLeftSideAndEverythingElseTheRight) {
    const struct {
        int direction;
        int side;
    } cases[] = {{1, 0}, {0, 1}, {-1, 1}, {2, 1}, {1, 0}};
    for (const auto& c : cases) {
        // Without clearing, the text of the case before would still stand on the other side: case
        // one writes left, and case two expects left to be empty.
        hud->ClearInfoTexts();
        hud->InfoTextEffect("Knockdown!!", c.direction);
        EXPECT_EQ(hud->effectInd, c.side) << c.direction;
        EXPECT_EQ(infoTexts[c.side]->GetText(), "Knockdown!!") << c.direction;
        EXPECT_EQ(infoTexts[1 - c.side]->GetText(), "") << c.direction;
    }
}

TEST_F(HudTest, LevelProgressDifficultyAndOranges) {
    // The fill is the percentage divided by 100, unrounded; only the text is cut to one decimal.
    // 42.25 is exact in binary and so a true tie, which goes to the even digit and reads 42.2,
    // while 33.36 simply rounds up to 33.4.
    const struct {
        float percent;
        const char* text;
        float fill;
    } cases[] = {
        {100, "% 100.0", 1}, {0, "% 0.0", 0}, {42.25f, "% 42.2", 0.4225f}, {33.36f, "% 33.4", 0.3336f}};
    for (const auto& c : cases) {
        hud->ChangeLevelStatus(c.percent);
        EXPECT_EQ(hud->_levelProgressText->GetText(), c.text);
        EXPECT_FLOAT_EQ(hud->_levelBar->FillAmount(), c.fill);
    }
    hud->ChangeCollectedOrangeText(1250);
    EXPECT_EQ(hud->_collectedOrangeText->GetText(), "1250");
}

TEST_F(HudTest, HealthBarsAndTheEnemyStatus) {
    // The maximum comes first: 10 of 40 fills 0.25 of the bar, and for the enemy below 15 of 20
    // fills 0.75. Swapped arguments would give a ratio above 1.
    hud->ChangePlayerHealth(40, 10);
    EXPECT_FLOAT_EQ(hud->_playerHealthBar->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(hud->_playerHealthTrail->FillAmount(), 1) << "the damage shows for a moment";
    world.StepSeconds(2);
    EXPECT_FLOAT_EQ(hud->_playerHealthTrail->FillAmount(), 0.25f) << "then the trail runs down to it";
    // A maximum of 0 would make the ratio a division by zero, so the script has to treat it as a
    // case of its own.
    hud->ChangePlayerHealth(0, 10);
    EXPECT_FLOAT_EQ(hud->_playerHealthBar->FillAmount(), 0) << "no maximum reads as empty, not as NaN";

    engine::GameObject* thug = world->CreateGameObject("Thug");
    hud->ChangeEnemyStatus(20, 15, "Vinnie", thug);
    world.Step();
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_EQ(hud->_enemyNameText->GetText(), "Vinnie");
    EXPECT_FLOAT_EQ(hud->_enemyHealthBar->FillAmount(), 0.75f);
    // No further status call is made from here on: the HUD must watch the enemy object itself on
    // each step, hide the status while it is inactive and bring it back when it returns.
    thug->SetActive(false);
    world.Step();
    EXPECT_FALSE(holder->ActiveSelf()) << "a defeated enemy's bar goes";
    thug->SetActive(true);
    world.Step();
    EXPECT_TRUE(holder->ActiveSelf());
    // The HUD still refers to this enemy, so it must notice that the object is gone before reading
    // its active state. The pointer must not be used here after this line.
    world->Destroy(thug);
    world.Step(2);
    EXPECT_FALSE(holder->ActiveSelf()) << "so does a destroyed one's";
}

TEST(HudMissingWidgets, AreSkippedWithOneLogLine) {
    TestWorld world;
    LogCapture log;
    engine::GameObject* canvas = world->CreateGameObject("HUD");
    // The canvas is active and no field is assigned, so the script starts within this call and
    // logs its single line here.
    auto* hud = canvas->AddComponent<game::HUDScript>();
    EXPECT_EQ(log.Lines().size(), 1u);
    // The message guards against an empty log, because a failed EXPECT on the count above does not
    // end the test.
    EXPECT_TRUE(log.Contains("_hitText")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    hud->ChangePlayerHealth(10, 5);
    // Any live object will do as the enemy; the canvas saves making another.
    hud->ChangeEnemyStatus(10, 5, "Vinnie", canvas);
    hud->ChangeLevelName(3);
    hud->ChangeLevelStatus(50);
    hud->ChangeCollectedOrangeText(7);
    hud->HitTextEffect(1);
    hud->InfoTextEffect("Defeated", 0);
    hud->ClearInfoTexts();
    hud->ChangePlayerNamePortrait("Strand", nullptr);
    // Lets the per-frame work run as well with an enemy set and no widgets, which the direct calls
    // alone would not cover.
    world.StepSeconds(1);
    // The hit was not counted, since there is no text to show it on.
    EXPECT_EQ(hud->_hitValue, 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "nothing more is logged per call";
}

class PowerBarTest : public testing::Test {
protected:
    PowerBarTest() {
        auto* object = world->CreateGameObject("PowerUp");
        object->SetActive(false);
        bar = object->AddComponent<game::PowerUpScript>();
        image = world->CreateGameObject("Bar", object)->AddComponent<engine::Image>();
        glow = world->CreateGameObject("Glow", object);
        bar->_powerUpBar = image;
        bar->_fullBarGlow = glow;
        object->SetActive(true);
    }
    TestWorld world;
    game::PowerUpScript* bar = nullptr;
    engine::Image* image = nullptr;
    engine::GameObject* glow = nullptr;
};

TEST_F(PowerBarTest, DrainsOnScaledTimeOnlyAndGlowsWhenFull) {
    // A value above 1 must be cut to 1 when it is stored, not just when it is drawn. The drain
    // check depends on it: from 1 the bar falls to 0.8 in 5 seconds, or 0.04 a second, whereas a
    // stored 2 would still show a full bar then.
    bar->SetPowerUpBarValue(2);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    EXPECT_TRUE(glow->ActiveSelf());
    engine::Time::SetTimeScale(0);
    world.StepSeconds(3);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1) << "a paused game keeps its charge";
    // The three paused seconds must not count, or the bar would stand near 0.68 after the next
    // five.
    engine::Time::SetTimeScale(1);
    world.StepSeconds(5);
    EXPECT_NEAR(image->FillAmount(), 0.8f, 1e-3f);
    EXPECT_FALSE(glow->ActiveSelf());
    bar->ResetUI();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0);
}

class HandTest : public testing::Test {
protected:
    HandTest() {
        auto* object = world->CreateGameObject("Hand");
        object->SetActive(false);
        image = object->AddComponent<engine::Image>();
        image->SetColor(engine::Color{1, 1, 1, 0.9f});
        hand = object->AddComponent<game::HandPointer>();
        // A straight line from 0 to 1, so the alpha is above 0 at any point of the pulse past its
        // start.
        hand->alphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        object->SetActive(true);
    }
    TestWorld world;
    engine::Image* image = nullptr;
    game::HandPointer* hand = nullptr;
};

TEST_F(HandTest, WaitsForItsStartThenPulsesUntilCleared) {
    EXPECT_FALSE(image->Enabled());
    hand->ActivateHandPointer();
    // The two steps bracket the default delay: still hidden after 1.9 seconds, visible by 2.2.
    world.StepSeconds(1.9f);
    EXPECT_FALSE(image->Enabled()) << "not before the delay";
    world.StepSeconds(0.3f);
    EXPECT_TRUE(image->Enabled());
    EXPECT_GT(image->GetColor().a, 0);
    // The pulse stands still while paused.
    engine::Time::SetTimeScale(0);
    // Read in the middle of a visible pulse, where unscaled time would move it on.
    const float phase = hand->t;
    world.StepSeconds(1);
    EXPECT_EQ(hand->t, phase);
    engine::Time::SetTimeScale(1);
    // Clearing does not hide the hand at once; the pulse under way may run out, and 1.5 seconds is
    // long enough for that.
    hand->DeActivateHandPointer();
    world.StepSeconds(1.5f);
    EXPECT_FALSE(image->Enabled()) << "the pulse in progress ends and no new one starts";
}

// Clears the hand 1 second into a 5 second delay, so the start still pending must not show it
// either.
TEST_F(HandTest, NeverShowsWhileItsStartLiesAhead) {
    hand->delayBeforeStart = 5;
    hand->ActivateHandPointer();
    world.StepSeconds(1);
    hand->DeActivateHandPointer();
    // Written straight into the field to imitate an unfinished pulse; the script must not take t
    // above 0 alone as a reason to draw.
    hand->t = 1; // a pulse left over from before
    for (int frame = 0; frame < 200; ++frame) {
        world.Step();
        // ASSERT stops at the first visible frame and names it, instead of reporting every frame
        // after it.
        ASSERT_FALSE(image->Enabled()) << frame;
    }
}

TEST(GameOver, ShowsTheCollectedOranges) {
    TestWorld world;
    auto* text = world->CreateGameObject("Collected")->AddComponent<engine::Text>();
    auto* screen = world->CreateGameObject("GameOver")->AddComponent<game::GameOverScript>();
    // Assigned on an object that is already active, which works because the text is first needed
    // in FillValues.
    screen->_collectedOrangesText = text;
    screen->FillValues(0, 37, 0, false, 0);
    EXPECT_EQ(text->GetText(), "37");
    // A script on no object and with no text assigned must get through the call without touching
    // the missing text.
    game::GameOverScript().FillValues(0, 1, 0, false, 0);
}

} // namespace
