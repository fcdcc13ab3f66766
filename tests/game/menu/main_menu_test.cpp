// The main menu in the real Level scene: browsing the heroes, unlocking them, the upgrades and their
// prices, difficulty and level choice, the balance and its count, free coins, the panels and Play.
// The simulated ad service serves the videos; the menu's places show no interstitials unless a case
// asks for them.
#include "game/menu/exit_game_scr.h"
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace menu_testing;

// Walks the line-up through SelectChar, one step a frame, then checks what a locked hero shows and
// that an unlocked one takes it away again.
TEST_F(MainMenu, BrowsingWrapsBothWaysAndALockedHeroShowsHowToUnlockHim) {
    Open();
    ASSERT_EQ(ShownId(), Strand);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(TextOf(menu->_playerName), "Strand");
    // Left from the first hero is the last; right from the last is the first again.
    const std::pair<int, Hero> steps[] = {{-1, Brick}, {1, Strand}, {1, Bastion}, {1, Rico}, {-1, Bastion}};
    for (const auto& [step, expected] : steps) {
        Browse(step);
        EXPECT_EQ(ShownId(), expected);
    }
    // Five steps, five events: a step that wraps counts like the others, and opening the menu must
    // not add one of its own.
    EXPECT_EQ(Events("Select_Hero"), 5);
    // Bastion is locked: both unlock sets, his price and the videos watched and needed; no upgrade-all,
    // no Play.
    EXPECT_TRUE(Locked());
    EXPECT_EQ(TextOf(menu->_unlockPriceText[0]), "600");
    EXPECT_EQ(TextOf(menu->countVideo[0]), "0 4");
    EXPECT_EQ(TextOf(menu->_playerName), "Bastion");
    // Only the shown hero stands on the stage, and the camera frames him.
    for (int i = 0; i < menu->HeroCount(); ++i) {
        EXPECT_EQ(menu->_chs[static_cast<size_t>(i)].Get()->ActiveSelf(), i == Bastion);
    }
    EXPECT_EQ(menu->cameraFollow.Get()->_target.Get(), menu->_chs[Bastion].Get());
    // Browsing on to an unlocked hero hides them again.
    Browse(-1);
    // Locked() needs all four of its conditions, so its being false proves only that one of them
    // changed. Upgrade-all is therefore checked by itself.
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Set(menu->buttonUpgradeAll));
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_SelectedCharacter_ID), Strand)
        << "only an unlocked hero is remembered";
}

TEST_F(MainMenu, UpgradesCostTheSameEveryStepAndUpgradeAllTheSum) {
    // Far more than the case spends, so no purchase here can fail for want of oranges.
    SetOranges(10000);
    // Four steps everywhere and five of health: upgrade-all still stays.
    for (const auto& key :
         {DataKeys::HealthUpgradeCount(Strand), DataKeys::WeaponTecniqueUpgradeCount(Strand),
          DataKeys::PunchPowerUpgradeCount(Strand), DataKeys::KickPowerUpgradeCount(Strand)}) {
        // The counts are saved before Open, so the menu starts from them as it would from an
        // earlier run.
        DataFunctions::SaveData(key, 4);
    }
    DataFunctions::SaveData(DataKeys::HealthUpgradeCount(Strand), 5);
    Open();
    const game::PlayerControl& hero = *menu->_playerControl.Get();
    ASSERT_TRUE(Set(menu->buttonUpgradeAll));
    EXPECT_EQ(TextOf(menu->valueUpgradeAll), "100") << "20 + 15 + 30 + 35";
    // Base health 25 and five steps of 0.5 each: 25 + 5 * 0.5 = 27.5.
    EXPECT_EQ(TextOf(menu->_healthUI.Get()->Value), "27.5");

    // The sixth health step costs what the first did, and it counts.
    InFrame([&] { menu->UpgradeHealth(); });
    EXPECT_EQ(menu->_orangeCount, 10000 - 20);
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::HealthUpgradeCount(Strand)), 6);
    EXPECT_FLOAT_EQ(hero._healthU, 25 + 6 * 0.5f);
    EXPECT_EQ(TextOf(menu->_healthUI.Get()->Value), "28.0");
    EXPECT_EQ(TextOf(menu->_healthUI.Get()->Price), "20");
    // Health is at six, but the other three stats are still at four, and one stat below five is
    // enough to keep upgrade-all.
    EXPECT_TRUE(Set(menu->buttonUpgradeAll));

    // Upgrade-all: the sum, one step each, four events; now every stat has five and it goes.
    const int eventsBefore = Events("Upgrade_Hero");
    InFrame([&] { menu->UpgradeAll(); });
    EXPECT_EQ(menu->_orangeCount, 10000 - 20 - 100);
    EXPECT_EQ(Events("Upgrade_Hero") - eventsBefore, 4);
    // Health goes from 6 to 7 although it already had its five: upgrade-all sells a step of every
    // stat, not just of those that lag behind.
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::HealthUpgradeCount(Strand)), 7);
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::KickPowerUpgradeCount(Strand)), 5);
    // Base kick power 5 and five steps of 0.2 each make 6.
    EXPECT_FLOAT_EQ(hero._kickPowerU, 5 + 5 * 0.2f);
    EXPECT_EQ(TextOf(menu->_weaponTecniqueUI.Get()->Value), "20.0") << "weapon technique shows in tenths";
    EXPECT_FALSE(Set(menu->buttonUpgradeAll));
    // Both purchases have reached the store: 10000 - 20 - 100 = 9880.
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Orange_Count), menu->_orangeCount);
}

// Runs the same two races with and without an interstitial on the upgrade place. An advertisement
// between the tap and the purchase must not let a second purchase through on oranges that are
// already spent.
TEST_F(MainMenu, TwoPurchasesTappedInOneFrameSpendOnceEachAndNeverBelowZero) {
    struct Case {
        const char* name;
        const char* placements;
    };
    for (const Case c : {Case{"no advertisement", NoMenuInterstitials},
                         Case{"an interstitial first", UpgradeInterstitial}}) {
        SCOPED_TRACE(c.name);
        // Set before Open, which hands the settings to the simulated service and destroys the ads
        // manager left from the round before.
        settings.adsConfig = c.placements;
        SetOranges(25);
        // The first round leaves one step bought. Without this reset the second would end at two
        // and fail the check for exactly one.
        DataFunctions::SaveData(DataKeys::HealthUpgradeCount(Strand), 0);
        Open();
        // The ad front starts only after the scene does, so the wait gives the second round its
        // chance to have an interstitial ready.
        WaitForVideos();
        InFrame([&] { menu->OpenCloseUpgradePanel(menu->mainMenuButton.Get()); });
        ASSERT_TRUE(Shown(menu->upgradePanel));
        // 25 pays for one health step of 20: two taps in the same frame buy one.
        Tap(menu->_healthUI.Get()->Btn.Get(), 2);
        // Long enough for the one-second interstitial to play and close and for the purchase to
        // follow it.
        world.StepSeconds(3);
        // 25 - 20 = 5; a second sale would have left -15.
        EXPECT_EQ(menu->_orangeCount, 5);
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Orange_Count), 5);
        EXPECT_EQ(DataFunctions::GetIntData(DataKeys::HealthUpgradeCount(Strand)), 1);
        // Upgrade-all and a single step tapped together, with the balance for one of them.
        SetOranges(120);
        Open();
        WaitForVideos();
        InFrame([&] { menu->OpenCloseUpgradePanel(menu->mainMenuButton.Get()); });
        // Both calls run inside one callback, so no frame passes between them.
        InFrame([&] {
            menu->UpgradeAll();
            menu->UpgradeKickPower();
        });
        world.StepSeconds(3);
        EXPECT_GE(menu->_orangeCount, 0);
        // Which of the two wins is left open: upgrade-all leaves 20, the kick step 85. Both
        // together would cost 135 and leave -15.
        EXPECT_TRUE(menu->_orangeCount == 120 - 100 || menu->_orangeCount == 120 - 35) << menu->_orangeCount;
    }
}

// Bastion is bought with oranges and Rico with videos, with a restart halfway through Rico's count
// to show that both the purchase and the partial count are kept.
TEST_F(MainMenu, UnlockingByOrangesAndByVideosCountedPerHeroAcrossRestarts) {
    SetOranges(700);
    Open();
    WaitForVideos();
    Browse(1);
    ASSERT_EQ(ShownId(), Bastion);
    InFrame([&] { menu->UnlockCharacter(); });
    EXPECT_FALSE(Locked());
    // 700 less his price of 600.
    EXPECT_EQ(menu->_orangeCount, 100);
    EXPECT_EQ(Events("Unlock_Hero_By_Coins"), 1);
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::Character(Bastion)), 1);

    // Rico by videos: one of his three, then a new run.
    Browse(1);
    ASSERT_EQ(ShownId(), Rico);
    InFrame([&] { menu->VideoUnlockCharacter(); });
    WatchVideo();
    EXPECT_EQ(TextOf(menu->countVideo[0]), "1 3");
    Restart();
    EXPECT_EQ(ShownId(), Strand) << "Bastion was bought, never shown as the chosen one afterwards";
    Browse(1);
    EXPECT_FALSE(Locked()) << "Bastion stays bought";
    Browse(1);
    EXPECT_EQ(TextOf(menu->countVideo[0]), "1 3") << "the count survived the restart";
    // One step past Rico, to see that his single watched video is not counted for the next hero.
    Browse(1);
    EXPECT_EQ(TextOf(menu->countVideo[0]), "0 4") << "Mara counts her own";
    // Back to Rico, because VideoUnlockCharacter takes no id and works on the hero being shown.
    Browse(-1);
    // Restart went through Open, which replaces the ads manager, so the videos have to load anew.
    WaitForVideos();
    // One video from before the restart and two now make his three. WatchVideo also waits for the
    // next video to load, which the second round needs.
    for (int i = 0; i < 2; ++i) {
        InFrame([&] { menu->VideoUnlockCharacter(); });
        WatchVideo();
    }
    EXPECT_FALSE(Locked());
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::Character(Rico)), 1);
    // Unlocking leaves the count at its target; it is not cleared.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DataKeys::CountVideoP(Rico)), 3);
}

// Two things decide: a balance of at least 200 and a loadout whose last entry is still locked.
// Each case opens the menu afresh and expects the flag and the visible tutorial to agree.
TEST_F(MainMenu, ThePlayersFirstTwoHundredOrangesStartTheSkillTutorial) {
    struct Case {
        int oranges;
        const char* loadout;
        bool tutorial;
    };
    // The two loadouts differ only in the last entry, whose state is -1 here and 0 in the other.
    const char* firstSkillLocked = R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},)"
                                   R"({"state":1,"position":2},{"state":-1,"position":-1}]})";
    const char* firstSkillOwned = R"({"listSkillStates":[{"state":1,"position":0},{"state":1,"position":1},)"
                                  R"({"state":1,"position":2},{"state":0,"position":-1}]})";
    // 200 and 199 are the two sides of the limit; 5000 with the skill owned shows that oranges
    // alone do not start the tutorial.
    const Case cases[] = {{200, firstSkillLocked, true},
                          {199, firstSkillLocked, false},
                          {5000, firstSkillOwned, false},
                          {200, "not a loadout", true}, // replaced by the default
                          {200, nullptr, true}};        // none saved: the default is written and read
    for (const Case& c : cases) {
        // The null loadout gets a text of its own, since a null pointer must not be appended to a
        // string.
        SCOPED_TRACE(std::to_string(c.oranges) + (c.loadout != nullptr ? c.loadout : " default"));
        // Wiped in each round, or the case with nothing saved would find the loadout of the one
        // before it.
        engine::PlayerPrefs::DeleteAll();
        if (c.loadout != nullptr) {
            engine::PlayerPrefs::SetString(DataKeys::SkillSettingsPlayer(Strand), c.loadout);
        }
        SetOranges(c.oranges);
        Open();
        EXPECT_EQ(menu->isTutorialSkill, c.tutorial);
        EXPECT_EQ(Shown(menu->_tutorialController), c.tutorial);
    }
}

TEST_F(MainMenu, DifficultyWrapsAndOffersEachDifficultysHighestOpenedLevel) {
    // The key's number is the difficulty: 0 is Easy, 1 Normal, 2 Hard and 3 Insane. Hard is left
    // unsaved on purpose and must offer level 1.
    DataFunctions::SaveData(DataKeys::CityLevel(0), 7);
    DataFunctions::SaveData(DataKeys::CityLevel(1), 3);
    DataFunctions::SaveData(DataKeys::CityLevel(3), 1200); // edited past the last level
    Open();
    EXPECT_EQ(TextOf(menu->_diffucultyText), "Easy");
    EXPECT_EQ(TextOf(menu->_levelText), "Level 7");
    struct Step {
        int change;
        const char* difficulty;
        const char* level;
    };
    // The first step wraps from Easy down to Insane and the second wraps back up; the rest pass
    // every difficulty in order. The saved 1200 shows as 999.
    const Step steps[] = {{-1, "Insane", "Level 999"},
                          {1, "Easy", "Level 7"},
                          {1, "Normal", "Level 3"},
                          {1, "Hard", "Level 1"}, // never played there
                          {1, "Insane", "Level 999"}};
    for (const Step& step : steps) {
        InFrame([&] { menu->ChangeDifficulty(step.change); });
        EXPECT_EQ(TextOf(menu->_diffucultyText), step.difficulty);
        EXPECT_EQ(TextOf(menu->_levelText), step.level);
        // The choice is saved with each step, not only when the fight starts.
        EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Diffuculty), menu->_diffuculty);
        const engine::Color shown = menu->_diffucultyText.Get()->GetColor();
        const engine::Color wanted = menu->_diffucultyColors[static_cast<size_t>(menu->_diffuculty)];
        EXPECT_EQ(shown.r, wanted.r);
        EXPECT_EQ(shown.g, wanted.g);
    }
}

TEST_F(MainMenu, TheLevelPickerStaysWithinOneAndTheHighestOpenedLevel) {
    Open();
    // With nothing saved the lowest and the highest level are both 1, so neither arrow has
    // anywhere to go.
    EXPECT_FALSE(menu->_prewLevelBtn.Get()->Interactable());
    EXPECT_FALSE(menu->_nextLevelBtn.Get()->Interactable()) << "only level 1 is open";
    // The menu is opened again after the save so that the picker starts out with the new highest
    // level.
    DataFunctions::SaveData(DataKeys::CityLevel(0), 3);
    Open();
    // The picker opens on 3, the highest: up stays at 3, down gives 2 and then 1, down again stays
    // at 1, and up gives 2.
    const std::pair<int, int> steps[] = {{1, 3}, {-1, 2}, {-1, 1}, {-1, 1}, {1, 2}};
    for (const auto& [step, level] : steps) {
        // The step is copied under a new name because a lambda could not capture a structured
        // binding before C++20.
        InFrame([&, by = step] { menu->SelectLevel(by); });
        EXPECT_EQ(menu->_level, level);
        EXPECT_EQ(game::GlobalVariables::_level, level);
        EXPECT_EQ(TextOf(menu->_levelText), "Level " + std::to_string(level));
        EXPECT_EQ(menu->_prewLevelBtn.Get()->Interactable(), level > 1);
        EXPECT_EQ(menu->_nextLevelBtn.Get()->Interactable(), level < 3);
    }
    game::GlobalVariables::_tutorial = true;
    InFrame([&] { menu->SelectLevel(1); });
    EXPECT_EQ(game::GlobalVariables::_level, 0) << "the tutorial plays level 0 whatever the picker shows";
    // The flag is static and outlives the case, and the fixture's destructor resets only the
    // level, so a flag left on would reach the cases that follow.
    game::GlobalVariables::_tutorial = false;
}

// The saved balance and the shown number part ways here: the store has the new value after one
// frame, while the text runs down to it over many.
TEST_F(MainMenu, SpendingCountsTheBalanceDownAndSavesItAtOnce) {
    SetOranges(1000);
    Open();
    InFrame([&] { menu->SetOrangeCount(-100); });
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Orange_Count), 900) << "saved before the count ends";
    // Halfway the text must be strictly between 1000 and 900, which rules out both a jump and a
    // count that has not begun; no exact number is expected. By 1.1 seconds it has to be done.
    world.StepSeconds(0.5f);
    const int halfway = std::stoi(TextOf(menu->_orangeCountText));
    EXPECT_LT(halfway, 1000);
    EXPECT_GT(halfway, 900);
    world.StepSeconds(0.6f);
    EXPECT_EQ(TextOf(menu->_orangeCountText), "900");
}

TEST_F(MainMenu, AClosedAppAtOnceStillFindsWhatWasSpent) {
    SetOranges(1000);
    Open();
    InFrame([&] { menu->SetOrangeCount(-100); });
    // Only one frame has passed since the spending, so the text is still counting when the
    // preferences are closed and opened again. The new run must show 900 without counting.
    Restart();
    EXPECT_EQ(menu->_orangeCount, 900);
    EXPECT_EQ(TextOf(menu->_orangeCountText), "900");
}

TEST_F(MainMenu, TheFreeCoinsVideoPaysSevenHundredFiftyASecondAndAHalfLater) {
    SetOranges(10);
    Open();
    WaitForVideos();
    // Short of oranges for an upgrade: the free coins popup, and nothing bought.
    InFrame([&] { menu->UpgradeKickPower(); });
    EXPECT_TRUE(Shown(menu->popupFreeCoins));
    EXPECT_EQ(menu->_orangeCount, 10);
    InFrame([&] { menu->WatchVideoFreeCoin(); });
    // A tenth of a second past the end of the video: the popup is gone and the coins are on their
    // way, but the payment is still waiting, so the balance has to read 10.
    world.StepSeconds(static_cast<float>(settings.rewardedSeconds) + 0.1f);
    EXPECT_FALSE(Shown(menu->popupFreeCoins));
    EXPECT_TRUE(Shown(menu->coinsEffect[0])) << "the coins fly from the video button to the balance";
    EXPECT_EQ(menu->_orangeCount, 10);
    // Past the delay the 750 arrive and are saved: 10 + 750 = 760.
    world.StepSeconds(MenuManager::FreeCoinsDelay + 0.1f);
    EXPECT_EQ(menu->_orangeCount, 760);
    EXPECT_EQ(DataFunctions::GetIntData(Config::PP_Orange_Count), 760);
    world.StepSeconds(2.5f);
    for (const auto& coin : menu->coinsEffect) {
        EXPECT_FALSE(Shown(coin)) << "every coin landed";
    }
}

// Goes into each panel with the locked Bastion on show and looks at who is left standing, and at
// the camera offset that belongs to the panel.
TEST_F(MainMenu, TheSkillPanelSwitchesBackToAnUnlockedHeroTheWeaponPanelDoesNot) {
    Open();
    Browse(1);
    ASSERT_EQ(ShownId(), Bastion);
    // The same call opens and closes the panel. The object handed in is the one hidden while the
    // panel is open and shown again afterwards, so both calls must name the same one.
    InFrame([&] { menu->OpenCloseWeaponPanel(menu->mainMenuButton.Get()); });
    EXPECT_TRUE(Shown(menu->weaponPanel));
    EXPECT_FALSE(Shown(menu->mainMenuButton));
    EXPECT_EQ(ShownId(), Bastion);
    EXPECT_EQ(menu->cameraFollow.Get()->offset, engine::Vec3(-4, -0.65f, -1.4f));
    InFrame([&] { menu->OpenCloseWeaponPanel(menu->mainMenuButton.Get()); });
    EXPECT_TRUE(Shown(menu->mainMenuButton));
    // Closing has to put the offset back to zero, or the main screen would keep the panel's
    // framing.
    EXPECT_EQ(menu->cameraFollow.Get()->offset, engine::Vec3(0));

    InFrame([&] { menu->OpenCloseSkillPanel(menu->mainMenuButton.Get()); });
    EXPECT_EQ(ShownId(), Strand);
    EXPECT_TRUE(Shown(menu->skillPanelObject));
    InFrame([&] { menu->OpenCloseSkillPanel(menu->mainMenuButton.Get()); });
    EXPECT_FALSE(Shown(menu->skillPanelObject));
    EXPECT_TRUE(Shown(menu->mainMenuButton));

    // The skill panel left Strand on show, so Bastion is brought back first; otherwise the upgrade
    // panel would have nothing to switch.
    Browse(1);
    InFrame([&] { menu->OpenCloseUpgradePanel(menu->mainMenuButton.Get()); });
    EXPECT_EQ(ShownId(), Strand) << "the upgrade panel switches back too";
    EXPECT_EQ(menu->cameraFollow.Get()->offset, engine::Vec3(-4, -0.65f, -1.1f));
}

// The desktop player may never touch the mouse: the keyboard browses, opens panels and goes back, and
// Escape on the main screen asks before quitting: the exit popup.
TEST_F(MainMenu, TheKeyboardPlaysTheMenuAndEscapeOnTheMainScreenAsksBeforeQuitting) {
    auto keys = std::make_unique<KeyTaps>();
    // The reference is kept because ownership of the source moves to the input system on the next
    // line.
    KeyTaps& tap = *keys;
    world->GetSystem<engine::InputSystem>()->AddSource(std::move(keys));
    Open();
    world.StepSeconds(1.5f); // the screen fades in
    const auto press = [&](int key) {
        tap.Tap(key);
        world.Step(3);
    };
    // Escape on the main screen opens the exit popup and a second one closes it; no panel opens.
    const auto* exit = world->FindObjectOfType<game::ExitGameScr>();
    ASSERT_NE(exit, nullptr);
    press(engine::KeyCode::Escape);
    EXPECT_TRUE(Shown(exit->_menu));
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown(exit->_menu));
    EXPECT_TRUE(Shown(menu->mainMenuButton));
    EXPECT_FALSE(Shown(menu->upgradePanel));
    // The first key shows the focus on Play; left of it is the next-hero arrow.
    press(engine::KeyCode::Return);
    press(engine::KeyCode::LeftArrow);
    press(engine::KeyCode::Return);
    EXPECT_EQ(ShownId(), Bastion);
    // The focus stays on the arrow after a press, so a second Return moves one hero further.
    press(engine::KeyCode::Return);
    EXPECT_EQ(ShownId(), Rico);
    // Down to UPGRADE, which switches back to the last unlocked hero and opens the panel; Escape closes it.
    press(engine::KeyCode::DownArrow);
    press(engine::KeyCode::Return);
    EXPECT_TRUE(Shown(menu->upgradePanel));
    EXPECT_EQ(ShownId(), Strand);
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown(menu->upgradePanel));
    EXPECT_TRUE(Shown(menu->mainMenuButton));
    // None of the Returns may have started the fight, including the first one, which came while
    // the focus on Play was not yet shown.
    EXPECT_FALSE(menu->Playing());
}

TEST_F(MainMenu, PlayTurnsTheMenuIntoTheFightWithoutASceneLoad) {
    // Mara is saved as owned as well as chosen, since a locked hero has no Play button. She is
    // also not the default hero, so finding her in the fight proves that the menu's choice was
    // carried over.
    DataFunctions::SaveData(DataKeys::Character(Mara), 1);
    DataFunctions::SaveData(Config::PP_SelectedCharacter_ID, Mara);
    Open();
    ASSERT_EQ(ShownId(), Mara);
    const engine::Ref<MenuManager> before = menu;
    InFrame([&] { menu->PlayGame(); });
    world.StepSeconds(1);
    ASSERT_EQ(before.Get(), menu) << "the same scene goes on";
    EXPECT_FALSE(Shown(menu->canvasMenu));
    EXPECT_TRUE(Shown(menu->canvasGameplay));
    const auto* manager = world->FindObjectOfType<game::GamePlayManager>();
    // Asserted before the rest, because the next check reads through the hero's control.
    ASSERT_TRUE(manager->HeroActivated());
    EXPECT_EQ(manager->_playerControl.Get()->_id, Mara);
    EXPECT_EQ(manager->_currentLevel, 1);
    // The menu object outlives its canvas and can still be called, so SelectChar itself has to
    // refuse once the fight is on.
    InFrame([&] { menu->SelectChar(1); });
    EXPECT_EQ(ShownId(), Mara) << "the menu's buttons are gone with it";
}

TEST_F(MainMenu, SavedValuesOutOfRangeShowSomethingSane) {
    // Each case writes one bad value before the menu opens and then looks at what the menu made of
    // it. The lambdas capture nothing from the test, so the check is handed the fixture as its
    // argument.
    struct Case {
        const char* name;
        std::function<void()> save;
        std::function<void(MainMenu&)> check;
    };
    const Case cases[] = {
        {"a selected hero that does not exist",
         [] { DataFunctions::SaveData(Config::PP_SelectedCharacter_ID, 77); },
         [](MainMenu& t) { EXPECT_EQ(t.ShownId(), Strand); }},
        {"a negative balance", [] { DataFunctions::SaveData(Config::PP_Orange_Count, -50); },
         [](MainMenu& t) {
             // -50 is raised to 0, and with 0 the upgrade is refused: the balance does not move
             // and no step is recorded.
             EXPECT_EQ(TextOf(t.menu->_orangeCountText), "0");
             t.InFrame([&] { t.menu->UpgradeWeaponTecnique(); });
             EXPECT_EQ(t.menu->_orangeCount, 0);
             EXPECT_EQ(DataFunctions::GetIntData(DataKeys::WeaponTecniqueUpgradeCount(Strand)), 0);
         }},
        {"a huge balance", [] { DataFunctions::SaveData(Config::PP_Orange_Count, INT_MAX); },
         [](MainMenu& t) {
             // The balance is cut to the maximum on loading. Adding the free coins to INT_MAX
             // itself would overflow, so the sum has to stop at the same limit.
             EXPECT_EQ(t.menu->_orangeCount, MenuManager::MaximumOranges);
             t.InFrame([&] { t.menu->SetOrangeCount(MenuManager::FreeCoinsAmount); });
             EXPECT_EQ(t.menu->_orangeCount, MenuManager::MaximumOranges) << "no overflow";
         }},
        {"step counts beyond a thousand",
         [] { DataFunctions::SaveData(DataKeys::HealthUpgradeCount(Strand), 5000); },
         [](MainMenu& t) {
             // 5000 steps count as 1000: 25 + 1000 * 0.5 = 525, where the raw number would have
             // given 2525.
             EXPECT_EQ(TextOf(t.menu->_healthUI.Get()->Value), "525.0");
             EXPECT_FLOAT_EQ(t.menu->_healthUI.Get()->Bar.Get()->FillAmount(), 1);
             // 100 would pay for a health step of 20, so only the step limit can be the reason
             // that nothing is sold.
             DataFunctions::SaveData(Config::PP_Orange_Count, 100);
             t.Open();
             t.InFrame([&] { t.menu->UpgradeHealth(); });
             EXPECT_EQ(t.menu->_orangeCount, 100) << "nothing is sold past the last step";
         }},
        {"a level above 999", [] { DataFunctions::SaveData(DataKeys::CityLevel(0), 5000); },
         [](MainMenu& t) { EXPECT_EQ(TextOf(t.menu->_levelText), "Level 999"); }},
        {"a video count above its target",
         [] { engine::PlayerPrefs::SetInt(DataKeys::CountVideoP(Bastion), 99); },
         [](MainMenu& t) {
             t.Browse(1);
             // The shown count stops at Bastion's target of 4, whatever was stored.
             EXPECT_EQ(TextOf(t.menu->countVideo[0]), "4 4");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are emptied, because the cases write to one or the other and a value left
        // behind would spoil the next.
        engine::PlayerPrefs::DeleteAll();
        DataFunctions::DeleteAll();
        c.save();
        Open();
        c.check(*this);
    }
}

// Stands outside the fixture because it needs a content folder of its own and a bare world with
// just the menu component in it.
TEST(MainMenuContent, AHeroTemplateWithoutItsDriverIsAContentErrorNamingTheFile) {
    testing_support::TempContent content;
    // The template is complete but for its components: the root has a name and nothing else.
    content.WriteResource("Fighters/Driverless", R"({"kind": "Template", "root": {"name": "Driverless"}})");
    engine::Resources::SetContentRoot(content.Root());
    app::RegisterEverything();
    testing_support::TestWorld world;
    engine::GameObject* object = world->CreateGameObject("Menu");
    auto* menu = object->AddComponent<MenuManager>();
    menu->_characters = {engine::Resources::Load<engine::ObjectTemplate>("Fighters/Driverless")};
    ASSERT_NE(menu->_characters[0], nullptr);
    // The capture begins after the template has loaded, so the error must come from the frames
    // stepped below.
    testing_support::LogCapture log;
    world.StepSeconds(0.5f);
    EXPECT_FALSE(menu->HeroesReady()) << "no hero without his record";
    EXPECT_TRUE(
        log.Contains("Fighters/Driverless.json: /root/components: a hero template needs a PlayerControl"))
        << (log.Errors().empty() ? "" : log.Errors().front());
    // The content root is static and would otherwise go on naming this case's temporary folder.
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
}

} // namespace
