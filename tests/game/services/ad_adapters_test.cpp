#include "engine/audio/audio_system.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/button.h"
#include "game/services/revenue_events.h"
#include "game/services/simulated_mediation.h"
#include "services_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using game::PositionAds;
using game::SimulatedAdSettings;
using game::SimulatedMediation;

constexpr const char* MaxRecord =
    R"({"IndexSDK": 0, "IndexOpenAds": 0, "ApplovinSDKKey": "k", "IdFAApplovin": "fa", "IdRWApplovin": "rw",
        "IdBNApplovin": "bn", "IdOAApplovin": "oa"})";
constexpr const char* IronsourceRecord =
    R"({"IndexSDK": 1, "IndexOpenAds": 0, "IrsSDKKey": "irs", "IdFAIrs": "fa", "IdRWIrs": "rw", "IdBNIrs": "bn"})";
// A network as the front's record selects it.
struct Network {
    const char* name;
    const char* record;
    // Tells Sim which adapter's simulation to read; it has to agree with IndexSDK in the record.
    bool max;
};
constexpr Network OnMax{"MAX", MaxRecord, true};
constexpr Network OnIronsource{"ironSource", IronsourceRecord, false};
// gameplay_settings holds the next interstitial back for 30 s. gameplay_win has no hold, so tests
// use it where timing must not get in the way.
constexpr const char* Placements =
    R"({"StructAds": {"gameplay_settings": {"IsShow": 1, "TimeShow": 30}, "gameplay_win": {"IsShow": 1, "TimeShow": 0}}})";

class AdAdaptersTest : public ServicesTest {
protected:
    AdAdaptersTest() {
        // With the remote dependencies reported unavailable, the tests supply the record and the
        // placements themselves through StartInit.
        remote.status = engine::DependencyStatus::UnavailableOther;
        settings.interstitialSeconds = 2;
        settings.rewardedSeconds = 3;
        // The close button comes after 1 s, before an interstitial ends at 2 s or a video at 3 s.
        // The waits of 70 frames below land between those moments.
        settings.closeAfterSeconds = 1;
    }
    // The override is static and would otherwise carry over into later tests.
    ~AdAdaptersTest() override { SimulatedAdSettings::Reset(); }

    // Starts the front on MAX and waits until every format is loaded.
    game::AdsManager& StartMax() {
        // The override comes before the start so that the simulation runs with these settings. An
        // earlier services object is not removed here; a caller that loops must do that first.
        SimulatedAdSettings::Override(settings);
        game::AdsManager& ads = Start();
        ads.StartInit(MaxRecord, Placements);
        world.Step(60 * 8);
        return ads;
    }
    // Starts the front on `record` with the remote banner flag and waits until every format is
    // loaded, with the services object of an earlier start gone.
    game::AdsManager& StartOn(const char* record, int isShowBanner = 0) {
        if (services != nullptr) {
            // Destruction is completed by the step. If the old front were still there, the new
            // services object would destroy itself as the later one.
            world->Destroy(services);
            world.Step();
        }
        SimulatedAdSettings::Override(settings);
        game::AdsManager& ads = Start();
        // The flag lives on the services object just started, so it can be set only after Start.
        // It must also be in place before the banner loads.
        Config().isShowBanner = isShowBanner;
        ads.StartInit(record, Placements);
        world.Step(60 * 8);
        return ads;
    }
    // The cast is unchecked and holds only while the adapter's SDK is the simulation.
    SimulatedMediation& MaxSim() const { return *static_cast<SimulatedMediation*>(Max().Sdk()); }
    SimulatedMediation& IronsourceSim() const {
        return *static_cast<SimulatedMediation*>(Ironsource().Sdk());
    }
    SimulatedMediation& Sim(const Network& network) const { return network.max ? MaxSim() : IronsourceSim(); }
    // Events pile up over the whole test, including earlier cases of a loop, so looping tests
    // compare counts before and after.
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
    // With TimeShow 30 the limit is 30 - 100 = -70, which scaled time has already passed, so this
    // one shows.
    ads.ShowInterstial(PositionAds::gameplay_settings, [&] { ++done; });
    EXPECT_TRUE(MaxSim().Showing());
    EXPECT_EQ(engine::Time::TimeScale(), 0); // the game stands still behind it
    // One second into a two-second advertisement. It goes on to close by frame 130 although the
    // time scale is 0, so its own clock does not follow scaled time.
    world.Step(60);
    EXPECT_EQ(done, 0);
    world.Step(70);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    // Five more seconds bring no second completion and still lie well inside the 30 s hold that
    // the next request runs into.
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
    // A fill rate of 0 makes each load fail, which keeps the retry chain going.
    settings.fillRate = 0;
    SimulatedAdSettings::Override(settings);
    game::AdsManager& ads = Start();
    ads.StartInit(MaxRecord, Placements);
    std::vector<int> failedAt;
    int seen = 0;
    // Stepping one frame at a time dates each failure to the frame in which its event first
    // appears.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.Step();
        const int now = Count("InterstitialAdLoadFailedEvent");
        if (now != seen) {
            seen = now;
            failedAt.push_back(frame);
        }
    }
    // Three gaps need four failures. With a one-second load the gaps are 3, 5 and 9 s, 17 s
    // together, which fits in the 30 s run.
    ASSERT_GE(failedAt.size(), 4u);
    // Each retry waits 2^attempts s, plus the one-second load.
    for (int i = 0; i < 3; ++i) {
        const float gap = static_cast<float>(failedAt[i + 1] - failedAt[i]) / 60.0f;
        EXPECT_NEAR(gap, std::pow(2.0f, static_cast<float>(i + 1)) + settings.loadSeconds, 0.1f) << i;
    }
}

// The callback runs once if the video is watched or closed early, and not at all if it fails to
// show. A video closed before its reward notification still pays, so the close settles the reward.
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
            // StartMax does not remove an earlier front, so each case clears it first.
            world->Destroy(services);
            world.Step();
        }
        settings.showFailureRate = c.showFailureRate;
        game::AdsManager& ads = StartMax();
        ASSERT_TRUE(Max().RewardedIsReady());
        int rewards = 0;
        ads.ShowRewardVideo([&] { ++rewards; }, "Revive_Player");
        // The close button exists after 60 frames and the video ends after 180, so frame 70 is
        // early enough to skip it.
        world.Step(70);
        if (c.closeEarly) {
            ASSERT_NE(MaxSim().Overlay().CloseButton(), nullptr);
            MaxSim().Overlay().CloseButton()->Click();
        }
        world.Step(60 * 5);
        EXPECT_EQ(rewards, c.rewards);
        // A later video pays only its own reward.
        world.Step(60 * 5);
        // A separate counter for the second video: the first callback must have been let go, or
        // `rewards` would change too.
        int later = 0;
        ads.ShowRewardVideo([&] { ++later; }, "Double_Coins");
        world.Step(60 * 5);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(AdAdaptersTest, AnAdvertisementThatNeverReportsItsCloseStillCompletesTheFlow) {
    // The advertisement leaves the screen but its close is not reported, so only the adapter's own
    // time limit can end the flow.
    settings.lostCloseRate = 1;
    game::AdsManager& ads = StartMax();
    int done = 0;
    ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++done; });
    // Ten seconds are well past the two-second advertisement, yet the flow is still waiting,
    // because LostAdSeconds has not run out.
    world.Step(60 * 10);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(MaxSim().Showing());
    world.Step(static_cast<int>(60 * game::LostAdSeconds));
    EXPECT_EQ(done, 1);
    int rewards = 0;
    ads.ShowRewardVideo([&] { ++rewards; }, "Revive_Player");
    // The extra 10 s cover the video's own three seconds before the limit is reached.
    world.Step(static_cast<int>(60 * (game::LostAdSeconds + 10)));
    // MAX pays at the close, which never came: taken as failed, no reward and no late call.
    EXPECT_EQ(rewards, 0);
    world.Step(60 * 10);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdAdaptersTest, RevenueThresholdReportsTheTotalAndRestartsIt) {
    engine::PlayerPrefs::SetFloat(game::TotalThresholdKey, 0.009f);
    engine::PlayerPrefs::SetFloat(game::ThresholdKey, 0.01f);
    engine::RecordingAttribution attribution;
    engine::AttributionSink::SetCurrent(&attribution);
    game::AdInfo info{"AppLovin MAX", "Interstitial", "fa", 0.002};
    game::ReportPaidImpression(info, "abcdefgh");
    ASSERT_EQ(Count("ad_revenue_with_threshold"), 1);
    const auto& events = analytics.Events();
    const auto it = std::find_if(events.begin(), events.end(),
                                 [](const auto& e) { return e.name == "ad_revenue_with_threshold"; });
    EXPECT_NEAR(std::get<double>(it->params[1].value), 0.011, 1e-6);
    // The attribution service hears of it through its own channel, not as an analytics event.
    ASSERT_EQ(attribution.Events().size(), 1u);
    EXPECT_EQ(attribution.Events()[0].eventToken, "abcdefgh");
    EXPECT_NEAR(attribution.Events()[0].revenue, 0.011, 1e-6);
    EXPECT_EQ(attribution.Events()[0].currency, "USD");
    EXPECT_EQ(attribution.Events()[0].transactionId, "{OrderId}");
    // The next small impression does not report again.
    game::ReportPaidImpression(info, "abcdefgh");
    EXPECT_EQ(Count("ad_revenue_with_threshold"), 1);
    EXPECT_EQ(attribution.Events().size(), 1u);
    EXPECT_EQ(events.front().name, "paid_ad_impression");
    EXPECT_EQ(std::get<std::string>(events.front().params[3].value), "USD");
    engine::AttributionSink::SetCurrent(nullptr);
}

// ironSource's impressions follow the analytics reference's "ad_impression".
TEST_F(AdAdaptersTest, IronsourceImpressionNamesTheFormatTheUnitAndANumericValue) {
    for (const double revenue : {0.004, 0.0}) {
        SCOPED_TRACE(revenue);
        settings.revenuePerImpression = revenue;
        game::AdsManager& ads = StartOn(IronsourceRecord);
        ads.ShowInterstial(PositionAds::gameplay_win, [] {});
        world.Step(60 * 3);
        const auto& events = analytics.Events();
        const auto it = std::find_if(events.rbegin(), events.rend(),
                                     [](const auto& e) { return e.name == "ad_impression"; });
        ASSERT_NE(it, events.rend());
        std::map<std::string, engine::AnalyticsParam> params;
        for (const auto& param : it->params) {
            params.emplace(param.name, param);
        }
        EXPECT_EQ(std::get<std::string>(params.at("ad_format").value), "Interstitial");
        EXPECT_EQ(std::get<std::string>(params.at("ad_unit_name").value), "fa");
        EXPECT_EQ(std::get<std::string>(params.at("currency").value), "USD");
        EXPECT_DOUBLE_EQ(std::get<double>(params.at("value").value), revenue);
    }
}

// A video with an end card can stay open past the watch for a lost close: closed after 90 s it still
// pays, once; a request meanwhile hears that no video is ready.
TEST_F(AdAdaptersTest, ARewardedVideoClosedAfterNinetySecondsPaysOnce) {
    settings.rewardedSeconds = 300;
    for (const Network& network : {OnMax, OnIronsource}) {
        SCOPED_TRACE(network.name);
        game::AdsManager& ads = StartOn(network.record);
        ASSERT_TRUE(network.max ? Max().RewardedIsReady() : Ironsource().RewardedIsReady());
        int rewards = 0, second = 0;
        ads.ShowRewardVideo([&] { ++rewards; }, "Double_Coins");
        world.Step(60 * 30);
        const size_t toasts = toast.Shown().size();
        ads.ShowRewardVideo([&] { ++second; }, "Revive_Player");
        ASSERT_EQ(toast.Shown().size(), toasts + 1);
        EXPECT_EQ(toast.Shown().back(), "No internet connection!");
        world.Step(60 * 60);
        ASSERT_TRUE(Sim(network).Showing());
        ASSERT_NE(Sim(network).Overlay().CloseButton(), nullptr);
        Sim(network).Overlay().CloseButton()->Click();
        world.Step(60 * 5);
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(second, 0);
        world.Step(60 * 70);
        EXPECT_EQ(rewards, 1);
    }
}

// However often the front is started, one network runs: a record naming the other stops the running
// one (its banner gone) first, and the switch is what the next start finds saved.
TEST_F(AdAdaptersTest, TwoStartsCannotRunTwoNetworks) {
    game::AdsManager& ads = StartOn(MaxRecord, 1);
    ASSERT_TRUE(MaxSim().Overlay().BannerShown());
    const int maxLoads = MaxSim().LoadRequests(game::AdFormat::Interstitial);
    ads.StartInit(MaxRecord, Placements); // the same network again: nothing new starts
    ads.StartInit(IronsourceRecord, Placements);
    EXPECT_FALSE(Max().Started());
    EXPECT_FALSE(MaxSim().Overlay().BannerShown());
    EXPECT_TRUE(Ironsource().Started());
    world.Step(60 * 8);
    EXPECT_EQ(MaxSim().LoadRequests(game::AdFormat::Interstitial), maxLoads)
        << "the stopped network loads no more";
    EXPECT_TRUE(IronsourceSim().Overlay().BannerShown());
    const auto saved = game::ParseDataConfig(engine::PlayerPrefs::GetString("dataNetwork"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->IndexSDK, 1);
    // Requests go to the network that runs.
    int done = 0;
    ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++done; });
    EXPECT_TRUE(IronsourceSim().Showing());
    world.Step(60 * 3);
    EXPECT_EQ(done, 1);
    // And back by the run-time switch, which is saved too.
    ads.ChangeMediation();
    EXPECT_TRUE(Max().Started());
    EXPECT_FALSE(Ironsource().Started());
    EXPECT_EQ(game::ParseDataConfig(engine::PlayerPrefs::GetString("dataNetwork"))->IndexSDK, 0);
}

// ironSource mutes the game from the request until the advertisement has gone, whichever way it goes,
// and keeps the next one coming.
TEST_F(AdAdaptersTest, IronsourceGivesTheVolumeBackAndCompletesOnceWhateverBecomesOfTheAdvertisement) {
    // How an advertisement may go. Each case forces one outcome, and `calls` is how often its
    // callback must run.
    enum class Outcome { Watched, ClosedEarly, ShowFails, CloseLost };
    struct Case {
        const char* name;
        game::AdFormat format;
        Outcome outcome;
        int calls;
    };
    // An interstitial completes in all four outcomes, since the game waits for it. A video's
    // callback is its reward, so it stays at 0 when the show fails or the close is lost.
    const Case cases[] = {
        {"interstitial watched", game::AdFormat::Interstitial, Outcome::Watched, 1},
        {"interstitial skipped", game::AdFormat::Interstitial, Outcome::ClosedEarly, 1},
        {"interstitial fails to show", game::AdFormat::Interstitial, Outcome::ShowFails, 1},
        {"interstitial close lost", game::AdFormat::Interstitial, Outcome::CloseLost, 1},
        {"video watched", game::AdFormat::Rewarded, Outcome::Watched, 1},
        {"video closed early", game::AdFormat::Rewarded, Outcome::ClosedEarly, 1},
        {"video fails to show", game::AdFormat::Rewarded, Outcome::ShowFails, 0},
        {"video close lost", game::AdFormat::Rewarded, Outcome::CloseLost, 0},
    };
    engine::AudioSystem& audio = engine::InstallAudio(world.world(), engine::AudioDevice::Silent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rates of exactly 1 or 0 leave nothing to chance, and both are set again so that no case
        // inherits the one before.
        settings.showFailureRate = c.outcome == Outcome::ShowFails ? 1 : 0;
        settings.lostCloseRate = c.outcome == Outcome::CloseLost ? 1 : 0;
        game::AdsManager& ads = StartOn(IronsourceRecord);
        const bool video = c.format == game::AdFormat::Rewarded;
        ASSERT_TRUE(video ? Ironsource().RewardedIsReady() : Ironsource().IsIntertitialReady());
        // A level other than full volume shows that the earlier value is given back, not a fixed
        // 1.
        audio.SetMasterVolume(0.7f);
        int calls = 0;
        if (video) {
            ads.ShowRewardVideo([&] { ++calls; }, "Revive_Player");
        } else {
            ads.ShowInterstial(PositionAds::gameplay_win, [&] { ++calls; });
        }
        world.Step(70);
        // The mute is checked only where the advertisement is certain to be on screen at frame 70.
        // After a failed show the volume may already be back.
        if (c.outcome == Outcome::Watched || c.outcome == Outcome::ClosedEarly) {
            EXPECT_EQ(audio.MasterVolume(), 0);
        }
        if (c.outcome == Outcome::ClosedEarly) {
            ASSERT_NE(IronsourceSim().Overlay().CloseButton(), nullptr);
            IronsourceSim().Overlay().CloseButton()->Click();
        }
        // Long enough for a lost close to run into its limit, with 5 s over for the next
        // advertisement to load, which the last check expects.
        world.Step(static_cast<int>(60 * (game::LostAdSeconds + 5)));
        EXPECT_EQ(calls, c.calls);
        EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.7f);
        EXPECT_TRUE(video ? Ironsource().RewardedIsReady() : Ironsource().IsIntertitialReady());
    }
}

// MAX asks for a video when a request finds none; ironSource leaves loading to its service.
TEST_F(AdAdaptersTest, ARewardedRequestWithNoVideoLoadsOneOnlyOnMax) {
    struct Case {
        Network network;
        int loads;
    };
    const Case cases[] = {{OnMax, 1}, {OnIronsource, 0}};
    // Offline, no load can succeed, so each request below finds no video.
    settings.online = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network.name);
        game::AdsManager& ads = StartOn(c.network.record);
        SimulatedMediation& sim = Sim(c.network);
        // Loads already asked for during the start are taken off, leaving only those the request
        // itself causes.
        const int loads = sim.LoadRequests(game::AdFormat::Rewarded);
        const int notReady = Count("RewardedVideoAdNotReady_InternetNotReady");
        int rewards = 0;
        ads.ShowRewardVideo([&] { ++rewards; }, "Revive_Player");
        EXPECT_EQ(sim.LoadRequests(game::AdFormat::Rewarded) - loads, c.loads);
        EXPECT_EQ(Count("RewardedVideoAdNotReady_InternetNotReady") - notReady, 1);
        ASSERT_FALSE(toast.Shown().empty());
        EXPECT_EQ(toast.Shown().back(), "No internet connection!");
        // The load that MAX asks for must not turn into a late reward for the refused request.
        world.Step(60 * 5);
        EXPECT_EQ(rewards, 0);
    }
}

// The networks ask for their banner at different moments (MAX while it still loads, ironSource when it
// has loaded); on either it appears once loaded, and only while the remote flag allows it.
TEST_F(AdAdaptersTest, TheBannerShowsOnEitherNetworkOnlyWhenTheRemoteFlagAllowsIt) {
    struct Case {
        Network network;
        int isShowBanner;
    };
    const Case cases[] = {{OnMax, 1}, {OnMax, 0}, {OnIronsource, 1}, {OnIronsource, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network.name) + (c.isShowBanner != 0 ? ", banners on" : ", banners off"));
        game::AdsManager& ads = StartOn(c.network.record, c.isShowBanner);
        const SimulatedMediation& sim = Sim(c.network);
        const bool allowed = c.isShowBanner != 0;
        // No ShowBanner call has been made yet: when allowed, the banner appears by itself during
        // the eight seconds of StartOn.
        EXPECT_EQ(sim.Overlay().BannerShown(), allowed);
        ads.HideBanner();
        EXPECT_FALSE(sim.Overlay().BannerShown());
        // An explicit ShowBanner brings back a hidden banner but does not override the remote
        // flag.
        ads.ShowBanner();
        EXPECT_EQ(sim.Overlay().BannerShown(), allowed);
    }
}

// MAX's app-open path never reopens the gate itself: neither its close nor a failed show does.
TEST_F(AdAdaptersTest, AFailedMaxAppOpenShowLeavesTheGateToTheOtherFormats) {
    settings.showFailureRate = 1;
    game::AdsManager& ads = StartMax();
    (void)ads;
    ASSERT_TRUE(Max().Sdk()->IsReady(game::AdFormat::AppOpen));
    Max().ShowAdIfReady();
    EXPECT_FALSE(Admob().AppceptShowAds());
    world.Step(60 * 10);
    EXPECT_FALSE(Admob().AppceptShowAds());
}

TEST_F(AdAdaptersTest, AdmobLoadsNoAppOpenAdOnTheFirstLaunchAndHoldsTheGateAfterADismissal) {
    SimulatedAdSettings::Override(settings);
    game::AdsManager& ads = Start();
    // IndexOpenAds 1 is what starts the AdMob adapter.
    ads.StartInit(R"({"IndexSDK": 0, "IndexOpenAds": 1})", Placements);
    world.Step(60 * 5);
    EXPECT_FALSE(Admob().HasAd());
    // The first launch leaves this mark and skips its load. The launch counts as later from the
    // saved mark, so the same run can go on as the second one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("first_open_app"), 1);
    // Second launch: the next attempt loads one.
    Admob().LoadAd();
    world.Step(60 * 2);
    ASSERT_TRUE(Admob().HasAd());
    Admob().ShowAdIfAvailable();
    EXPECT_TRUE(Admob().IsShowingAd());
    // The gate is shut while the advertisement shows and stays shut for a while after its
    // dismissal.
    EXPECT_FALSE(Admob().AppceptShowAds());
    world.Step(60 * 5);
    EXPECT_FALSE(Admob().IsShowingAd());
    world.Step(60 * 2);
    Admob().ShowAdIfAvailable(); // under 5 s after the dismissal
    EXPECT_FALSE(Admob().IsShowingAd());
    // At least six seconds have now passed since the dismissal, more than the five the gate holds
    // for.
    world.Step(60 * 4);
    EXPECT_TRUE(Admob().AppceptShowAds());
}

} // namespace
