#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "game/services/revenue_events.h"
#include "game/services/simulated_mediation.h"
#include "services_fixture.h"

#include <cmath>

namespace {

using game::PositionAds;
using game::SimulatedAdSettings;
using game::SimulatedMediation;

constexpr const char* MaxRecord =
    R"({"IndexSDK": 0, "IndexOpenAds": 0, "ApplovinSDKKey": "k", "IdFAApplovin": "fa", "IdRWApplovin": "rw",
        "IdBNApplovin": "bn", "IdOAApplovin": "oa"})";
constexpr const char* Placements =
    R"({"StructAds": {"gameplay_settings": {"IsShow": 1, "TimeShow": 30}, "gameplay_win": {"IsShow": 1, "TimeShow": 0}}})";

class AdAdaptersTest : public ServicesTest {
protected:
    AdAdaptersTest() {
        remote.status = engine::DependencyStatus::UnavailableOther;
        settings.interstitialSeconds = 2;
        settings.rewardedSeconds = 3;
        settings.closeAfterSeconds = 1;
    }
    ~AdAdaptersTest() override { SimulatedAdSettings::Reset(); }

    // Starts the front on MAX and waits until every format is loaded.
    game::AdsManager& StartMax() {
        SimulatedAdSettings::Override(settings);
        game::AdsManager& ads = Start();
        ads.StartInit(MaxRecord, Placements);
        world.Step(60 * 8);
        return ads;
    }
    SimulatedMediation& MaxSim() const { return *static_cast<SimulatedMediation*>(Max().Sdk()); }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& event : analytics.Events()) {
            n += event.name == name ? 1 : 0;
        }
        return n;
    }

    SimulatedAdSettings settings;
};

TEST_F(AdAdaptersTest, InterstitialCompletesOnceAfterItClosesAndTimeShowHoldsTheNextBack) {
    game::AdsManager& ads = StartMax();
    ASSERT_TRUE(Max().IsIntertitialReady());
    // The first one is allowed once scaled time passes TimeShow - 100.
    int done = 0;
    ads.ShowInterstial(PositionAds::gameplay_settings, [&] { ++done; });
    EXPECT_TRUE(MaxSim().Showing());
    EXPECT_EQ(engine::Time::TimeScale(), 0); // the game stands still behind it
    world.Step(60);
    EXPECT_EQ(done, 0);
    world.Step(70);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    world.Step(300);
    EXPECT_EQ(done, 1);
    // Within 30 s of the close: at once, without an advertisement.
    ads.ShowInterstial(PositionAds::gameplay_settings, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(MaxSim().Showing());
    EXPECT_EQ(Count("InterAdClosed_gameplay_settings"), 1);
}

// A second request while an advertisement is on screen (pause pressed twice, revive twice) is answered
// at once; the first flow still completes once, when its advertisement closes, and a second video pays
// nothing.
TEST_F(AdAdaptersTest, ARequestWhileAnAdvertisementShowsNeverStealsTheFirstFlow) {
    game::AdsManager& ads = StartMax();
    int first = 0, second = 0, rewards = 0;
    ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++first; });
    ASSERT_TRUE(MaxSim().Showing());
    ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++second; });
    EXPECT_EQ(second, 1);
    ads.ShowRewardVideo([&] { ++rewards; }, "revive");
    world.Step(60 * 5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdAdaptersTest, FailedInterstitialLoadsRetryAfterTwoFourAndEightSeconds) {
    settings.fillRate = 0;
    SimulatedAdSettings::Override(settings);
    game::AdsManager& ads = Start();
    ads.StartInit(MaxRecord, Placements);
    std::vector<int> failedAt;
    int seen = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.Step();
        const int now = Count("InterstitialAdLoadFailedEvent");
        if (now != seen) {
            seen = now;
            failedAt.push_back(frame);
        }
    }
    ASSERT_GE(failedAt.size(), 4u);
    // Each retry waits 2^attempts s, plus the one-second load.
    for (int i = 0; i < 3; ++i) {
        const float gap = static_cast<float>(failedAt[i + 1] - failedAt[i]) / 60.0f;
        EXPECT_NEAR(gap, std::pow(2.0f, static_cast<float>(i + 1)) + settings.loadSeconds, 0.1f) << i;
    }
}

TEST_F(AdAdaptersTest, RewardedFlowsRewardExactlyOnceOrNever) {
    struct Case {
        const char* name;
        float showFailureRate;
        bool closeEarly;
        int rewards;
    };
    const Case cases[] = {
        {"watched to the end", 0, false, 1},
        {"closed before the reward notification", 0, true, 1},
        {"the show fails", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (services != nullptr) {
            world->Destroy(services);
            world.Step();
        }
        settings.showFailureRate = c.showFailureRate;
        game::AdsManager& ads = StartMax();
        ASSERT_TRUE(Max().RewardedIsReady());
        int rewards = 0;
        ads.ShowRewardVideo([&] { ++rewards; }, "Revive_Player");
        world.Step(70);
        if (c.closeEarly) {
            ASSERT_NE(MaxSim().Overlay().CloseButton(), nullptr);
            MaxSim().Overlay().CloseButton()->Click();
        }
        world.Step(60 * 5);
        EXPECT_EQ(rewards, c.rewards);
        // A later video pays only its own reward.
        world.Step(60 * 5);
        int later = 0;
        ads.ShowRewardVideo([&] { ++later; }, "Double_Coins");
        world.Step(60 * 5);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(AdAdaptersTest, AnAdvertisementThatNeverReportsItsCloseStillCompletesTheFlow) {
    settings.lostCloseRate = 1;
    game::AdsManager& ads = StartMax();
    int done = 0;
    ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++done; });
    world.Step(60 * 10);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(MaxSim().Showing());
    world.Step(static_cast<int>(60 * game::LostAdSeconds));
    EXPECT_EQ(done, 1);
    int rewards = 0;
    ads.ShowRewardVideo([&] { ++rewards; }, "Revive_Player");
    world.Step(static_cast<int>(60 * (game::LostAdSeconds + 10)));
    // MAX pays at the close, which never came: taken as failed, no reward and no late call.
    EXPECT_EQ(rewards, 0);
    world.Step(60 * 10);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdAdaptersTest, RevenueThresholdReportsTheTotalAndRestartsIt) {
    engine::PlayerPrefs::SetFloat(game::TotalThresholdKey, 0.009f);
    engine::PlayerPrefs::SetFloat(game::ThresholdKey, 0.01f);
    game::AdInfo info{"AppLovin MAX", "Interstitial", "fa", 0.002};
    game::ReportPaidImpression(info, "abcdefgh");
    ASSERT_EQ(Count("ad_revenue_with_threshold"), 1);
    const auto& events = analytics.Events();
    const auto it = std::find_if(events.begin(), events.end(),
                                 [](const auto& e) { return e.name == "ad_revenue_with_threshold"; });
    EXPECT_NEAR(std::get<double>(it->params[1].value), 0.011, 1e-6);
    EXPECT_EQ(Count("attribution_revenue"), 1);
    // The next small impression does not report again.
    game::ReportPaidImpression(info, "abcdefgh");
    EXPECT_EQ(Count("ad_revenue_with_threshold"), 1);
    EXPECT_EQ(events.front().name, "paid_ad_impression");
}

TEST_F(AdAdaptersTest, AdmobLoadsNoAppOpenAdOnTheFirstLaunchAndHoldsTheGateAfterADismissal) {
    SimulatedAdSettings::Override(settings);
    game::AdsManager& ads = Start();
    ads.StartInit(R"({"IndexSDK": 0, "IndexOpenAds": 1})", Placements);
    world.Step(60 * 5);
    EXPECT_FALSE(Admob().HasAd());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("first_open_app"), 1);
    // Second launch: the next attempt loads one.
    Admob().LoadAd();
    world.Step(60 * 2);
    ASSERT_TRUE(Admob().HasAd());
    Admob().ShowAdIfAvailable();
    EXPECT_TRUE(Admob().IsShowingAd());
    EXPECT_FALSE(Admob().AppceptShowAds());
    world.Step(60 * 5);
    EXPECT_FALSE(Admob().IsShowingAd());
    world.Step(60 * 2);
    Admob().ShowAdIfAvailable(); // under 5 s after the dismissal
    EXPECT_FALSE(Admob().IsShowingAd());
    world.Step(60 * 4);
    EXPECT_TRUE(Admob().AppceptShowAds());
}

} // namespace
