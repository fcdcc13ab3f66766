// The services' start against a real HTTPS server on this machine.
#include "engine/net/net_services.h"
#include "game/services/simulated_mediation.h"
#include "services_fixture.h"
#include "support/loopback_https.h"

namespace {

using engine::PlayerPrefs;
using testing_support::LogCapture;

// Runs the services against `server` with their network state kept in `dataDir`. Both are members
// of the fixture, so they outlive the network services a test creates and stay the same across two
// starts within one test.
class LoopbackStartTest : public ServicesTest {
protected:
    // A server that could not start fails the test here, with its own reason, before anything
    // tries to connect.
    void SetUp() override { ASSERT_TRUE(server.Ok()) << server.Error(); }

    // The answer's name is the last part of the address, which is how a test picks what it
    // registered with SetAnswer. InstallNet gets a reference, so the caller must hold on to the
    // returned object while the world steps. The default timeout of one second keeps the silent
    // server's test short; a test with a delayed answer has to ask for more.
    std::unique_ptr<engine::NetServices> Services(const std::string& answer, double timeoutSeconds = 1) {
        engine::ServicesSettings settings;
        settings.remoteConfig.endpoint = server.Url("v1/projects/1234/namespaces/" + answer);
        settings.remoteConfig.apiKey = "api-key";
        settings.remoteConfig.appId = "1:1234:android:abcd";
        settings.caFile = server.CaFile();
        settings.timeoutSeconds = timeoutSeconds;
        auto net = std::make_unique<engine::NetServices>(settings, dataDir.Path());
        engine::InstallNet(world.world(), *net);
        return net;
    }
    // Steps frames until `done` holds (bounded in real time).
    bool StepUntil(const std::function<bool()>& done) {
        // The answer arrives in real time, so a fixed number of frames would not do: the world is
        // stepped again and again until the condition holds or the time is up.
        return testing_support::PollUntil([this] { world.Step(); }, done);
    }

    testing_support::LoopbackHttps server;
    testing_support::TempDir dataDir;
};

TEST_F(LoopbackStartTest, SuccessfulFetchIsAppliedSavedAndStartsTheAdFront) {
    // Template values are all strings, so numbers are parsed from text and the ad entries are JSON
    // inside JSON. A whole-number setting drops its fraction: "3.9" becomes 3.
    const nlohmann::json entries = {
        {"taichi_threshold", "0.5"},
        {"levelShowEndwave", "3.9"},
        {"dataNetwork", R"({"IndexSDK": 1, "IndexOpenAds": 1, "IrsSDKKey": "irs-key"})"},
        {"ads_config", R"({"StructAds": {"gameplay_win": {"IsShow": 1, "TimeShow": 45}}})"}};
    server.SetAnswer(
        "fetch-ok",
        {{"status", 200}, {"body", nlohmann::json{{"entries", entries}, {"state", "UPDATE"}}.dump()}});
    auto net = Services("fetch-ok");
    LogCapture log;
    services = NewServices();
    ASSERT_TRUE(StepUntil([&] { return Config().isDataFetched; }));

    EXPECT_EQ(Config().taichi_threshold, 0.5f);
    EXPECT_EQ(Config().levelShowEndwave, 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("taichi_threshold"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("ads_config"), entries["ads_config"]);
    EXPECT_TRUE(Ironsource().Started());
    EXPECT_EQ(Ironsource().app_key, "irs-key");
    EXPECT_TRUE(Admob().Started());
    EXPECT_EQ(Ads().structAds.StructAds.at("gameplay_win").TimeShow, 45.0f);
    EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    EXPECT_TRUE(log.Contains("RemoteConfig Init Complete"));
    // The key is sent with the request but must not turn up in any log line.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("api-key"), std::string::npos) << line;
    }
    ASSERT_EQ(server.Requests().size(), 1u);
}

// An empty template is a good fetch that brings no ad texts: the ad front, started meanwhile on the
// simulation's built-in texts, stays on them instead of restarting on nothing.
TEST_F(LoopbackStartTest, EmptyTemplateKeepsTheAdFrontOnTheTextsItStartedWith) {
    // The answer below is held back for 2 s, so the usual timeout of 1 s would turn this good
    // fetch into a failed one.
    auto net = Services("empty", 10);
    for (const char* state : {"NO_TEMPLATE", "EMPTY_CONFIG"}) {
        SCOPED_TRACE(state);
        if (services != nullptr) {
            world->Destroy(services);
            world.Step();
        }
        // Answered after the front's built-in start, a second into the run.
        server.SetAnswer("empty",
                         {{"status", 200}, {"body", nlohmann::json{{"state", state}}.dump()}, {"delay", 2}});
        // The override has to be in place before the services start, because the ad front takes
        // its built-in texts from it while the fetch is still under way.
        game::SimulatedAdSettings simulated;
        simulated.enabled = true;
        simulated.dataNetwork = R"({"IndexSDK": 0, "ApplovinSDKKey": "k", "IdFAApplovin": "fa"})";
        simulated.adsConfig = R"({"StructAds": {"gameplay_win": {"IsShow": 1, "TimeShow": 30}}})";
        game::SimulatedAdSettings::Override(simulated);
        LogCapture log;
        services = NewServices();
        ASSERT_TRUE(StepUntil([&] { return Config().isDataFetched; }));
        EXPECT_TRUE(
            log.Contains("AdsManager: no remote ad configuration; starting on the built-in ad texts"));
        EXPECT_TRUE(Max().Started());
        // By now the empty template has been applied. Had it restarted the front on empty texts,
        // the unit id and the placement would be gone and a parse complaint would be in the log.
        EXPECT_EQ(Max().InterstitialAdUnitId, "fa");
        ASSERT_EQ(Ads().structAds.StructAds.count("gameplay_win"), 1u);
        EXPECT_FALSE(log.Contains("unusable"));
        EXPECT_FALSE(log.Contains("malformed JSON"));
        game::SimulatedAdSettings::Reset();
    }
}

// A throttle heard at one start holds at the next: the game asks nothing inside the window and says
// until when.
TEST_F(LoopbackStartTest, AThrottleHeardAtOneStartHoldsAtTheNext) {
    server.SetAnswer("throttled", {{"status", 429}, {"headers", {{"Retry-After", "3600"}}}, {"body", "{}"}});
    auto first = Services("throttled");
    services = NewServices();
    ASSERT_TRUE(StepUntil([&] {
        return engine::RemoteConfigClient::Current().Info().lastFetchStatus ==
               engine::LastFetchStatus::Failure;
    }));
    ASSERT_EQ(server.Requests().size(), 1u);
    world->Destroy(services);
    world.Step();

    // A new NetServices remembers nothing of the first, so the throttle window can only come from
    // what was saved in the shared folder. The request count staying at 1 shows that the second
    // start kept to it.
    auto restarted = Services("throttled"); // the same data folder, as the next launch has it
    LogCapture log;
    services = NewServices();
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Fetch throttled until "); }));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(Config().isDataFetched);
}

// One way for a fetch to fail: `name` serves as both the address of the answer and the test's
// name, and `reasonLine` is what the log must say about it.
struct FailedStart {
    const char* name;
    nlohmann::json answer;
    const char* reasonLine;
};

class LoopbackFailedStartTest : public LoopbackStartTest, public testing::WithParamInterface<FailedStart> {};

TEST_P(LoopbackFailedStartTest, GameRunsOnTheSavedValuesAndTheAdFrontStaysIdle) {
    server.SetAnswer(GetParam().name, GetParam().answer);
    // Saved before the services start, so it stands for a value from an earlier run; finding 2
    // afterwards shows that the failure put neither a default nor a partial answer in its place.
    PlayerPrefs::SetInt("levelShowEndwave", 2);
    auto net = Services(GetParam().name);
    LogCapture log;
    services = NewServices();
    const int startFrame = world->GetTime().frameCount;
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Fetch encountered an error."); }));
    EXPECT_TRUE(log.Contains(GetParam().reasonLine));
    // Frames went on while the server kept the game waiting.
    EXPECT_GT(world->GetTime().frameCount - startFrame, 1);
    EXPECT_FALSE(Config().isDataFetched);
    EXPECT_EQ(Config().levelShowEndwave, 2);
    EXPECT_FALSE(Max().Started());
    EXPECT_FALSE(Ironsource().Started());
    // With no network started, the game must still be able to go on past an interstitial.
    int done = 0;
    Ads().ShowInterstial(game::PositionAds::menu_button_play, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

// A 429 without Retry-After still counts as throttled, and a cut-off body counts as a failure
// despite its status 200. The silent server never answers, so that case ends by the timeout.
INSTANTIATE_TEST_SUITE_P(
    Servers, LoopbackFailedStartTest,
    testing::Values(
        FailedStart{"error", {{"status", 500}, {"body", "{}"}}, "Fetch failed for unknown reason"},
        FailedStart{"throttled", {{"status", 429}, {"body", "{}"}}, "Fetch throttled until "},
        FailedStart{"malformed",
                    {{"status", 200}, {"body", "{\"entries\": {\"a\": "}},
                    "Fetch failed for unknown reason"},
        FailedStart{"silent", {{"hang", true}}, "Fetch failed for unknown reason"}),
    [](const testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

} // namespace
