/*
 * Drives the remote configuration client against a loopback server that returns prepared answers.
 * A fetch is started, the HTTP client is polled until the callback reports the end, and then
 * status, values and received requests are compared. Fetched values take effect on activation, so
 * the order is defaults, fetch, activate, read. Time comes from a clock the tests move by hand,
 * while the request time-out runs in real time. Number parsing and the https rule for addresses
 * are checked at the end.
 */
#include "engine/net/rest_remote_config.h"
#include "net_fixture.h"
#include "support/test_world.h"

#include <cmath>

namespace {

using engine::FetchFailureReason;
using engine::FetchTaskState;
using engine::LastFetchStatus;
using testing_support::LogCapture;

class RestRemoteConfigTest : public LoopbackTest {
protected:
    // Fetches once; returns how the call ended.
    std::optional<FetchTaskState> FetchFrom(engine::RestRemoteConfig& client) {
        // Empty until the callback runs, so the helper works whether the callback comes during
        // Fetch or from a later poll.
        std::optional<FetchTaskState> state;
        client.Fetch(0, [&](FetchTaskState s) { state = s; });
        EXPECT_TRUE(PollUntil([&] { return state.has_value(); }));
        return state;
    }
    // Time stands still unless a test changes this field. The clock below reads it through the
    // fixture on each call, so a client sees the change at once and a two-minute wait costs
    // nothing.
    engine::SystemTime now = std::chrono::system_clock::now();
    engine::RestRemoteConfig::Clock clock = [this] { return now; };
};

TEST_F(RestRemoteConfigTest, SuccessfulFetchSendsTheInstanceAndAppIdAndActivatesTheEntries) {
    // The names cover each way a value can be found: levelShowEndwave is in the answer and the
    // defaults, dataNetwork is in the answer alone, isShowBanner is in the defaults alone, and
    // "absent" is in neither.
    server.SetAnswer("fetch-ok", {{"status", 200},
                                  {"body", R"({"entries": {"levelShowEndwave": "3.9", "dataNetwork": "{}"},
                                               "state": "UPDATE"})"}});
    engine::RestRemoteConfig client(http, Settings("fetch-ok"), "0123456789abcdef0123456789abcdef", clock);
    client.SetDefaults({{"levelShowEndwave", "1"}, {"isShowBanner", "2"}});

    EXPECT_EQ(FetchFrom(client), FetchTaskState::Completed);
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Success);
    // Exact equality works because the clock has not moved since the client was made.
    EXPECT_EQ(client.Info().fetchTime, now);
    // Fetched values wait for activation.
    EXPECT_EQ(client.GetDouble("levelShowEndwave"), 1.0);
    // True means that newly fetched values were taken into use; the same lookup now gives 3.9
    // instead of the default 1.
    EXPECT_TRUE(client.Activate());
    EXPECT_EQ(client.GetDouble("levelShowEndwave"), 3.9);
    EXPECT_EQ(client.GetString("dataNetwork"), "{}");
    // Unknown to the server: the default; unknown to both: nothing.
    EXPECT_EQ(client.GetDouble("isShowBanner"), 2.0);
    EXPECT_EQ(client.GetDouble("absent"), std::nullopt);
    EXPECT_EQ(client.GetString("absent"), "");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    EXPECT_EQ(body["appInstanceId"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(body["appId"], "1:1234:android:abcd");
    EXPECT_EQ(requests[0]["headers"]["x-goog-api-key"], "key-that-stays-secret");
    // The key travels in a header and the query stays empty, which keeps the key out of the
    // address.
    EXPECT_EQ(requests[0]["query"], "");
}

TEST_F(RestRemoteConfigTest, NoChangeKeepsWhatWasFetchedBefore) {
    server.SetAnswer("fetch-ok", {{"status", 200}, {"body", R"({"entries": {"isShowBanner": "1"}})"}});
    engine::RestRemoteConfig client(http, Settings("fetch-ok"), "id", clock);
    ASSERT_EQ(FetchFrom(client), FetchTaskState::Completed);
    client.Activate();
    // This answer has no entries at all. It must not be taken for an empty set, which would wipe
    // the value 1 fetched before.
    server.SetAnswer("fetch-ok", {{"status", 200}, {"body", R"({"state": "NO_CHANGE"})"}});
    ASSERT_EQ(FetchFrom(client), FetchTaskState::Completed);
    client.Activate();
    EXPECT_EQ(client.GetDouble("isShowBanner"), 1.0);
}

// The name serves twice, as the part of the address that selects the server's answer and as the
// test's name.
struct FailureCase {
    const char* name;
    nlohmann::json answer;
    FetchFailureReason reason;
};

class FetchFailureTest : public RestRemoteConfigTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailureTest, FaultsWithTheReasonAndKeepsTheValues) {
    const FailureCase& c = GetParam();
    server.SetAnswer(c.name, c.answer);
    engine::RestRemoteConfig client(http, Settings(c.name), "id", clock);
    client.SetDefaults({{"isShowBanner", "0"}});
    // Capturing starts before the fetch so that whatever the failure logs is searched for the key
    // below.
    LogCapture log;
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(client.Info().lastFetchFailureReason, c.reason);
    // A failed fetch leaves nothing to activate, so the default 0 stays in force.
    EXPECT_FALSE(client.Activate());
    EXPECT_EQ(client.GetDouble("isShowBanner"), 0.0);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("key-that-stays-secret"), std::string::npos) << line;
    }
}

// Three of the cases come with status 200, so the body has to be checked as well: cut-off JSON, a
// number where an entry must be text, and an array instead of an object. Status 429 gets its own
// reason, even without a Retry-After header.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchFailureTest,
    testing::Values(
        FailureCase{"error", {{"status", 500}, {"body", "{}"}}, FetchFailureReason::Error},
        FailureCase{
            "malformed", {{"status", 200}, {"body", "{\"entries\": [1, 2"}}, FetchFailureReason::Error},
        FailureCase{
            "wrongtype", {{"status", 200}, {"body", R"({"entries": {"a": 1}})"}}, FetchFailureReason::Error},
        FailureCase{"notobject", {{"status", 200}, {"body", "[]"}}, FetchFailureReason::Error},
        FailureCase{"throttled", {{"status", 429}, {"body", "{}"}}, FetchFailureReason::Throttled}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RestRemoteConfigTest, ThrottledAnswerHoldsFetchesBackUntilItsEnd) {
    server.SetAnswer("throttled", {{"status", 429}, {"headers", {{"Retry-After", "120"}}}, {"body", "{}"}});
    engine::RestRemoteConfig client(http, Settings("throttled"), "id", clock);
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    // The server's 120 seconds are counted from the client's clock, so the end is known exactly.
    EXPECT_EQ(client.Info().throttledEndTime, now + std::chrono::seconds(120));

    // Still throttled: refused without asking the server.
    now += std::chrono::seconds(119);
    // At 119 of the 120 seconds the fetch still ends as faulted, and the request count below stays
    // at 1.
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    EXPECT_EQ(client.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.Requests().size(), 1u);

    // That makes 121 seconds, just past the end. The fetch faults again because the server's
    // answer is still 429, so the second request is the proof that the client asked.
    now += std::chrono::seconds(2);
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(RestRemoteConfigTest, SilentServerTimesOutWhileTheCallerKeepsPolling) {
    server.SetAnswer("silent", {{"hang", true}});
    engine::RestRemoteConfig client(http, Settings("silent"), "id", clock);
    std::optional<FetchTaskState> state;
    client.Fetch(0, [&](FetchTaskState s) { state = s; });
    // No poll has run yet: Fetch marks the request as pending and returns without waiting.
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Pending);
    int polls = 0;
    // The shared helper is called directly here so that each poll can be counted.
    ASSERT_TRUE(testing_support::PollUntil([&] { http.Poll(), ++polls; }, [&] { return state.has_value(); }));
    EXPECT_EQ(*state, FetchTaskState::Faulted);
    // Polling never waited for the answer: the one-second time-out spanned many polls.
    EXPECT_GT(polls, 20);
}

TEST_F(RestRemoteConfigTest, CertificateTheClientDoesNotTrustIsRefused) {
    server.SetAnswer("fetch-ok", {{"status", 200}, {"body", "{}"}});
    engine::ServicesSettings settings = Settings("fetch-ok");
    settings.caFile.clear(); // the system's certificates know nothing of the test server
    engine::RestRemoteConfig client(http, settings, "id", clock);
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    // The connection fails while certificates are checked, before any request is sent, so the key
    // never reaches a server that was not verified.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RestRemoteConfigTest, UnconfiguredClientReportsMissingDependencies) {
    engine::ServicesSettings settings;
    engine::RestRemoteConfig client(http, settings, "id", clock);
    std::optional<engine::DependencyStatus> status;
    // Nothing is polled before the status is read, so the callback has to run within the call
    // itself.
    client.CheckAndFixDependencies([&](engine::DependencyStatus s) { status = s; });
    EXPECT_EQ(status, engine::DependencyStatus::UnavailableMissing);
    engine::RestRemoteConfig configured(http, Settings("x"), "id", clock);
    configured.CheckAndFixDependencies([&](engine::DependencyStatus s) { status = s; });
    EXPECT_EQ(status, engine::DependencyStatus::Available);
}

TEST(ParseNumberTest, ReadsDecimalsAndRefusesTheRest) {
    EXPECT_EQ(engine::ParseNumber("3.9"), 3.9);
    EXPECT_EQ(engine::ParseNumber("-2"), -2.0);
    EXPECT_EQ(engine::ParseNumber("+0.5"), 0.5);
    // Text for not-a-number and infinity is accepted, a value too large becomes infinity, and one
    // too small becomes 0. Callers must be ready for results that are not finite.
    EXPECT_TRUE(std::isnan(*engine::ParseNumber("nan")));
    EXPECT_TRUE(std::isinf(*engine::ParseNumber("inf")));
    EXPECT_TRUE(std::isinf(*engine::ParseNumber("1e999")));
    EXPECT_EQ(engine::ParseNumber("1e-999"), 0.0);
    // The whole text has to be one decimal number: surrounding spaces, hexadecimal, a decimal
    // comma and a double sign each give no value.
    for (const char* bad : {"", " 1", "1 ", "0x10", "abc", "1,5", "true", "--1"}) {
        EXPECT_EQ(engine::ParseNumber(bad), std::nullopt) << bad;
    }
}

TEST(HttpsUrlTest, OnlyHttpsWithAHost) {
    EXPECT_TRUE(engine::IsHttpsUrl("https://127.0.0.1:8443/fetch"));
    // Besides other schemes, the list holds addresses with no host, one with a space in the host,
    // and one that lacks the colon.
    for (const char* bad : {"http://example.com", "https://", "https:///path", "file:///etc/passwd",
                            "https://exa mple.com", "ftp://x", "HTTPS//x"}) {
        EXPECT_FALSE(engine::IsHttpsUrl(bad)) << bad;
    }
}

TEST_F(LoopbackTest, ClientRefusesPlainHttpWithoutConnecting) {
    std::optional<engine::HttpResponse> response;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:1/never";
    // A refused address is reported through the callback like any other outcome, so callers need
    // no separate error path. The request must also leave the outstanding count, checked below.
    http.Post(request, [&](const engine::HttpResponse& r) { response = r; });
    ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(response->transportOk);
    EXPECT_EQ(http.Outstanding(), 0);
}

} // namespace
