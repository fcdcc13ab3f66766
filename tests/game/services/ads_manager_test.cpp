/*
 * Drives AdsManager on a services object in a world stepped by hand and checks which advertisement
 * adapter receives each request. StartInit takes the network record and the placement table as
 * texts; IndexSDK then picks MAX or Ironsource for interstitials and rewards, and IndexOpenAds
 * picks MAX or AdMob for app-open advertisements. Requests are counted in the adapters even when
 * nothing can be shown, so routing is visible without a started network. The services object is a
 * singleton that outlives scene changes, so tests that loop over cases destroy the old one before
 * they start the next.
 */
#include "game/services/simulated_mediation.h"
#include "services_fixture.h"

namespace {

using game::AdsManager;
using game::PositionAds;
using testing_support::LogCapture;

constexpr const char* Placements = R"({"StructAds": {"menu_settings": {"IsShow": 1, "TimeShow": 0}}})";

class AdsManagerTest : public ServicesTest {
protected:
    // With the remote service reporting its dependencies as unavailable, no fetched configuration
    // arrives by itself, so what the manager knows comes from the texts a test passes to
    // StartInit. The status is set in the constructor to be in place before Start() builds the
    // services.
    AdsManagerTest() { remote.status = engine::DependencyStatus::UnavailableOther; }
};

TEST_F(AdsManagerTest, BeforeStartInitInterstitialsCompleteAtOnceAndRewardsAreNotReady) {
    AdsManager& ads = Start();
    int done = 0;
    // Positions 0 to 12 make 13 requests, and the one without a callback below brings MAX to the
    // 14 checked at the end.
    for (int p = 0; p <= 12; ++p) {
        ads.ShowInterstial(static_cast<PositionAds>(p), [&] { ++done; });
    }
    EXPECT_EQ(done, 13);
    ads.ShowInterstial(PositionAds::menu_settings, nullptr); // an absent callback is allowed

    // An interstitial that cannot be shown still calls back, because the game waits on it to go
    // on. A reward must not: its callback grants something, so it stays silent through 120 frames
    // and the player gets a toast instead.
    int rewarded = 0;
    ads.ShowRewardVideo([&] { ++rewarded; }, "Revive_Player");
    world.Step(120);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(toast.Shown(), std::vector<std::string>{"No internet connection!"});
    // Nothing fetched: MAX serves both requests and was never started.
    EXPECT_EQ(Max().InterstitialRequests(), 14);
    EXPECT_EQ(Max().RewardedRequests(), 1);
    EXPECT_FALSE(Max().Started());
    EXPECT_FALSE(Ironsource().Started());
}

// A broken settings file names the file and the setting; the caller keeps the defaults.
TEST(SimulatedAdSettingsTest, ABrokenSettingIsAnErrorNamingIt) {
    testing_support::TempDir dir;
    const struct {
        const char* text;
        const char* path;
    } cases[] = {{R"({"fillRate": 2})", "/fillRate"},
                 {R"({"fillRate": "full"})", "/fillRate"},
                 {R"({"loadSeconds": -1})", "/loadSeconds"},
                 {R"({"enabled": 1})", "/enabled"},
                 {R"({"seed": -3})", "/seed"},
                 {R"({"attributionToken": 5})", "/attributionToken"},
                 {R"({"surprise": true})", "/surprise"},
                 {"[1]", "/"}};
    // Each text breaks one rule, and the error's path must point at the setting in question, an
    // unknown one included. A document that is not an object has no setting to blame, so its path
    // is the root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::WriteFileBytes(dir.File("ads.json"), c.text);
        const auto read = game::ReadSimulatedAdSettings(dir.File("ads.json"));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.GetError().jsonPath, c.path);
        EXPECT_EQ(read.GetError().file, dir.File("ads.json"));
    }
    testing_support::WriteFileBytes(dir.File("ads.json"), R"({"enabled": true, "fillRate": 0.5, "seed": 7})");
    const auto read = game::ReadSimulatedAdSettings(dir.File("ads.json"));
    ASSERT_TRUE(read) << read.GetError().ToString();
    EXPECT_TRUE(read->enabled);
    EXPECT_FLOAT_EQ(read->fillRate, 0.5f);
    EXPECT_EQ(read->seed, 7u);
}

// The shipped settings leave the simulated network off: a new player sees no test advertisement
// until a fetched configuration (or --ads simulated) turns it on.
TEST_F(AdsManagerTest, TheShippedSettingsStartNoNetworkWithoutAFetchedConfiguration) {
    const engine::Result<game::SimulatedAdSettings> shipped =
        game::ReadSimulatedAdSettings(std::string(KA_CONTENT_DIR) + "/settings/ads.json");
    ASSERT_TRUE(shipped) << shipped.GetError().ToString();
    EXPECT_FALSE(shipped->enabled);
    // The override is shared by the whole process, hence the Reset at the end. The assertion that
    // can leave the test early stands before it, so a failed read leaves no override behind for
    // later tests.
    game::SimulatedAdSettings::Override(*shipped);
    Start();
    world.StepSeconds(5);
    EXPECT_FALSE(Max().Started());
    EXPECT_FALSE(Ironsource().Started());
    EXPECT_FALSE(Ads().InitStarted());
    game::SimulatedAdSettings::Reset();
}

TEST_F(AdsManagerTest, StartInitStartsTheChosenNetworkAndTheAdmobAdapter) {
    struct Case {
        const char* data;
        bool max, ironsource, admob;
    };
    const Case cases[] = {
        {R"({"IndexSDK": 0, "IndexOpenAds": 0, "ApplovinSDKKey": "sdk", "IdFAApplovin": "fa"})", true, false,
         false},
        {R"({"IndexSDK": 1, "IndexOpenAds": 1, "IrsSDKKey": "irs"})", false, true, true},
        {R"({"IndexSDK": 2, "IndexOpenAds": 2})", false, false, false},
        {"", true, false, false},                       // empty: the default record selects MAX
        {R"({"IndexSDK": "one"})", true, false, false}, // unusable: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The first living services object stays the instance and a later one destroys itself, so
        // the previous case's object has to go first. The step lets that destruction finish before
        // Start() makes a new one.
        if (services != nullptr) {
            world->Destroy(services);
            world.Step();
        }
        AdsManager& ads = Start();
        ads.StartInit(c.data, Placements);
        EXPECT_EQ(Max().Started(), c.max);
        EXPECT_EQ(Ironsource().Started(), c.ironsource);
        EXPECT_EQ(Admob().Started(), c.admob);
    }
    // The last case's text is unusable, so MAX started on the default record, whose key is empty;
    // nothing is carried over from the keys of earlier cases.
    EXPECT_EQ(Max().MaxSdkKey, "");
}

TEST_F(AdsManagerTest, MaxAdapterGetsTheIdsOfTheRecord) {
    AdsManager& ads = Start();
    ads.StartInit(
        R"({"ApplovinSDKKey": "sdk", "IdFAApplovin": "fa", "IdRWApplovin": "rw", "IdBNApplovin": "bn",
                      "IdOAApplovin": "oa"})",
        Placements);
    EXPECT_EQ(Max().MaxSdkKey, "sdk");
    EXPECT_EQ(Max().InterstitialAdUnitId, "fa");
    EXPECT_EQ(Max().RewardedAdUnitId, "rw");
    EXPECT_EQ(Max().BannerAdUnitId, "bn");
    EXPECT_EQ(Max().AppOpenAdUnitId, "oa");
}

TEST_F(AdsManagerTest, RequestsGoToIronsourceWheneverIndexSdkIsNotZero) {
    AdsManager& ads = Start();
    ads.StartInit(R"({"IndexSDK": 2})", Placements);
    int done = 0;
    // Routing asks whether IndexSDK is 0, not whether a network has started. The value 2 starts
    // neither network, as the table of cases above shows, yet requests still go to Ironsource,
    // which completes the interstitial at once.
    ads.ShowInterstial(PositionAds::menu_settings, [&] { ++done; });
    ads.ShowRewardVideo([] {}, "Double_Coins");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Ironsource().InterstitialRequests(), 1);
    EXPECT_EQ(Ironsource().RewardedRequests(), 1);
    EXPECT_EQ(Max().InterstitialRequests(), 0);
}

TEST_F(AdsManagerTest, MalformedPlacementTextLeavesAnEmptyTable) {
    AdsManager& ads = Start();
    LogCapture log;
    // One wrong type makes the whole table unusable, not just its entry. The second StartInit
    // shows that a bad text does no lasting harm: a later good one fills the table.
    ads.StartInit("", R"({"StructAds": {"menu_settings": {"IsShow": "yes"}}})");
    EXPECT_TRUE(ads.structAds.StructAds.empty());
    EXPECT_TRUE(log.Contains("ads_config is unusable"));
    ads.StartInit("", Placements);
    EXPECT_EQ(ads.structAds.StructAds.size(), 1u);
}

TEST_F(AdsManagerTest, SplashLoadsTheMenuTenSecondsAfterStartWhateverTheFetch) {
    Start();
    // The two steps stand on either side of the ten-second mark: 9.95 s is still Splash, and 10.05
    // s is Menu. The app-open request at 9.75 s falls before both.
    world.StepSeconds(9.95f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Splash");
    EXPECT_EQ(Max().AppOpenRequests(), 1); // at 9.75 s, IndexOpenAds 0 by default
    world.StepSeconds(0.1f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
    // The services object survived the change.
    EXPECT_EQ(AdsManager::Instance(), services->GetComponent<AdsManager>());
}

TEST_F(AdsManagerTest, AppOpenFollowsIndexOpenAdsAtSplashEndAndOnResume) {
    struct Case {
        const char* data;
        int isShowOpenAds;
        int maxRequests, admobRequests; // after the splash end and one resume
    };
    // Each total is the request at the splash end plus the one on resume. IndexOpenAds 0 with the
    // switch on gives MAX 1 + 1 = 2; the last case gives AdMob 1 + 0 = 1, since the switch stops
    // the resume but not the splash.
    const Case cases[] = {
        {R"({"IndexOpenAds": 0})", 1, 2, 0},
        {R"({"IndexOpenAds": 1})", 1, 0, 2},
        {R"({"IndexOpenAds": 2})", 1, 0, 0},
        {R"({"IndexOpenAds": 1})", 0, 0, 1}, // the remote switch only gates the resume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        if (services != nullptr) {
            world->Destroy(services);
            world.Step();
        }
        AdsManager& ads = Start();
        ads.StartInit(c.data, Placements);
        Config().isShowOpenAds = c.isShowOpenAds;
        // Stops after the app-open request at 9.75 s and before the menu loads at 10 s, so the
        // pause that follows adds exactly one resume.
        world.StepSeconds(9.8f);
        LogCapture log;
        world->SetApplicationPaused(true);
        world->SetApplicationPaused(false);
        EXPECT_TRUE(log.Contains("Pause"));
        EXPECT_EQ(Max().AppOpenRequests(), c.maxRequests);
        EXPECT_EQ(Admob().AppOpenRequests(), c.admobRequests);
    }
}

TEST_F(AdsManagerTest, ResumeWithoutTheAdmobAdapterDoesNothing) {
    // Built by hand to leave out the MAX and AdMob adapters. The object is woken once its
    // components are all attached, so AdsManager can find its neighbours whatever order they were
    // added in.
    services = world->CreateUnderConstruction("Services", nullptr);
    auto* ads = services->AddComponent<AdsManager>();
    services->AddComponent<game::AdsManagerIronsource>();
    auto* config = services->AddComponent<game::RemoteConfig>();
    world->Awaken(*services);
    world.Step();
    ads->StartInit(R"({"IndexOpenAds": 1})", Placements);
    config->isShowOpenAds = 1;
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false); // must not reach for a missing AdMob adapter
    int done = 0;
    // IndexSDK is 0 by default, which points at the MAX adapter this object lacks; the caller must
    // still get its callback.
    ads->ShowInterstial(PositionAds::menu_settings, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(AdsManagerTest, LaterServicesObjectDestroysItselfAndTheFirstStays) {
    AdsManager& first = Start();
    game::RemoteConfig& firstConfig = Config();
    NewServices("Services (2)"); // destroys itself as it wakes, so the pointer is not kept
    world.Step();
    EXPECT_EQ(world->Find("Services (2)"), nullptr);
    EXPECT_EQ(AdsManager::Instance(), &first);
    EXPECT_EQ(game::RemoteConfig::Instance(), &firstConfig);
}

TEST_F(AdsManagerTest, AnalyticsEventsCarryTheirNameAndA64BitValue) {
    AdsManager& ads = Start();
    LogCapture log;
    ads.LogEventFirebase("Start_Level");
    // 1 << 40 does not fit in 32 bits, so a narrowing anywhere on the way to the analytics would
    // change the value compared below.
    ads.LogEventParameter("Level_Complete", "level", int64_t{1} << 40);
    EXPECT_TRUE(log.Contains("Push Firebase Event: Start_Level"));
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[0].name, "Start_Level");
    EXPECT_TRUE(analytics.Events()[0].params.empty());
    ASSERT_EQ(analytics.Events()[1].params.size(), 1u);
    EXPECT_EQ(analytics.Events()[1].params[0].name, "level");
    EXPECT_EQ(std::get<int64_t>(analytics.Events()[1].params[0].value), int64_t{1} << 40);
}

TEST_F(AdsManagerTest, ChangeMediationSwitchesNetworksBackAndForth) {
    AdsManager& ads = Start();
    ads.StartInit(R"({"IndexSDK": 0, "IrsSDKKey": "irs"})", Placements);
    // The switch flips the index, enables the adapters of the new network and disables the old
    // one. AdMob goes on and off together with Ironsource. The new choice is also saved under
    // dataNetwork, where the next start can find it.
    ads.ChangeMediation();
    EXPECT_EQ(ads.dataConfig.IndexSDK, 1);
    EXPECT_FALSE(Max().Enabled());
    EXPECT_TRUE(Ironsource().Enabled());
    EXPECT_TRUE(Admob().Enabled());
    EXPECT_EQ(Ironsource().app_key, "irs");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("dataNetwork"));
    ads.ChangeMediation();
    EXPECT_EQ(ads.dataConfig.IndexSDK, 0);
    EXPECT_TRUE(Max().Enabled());
    EXPECT_FALSE(Ironsource().Enabled());
    EXPECT_FALSE(Admob().Enabled());
}

} // namespace
