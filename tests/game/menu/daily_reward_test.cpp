// The daily reward's calendar and the super bonus: the date check by day of the month, the seven
// rewards and their claim paths, and the strict price window of the super bonus.
#include "engine/platform/local_clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/data/weapon_flags.h"
#include "game/menu/daily_reward_control.h"
#include "game/menu/super_bonus_control.h"
#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace menu_testing;
using game::DailyRewardControl;

// Drives the reward calendar and the super bonus through the main menu under a date the test
// chooses. The constructor installs a fixed clock and deletes the stored date and day, so a test
// begins as a first run. On moves the date, and OpenOffering stores a state in which the menu
// brings up the calendar at a wanted reward. The tests then click or close within a frame and read
// the outcome from the prefs, the balance and the widgets, often once more after a restart.
class DailyReward : public MainMenu {
public:
    DailyReward() {
        engine::LocalClock::SetCurrent(&clock);
        engine::PlayerPrefs::DeleteKey(DataKeys::DateTime);
        engine::PlayerPrefs::DeleteKey(DataKeys::Day);
    }
    // The current clock points at this fixture's own member, so it has to be taken out before that
    // member is destroyed.
    ~DailyReward() override { engine::LocalClock::SetCurrent(nullptr); }

    void On(int year, int month, int day) { clock.Set(engine::LocalDateTime::Of(year, month, day, 9)); }
    // The menu starts with `taken` rewards taken and the calendar last offered on day 1.
    void OpenOffering(int taken) {
        // A stored day number of 1 against the 2nd of March counts as another day, which is what
        // makes the calendar come up.
        engine::PlayerPrefs::SetInt(DataKeys::DateTime, 1);
        engine::PlayerPrefs::SetInt(DataKeys::Day, taken);
        On(2027, 3, 2);
        Open();
        calendar = menu->DailyReward();
        ASSERT_NE(calendar, nullptr);
        ASSERT_TRUE(Shown(menu->dailyReward));
        // The index counts from zero, so the number of rewards taken is also the index of the next
        // one: 3 taken offers the fourth.
        ASSERT_EQ(calendar->valueDay, taken);
    }
    static engine::Vec2 PlaceOf(const engine::Ref<engine::GameObject>& button) {
        return button.Get()->GetComponent<engine::RectTransform>()->AnchoredPosition();
    }

    engine::FixedClock clock{engine::LocalDateTime::Of(2027, 3, 5, 8, 30)};
    DailyRewardControl* calendar = nullptr;
};

TEST_F(DailyReward, TheCalendarComesOncePerDayNumberAndRunsThroughSevenRewardsOnce) {
    struct Start {
        int day;
        int taken; // rewards taken before this start (-1: none yet, no "day" key)
        // Index of the reward to offer, or -1 when the calendar stays away.
        int offered;
        // The day number expected in the prefs after the call.
        int dateAfter;
    };
    // First run, the same day again, a claim, the same day number, another day, and the end of the
    // calendar (which leaves the date as it was).
    const std::vector<Start> starts = {{5, -1, -1, 5}, {5, -1, 0, 5}, {5, 1, -1, 5}, {6, 1, 1, 6},
                                       {6, 2, -1, 6},  {9, 2, 2, 9},  {9, 3, -1, 9}, {12, 7, -1, 9}};
    // The rows build on each other, as the prefs are not cleared in between. Row 1 finds no date,
    // offers nothing and stores 5; row 2 finds that 5 with nothing taken and offers index 0; row 3
    // has one taken on the same number, so nothing; row 4 is day 6 and offers index 1.
    for (const Start& s : starts) {
        SCOPED_TRACE(s.day);
        if (s.taken >= 0) {
            engine::PlayerPrefs::SetInt(DataKeys::Day, s.taken);
        }
        EXPECT_EQ(DailyRewardControl::DayToOffer(s.day), s.offered);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(DataKeys::DateTime), s.dateAfter);
    }
    // Stored values out of range start over as a first run does.
    for (const auto& [date, day] : {std::pair{0, 2}, std::pair{40, 2}, std::pair{3, 9}, std::pair{3, -1}}) {
        // Each pair spoils one value and leaves the other valid: 0 and 40 are no days of a month,
        // 9 and -1 are no count of seven rewards.
        engine::PlayerPrefs::SetInt(DataKeys::DateTime, date);
        engine::PlayerPrefs::SetInt(DataKeys::Day, day);
        EXPECT_EQ(DailyRewardControl::DayToOffer(5), -1);
        // With the day key gone and the date now 5, the second call for the same day is in the
        // state that follows a first run.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(DataKeys::Day));
        EXPECT_EQ(DailyRewardControl::DayToOffer(5), 0) << "the next start offers the first reward";
    }
}

TEST_F(DailyReward, TheMenuOffersItOnTheEngineClocksDay) {
    On(2027, 3, 5);
    Open();
    EXPECT_FALSE(Shown(menu->dailyReward)) << "first run";
    Restart();
    ASSERT_TRUE(Shown(menu->dailyReward));
    EXPECT_EQ(menu->DailyReward()->valueDay, 0);
    // A month later, but the day number is again 5. Only that number is compared, so this is the
    // same day to the calendar, and the untaken first reward is what keeps it on offer.
    On(2027, 4, 5);
    Restart();
    EXPECT_TRUE(Shown(menu->dailyReward)) << "the first reward is still there to take";
}

TEST_F(DailyReward, EveryClaimPathPaysThreeTimesTheDaysAmountAndKeepsIt) {
    enum Path { Claim, Video, Close };
    for (const Path path : {Claim, Video, Close}) {
        SCOPED_TRACE(path);
        SetOranges(0);
        OpenOffering(0);
        // The first reward is 50, so each path below has to end at 3 x 50 = 150.
        ASSERT_EQ(calendar->valueReward[0], 50);
        EXPECT_TRUE(Shown(calendar->btClaimx3));
        // With both buttons shown they stand 200 to either side of the middle; on days without the
        // second button the claim button moves to x = 0.
        EXPECT_EQ(PlaceOf(calendar->btClaim), engine::Vec2(-200, -328.5f));
        EXPECT_EQ(PlaceOf(calendar->btClaimx3), engine::Vec2(200, -328.5f));
        WaitForVideos();
        if (path == Claim) {
            InFrame([&] { calendar->OnClickClaim(); });
            // Closing pays when nothing has been claimed yet, so closing after a claim must not
            // pay a second time.
            InFrame([&] { calendar->OnClose(); });
        } else if (path == Video) {
            InFrame([&] { calendar->OnClickVideo(); });
            WatchVideo();
        } else {
            InFrame([&] { calendar->OnClose(); });
            EXPECT_FALSE(Shown(menu->dailyReward)) << "closing hides it at once";
        }
        EXPECT_EQ(menu->_orangeCount, 150) << "one claim, whichever way";
        EXPECT_EQ(engine::PlayerPrefs::GetInt(DataKeys::Day), 1);
        EXPECT_TRUE(Set(calendar->listChecked[0]));
        // The balance is already 150, but its label counts up over CountSeconds; half a second
        // more lets it finish and the calendar hide.
        world.StepSeconds(DailyRewardControl::CountSeconds + 0.5f);
        EXPECT_FALSE(Shown(menu->dailyReward));
        EXPECT_EQ(TextOf(menu->_orangeCountText), "150");
        Restart();
        EXPECT_EQ(menu->_orangeCount, 150);
        EXPECT_FALSE(Shown(menu->dailyReward));
    }
}

// The claimed oranges fly from the claimed tile to the balance on every screen shape, not out of the
// middle of the screen where the menu's hero stands.
TEST_F(DailyReward, TheCoinsFlyFromTheClaimedTileToTheBalance) {
    // One 16:9 screen and one wider 20:9 screen, as the distance between tile and balance depends
    // on the shape.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(width);
        engine::Screen::SetSize(width, height);
        SetOranges(0);
        OpenOffering(0);
        const auto centre = [](const engine::GameObject& object) {
            return object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        };
        const engine::Vec2 tile = centre(calendar->listItemBG[0]->gameObject());
        const engine::Vec2 balance = centre(*calendar->targetCoin.Get());
        engine::GameObject* coin = calendar->coinsEffect[0].Get();
        ASSERT_NE(coin, nullptr);
        InFrame([&] { calendar->OnClickClaim(); });
        ASSERT_TRUE(coin->ActiveSelf());
        // The yardstick follows the coin's position scale, so the tolerances below grow with the
        // screen instead of being fixed pixels.
        const float unit = coin->GetComponent<engine::RectTransform>()->PositionScale().y * 100;
        EXPECT_LT(glm::length(centre(*coin) - tile), 1.5f * unit) << "it starts on the tile";
        engine::Vec2 last = centre(*coin);
        // The centre is read before each step, so after the loop it holds the last place where the
        // coin was still visible. The limit of 200 frames ends the test if the coin never
        // disappears.
        for (int frame = 0; frame < 200 && coin->ActiveSelf(); ++frame) {
            last = centre(*coin);
            world.Step();
        }
        EXPECT_FALSE(coin->ActiveSelf());
        EXPECT_LT(glm::length(last - balance), 0.5f * unit) << "and lands on the balance";
        // The screen size is global state and would otherwise carry over into the next menu.
        engine::Screen::SetSize(1280, 720);
        Restart();
    }
}

TEST_F(DailyReward, TheFourthDayGivesTheGunToTheHeroShownThenOnly) {
    OpenOffering(3);
    EXPECT_FALSE(Shown(calendar->btClaimx3));
    EXPECT_EQ(PlaceOf(calendar->btClaim), engine::Vec2(0, -328.5f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(calendar->listChecked[static_cast<size_t>(i)]));
    }
    // Another hero is brought up before the claim, so the gun landing with Rico, and no entry for
    // Strand, shows that the hero on screen decides.
    Browse(2);
    ASSERT_EQ(ShownId(), Rico);
    InFrame([&] { calendar->OnClickClaim(); });
    EXPECT_EQ(engine::PlayerPrefs::GetString(DataKeys::DataWeaponPlayer(Rico)), "10000001");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DataKeys::WeaponUsingPlayer(Rico)), 0) << "owned, not equipped";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(DataKeys::DataWeaponPlayer(Strand)));
    EXPECT_EQ(menu->_orangeCount, 0);
}

TEST_F(DailyReward, TheSeventhDayUnlocksBrickAndShowsHim) {
    OpenOffering(6);
    EXPECT_FALSE(Shown(calendar->btClaimx3));
    EXPECT_EQ(PlaceOf(calendar->btClaim), engine::Vec2(0, -328.5f));
    InFrame([&] { calendar->OnClickClaim(); });
    EXPECT_EQ(DataFunctions::GetIntData(DataKeys::Character(Brick)), 1);
    EXPECT_EQ(ShownId(), Brick);
    EXPECT_TRUE(Shown(menu->_playButton)) << "unlocked";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DataKeys::Day), 7);
    // A new day number would normally bring the next reward; with seven taken there is none left,
    // so the calendar has to stay hidden.
    On(2027, 3, 20);
    Restart();
    EXPECT_FALSE(Shown(menu->dailyReward)) << "never again";
}

TEST_F(DailyReward, TheSuperBonusOffersAWeaponWithinTheStrictWindowAndDoublesTheBalance) {
    SetOranges(600);
    Open();
    game::SuperBonusControl* bonus = menu->SuperBonus();
    ASSERT_NE(bonus, nullptr);
    InFrame([&] { bonus->Init(); });
    EXPECT_FALSE(Shown(menu->superBonus)) << "a hero without a weapon string";

    // Without this string Init offers nothing, as just checked, so the price cases need it in
    // place first.
    engine::PlayerPrefs::SetString(DataKeys::DataWeaponPlayer(Strand), "10000000");
    struct Case {
        std::vector<int> prices;
        int offered;
    };
    // With a balance of 600 a price must lie strictly between 600 and 1200. In the first case 1300
    // is too high and 1000 fits, so index 2; in the second, 1200 and 600 sit exactly on the limits
    // and are refused; in the third, 601 is just inside.
    for (const Case& c : {Case{{0, 1300, 1000}, 2}, Case{{0, 1300, 1200, 600}, -1}, Case{{0, 601}, 1}}) {
        bonus->listPrice = c.prices;
        // Hidden by hand, so a bonus shown by the previous case cannot pass for the result of this
        // one.
        menu->superBonus.Get()->SetActive(false);
        InFrame([&] { bonus->Init(); });
        EXPECT_EQ(bonus->Offered(), c.offered);
        EXPECT_EQ(Shown(menu->superBonus), c.offered >= 0);
    }
    bonus->listPrice = {0, 1300, 1000};
    InFrame([&] { bonus->Init(); });
    // The old price is the weapon's own, 1000, and the new one is the player's whole balance, 600.
    EXPECT_EQ(TextOf(bonus->priceOld), "1000");
    EXPECT_EQ(TextOf(bonus->priceTxt), "600");
    WaitForVideos();
    InFrame([&] { bonus->OnClickBuy(); });
    WatchVideo();
    // The video doubles the balance, 600 + 600 = 1200, and the offered weapon's price is not taken
    // off it.
    EXPECT_EQ(menu->_orangeCount, 1200);
    EXPECT_FALSE(Shown(menu->superBonus));
}

} // namespace
