/*
 * Runs a remote-config client against a local HTTPS test server that gives scripted answers. A
 * test scripts an answer under a name, builds a client whose settings carry that name, fetches,
 * and polls until the callback has reported the end state; then it reads the client's values and
 * the requests the server recorded. Time comes from a clock the test sets, and fetch state lives
 * in a file in the test's folder, so throttle windows and restarts are played through without
 * waiting. The remaining tests cover the helpers for retry times, numbers, URLs and install ids,
 * and the HTTP client's refusal of plain HTTP.
 */
#include "engine/net/net_services.h"
#include "engine/net/rest_remote_config.h"
#include "engine/net/retry_after.h"
#include "net_fixture.h"
#include "support/test_world.h"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace {

using engine::FetchFailureReason;
using engine::FetchTaskState;
using engine::LastFetchStatus;
using testing_support::LogCapture;

// Two clients made in one test share the state file and the clock, so building a second one stands
// for a restart of the program.
class RestRemoteConfigTest : public LoopbackTest {
protected:
    // A client as a run makes it, its fetch state kept in this test's folder.
    std::unique_ptr<engine::RestRemoteConfig>
    Client(engine::ServicesSettings settings,
           const std::string& instanceId = "0123456789abcdef0123456789abcdef") {
        engine::RestRemoteConfig::Options options;
        options.settings = std::move(settings);
        options.appInstanceId = instanceId;
        options.appInstanceIdToken = std::string(64, 'a');
        options.app = engine::AppInfo::OfThisBuild();
        // The path is the same for each client of a test. A test that wants a client without
        // history has to remove this file first.
        options.stateFile = dir.File("remote_config_fetch.json");
        return std::make_unique<engine::RestRemoteConfig>(http, std::move(options), clock);
    }
    // Fetches once; returns how the call ended.
    std::optional<FetchTaskState> FetchFrom(engine::RestRemoteConfig& client) {
        // Stays empty until the callback runs. If polling gives up, the caller gets an empty
        // optional, which equals no state, so its own comparison fails too.
        std::optional<FetchTaskState> state;
        // With 0 a second fetch goes to the server even when the clock has not moved since the
        // last success; the tests that fetch twice rely on this.
        client.Fetch(0, [&](FetchTaskState s) { state = s; });
        EXPECT_TRUE(PollUntil([&] { return state.has_value(); }));
        return state;
    }
    // Read once when the fixture is built and then still until a test assigns it, which is why
    // times can be compared for exact equality.
    engine::SystemTime now = std::chrono::system_clock::now();
    // Reads the member at the moment of the call, so assigning `now` also moves time for clients
    // that already exist.
    engine::RestRemoteConfig::Clock clock = [this] { return now; };
    testing_support::TempDir dir;
};

TEST_F(RestRemoteConfigTest, SuccessfulFetchSendsTheInstanceAndAppIdAndActivatesTheEntries) {
    server.SetAnswer("fetch-ok", {{"status", 200},
                                  {"body", R"({"entries": {"levelShowEndwave": "3.9", "dataNetwork": "{}"},
                                               "state": "UPDATE"})"}});
    auto owned = Client(Settings("fetch-ok"));
    engine::RestRemoteConfig& client = *owned;
    // The default 1 differs from the served 3.9, so the reads below tell which of the two is in
    // force. isShowBanner is left out of the answer on purpose, to show the fallback.
    client.SetDefaults({{"levelShowEndwave", "1"}, {"isShowBanner", "2"}});

    EXPECT_EQ(FetchFrom(client), FetchTaskState::Completed);
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(client.Info().fetchTime, now);
    // Fetched values wait for activation.
    EXPECT_EQ(client.GetDouble("levelShowEndwave"), 1.0);
    // True because fetched values were waiting; after a failed fetch the same call returns false.
    EXPECT_TRUE(client.Activate());
    EXPECT_EQ(client.GetDouble("levelShowEndwave"), 3.9);
    EXPECT_EQ(client.GetString("dataNetwork"), "{}");
    // Unknown to the server: the default; unknown to both: nothing.
    EXPECT_EQ(client.GetDouble("isShowBanner"), 2.0);
    EXPECT_EQ(client.GetDouble("absent"), std::nullopt);
    EXPECT_EQ(client.GetString("absent"), "");

    const auto requests = server.Requests();
    // An assertion rather than an expectation, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["problems"].empty()) << requests[0]["problems"];
    const nlohmann::json body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    EXPECT_EQ(body["appInstanceId"], "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(body["appInstanceIdToken"], std::string(64, 'a'));
    EXPECT_EQ(body["appId"], "1:1234:android:abcd");
    // What the build knows of itself, not constants of the client.
    EXPECT_EQ(body["appVersion"], engine::AppInfo::OfThisBuild().appVersion);
    // These depend on the machine and the build, so the test can only ask that they are filled in.
    for (const char* field :
         {"appBuild", "packageName", "languageCode", "timeZone", "platformVersion", "sdkVersion"}) {
        EXPECT_FALSE(body[field].get<std::string>().empty()) << field;
    }
    // The key travels in a header, and the empty query shows that it is not repeated in the URL.
    EXPECT_EQ(requests[0]["headers"]["x-goog-api-key"], "key-that-stays-secret");
    EXPECT_EQ(requests[0]["query"], "");
}

TEST_F(RestRemoteConfigTest, NoChangeKeepsWhatWasFetchedBefore) {
    server.SetAnswer("fetch-ok",
                     {{"status", 200}, {"body", R"({"entries": {"isShowBanner": "1"}, "state": "UPDATE"})"}});
    auto owned = Client(Settings("fetch-ok"));
    engine::RestRemoteConfig& client = *owned;
    ASSERT_EQ(FetchFrom(client), FetchTaskState::Completed);
    client.Activate();
    // This answer carries no entries at all. A client that took it as an empty set would lose the
    // 1 activated above.
    server.SetAnswer("fetch-ok", {{"status", 200}, {"body", R"({"state": "NO_CHANGE"})"}});
    ASSERT_EQ(FetchFrom(client), FetchTaskState::Completed);
    client.Activate();
    EXPECT_EQ(client.GetDouble("isShowBanner"), 1.0);
}

// The name serves both as the server's answer name and as the suffix of the generated test name,
// so it must be unique and made only of characters GoogleTest accepts there.
struct FailureCase {
    const char* name;
    nlohmann::json answer;
    FetchFailureReason reason;
};

class FetchFailureTest : public RestRemoteConfigTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailureTest, FaultsWithTheReasonAndKeepsTheValues) {
    const FailureCase& c = GetParam();
    server.SetAnswer(c.name, c.answer);
    auto owned = Client(Settings(c.name));
    engine::RestRemoteConfig& client = *owned;
    client.SetDefaults({{"isShowBanner", "0"}});
    // Capturing starts before the fetch, so the lines logged on failure are among those searched
    // for the key below.
    LogCapture log;
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(client.Info().lastFetchFailureReason, c.reason);
    // A failed fetch leaves nothing to activate, so the default 0 is still what is read.
    EXPECT_FALSE(client.Activate());
    EXPECT_EQ(client.GetDouble("isShowBanner"), 0.0);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("key-that-stays-secret"), std::string::npos) << line;
    }
}

// Only status 429 counts as throttled. The others end in the general error: a 500, JSON cut short,
// a number where an entry's text belongs, an array instead of an object, and a state that is
// absent, unspecified or unknown.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchFailureTest,
    testing::Values(
        FailureCase{"error", {{"status", 500}, {"body", "{}"}}, FetchFailureReason::Error},
        FailureCase{
            "malformed", {{"status", 200}, {"body", "{\"entries\": [1, 2"}}, FetchFailureReason::Error},
        FailureCase{"wrongtype",
                    {{"status", 200}, {"body", R"({"entries": {"a": 1}, "state": "UPDATE"})"}},
                    FetchFailureReason::Error},
        FailureCase{"notobject", {{"status", 200}, {"body", "[]"}}, FetchFailureReason::Error},
        FailureCase{
            "nostate", {{"status", 200}, {"body", R"({"entries": {"a": "1"}})"}}, FetchFailureReason::Error},
        FailureCase{"unspecified",
                    {{"status", 200}, {"body", R"({"state": "INSTANCE_STATE_UNSPECIFIED"})"}},
                    FetchFailureReason::Error},
        FailureCase{"unknownstate",
                    {{"status", 200}, {"body", R"({"state": "PARTIAL"})"}},
                    FetchFailureReason::Error},
        FailureCase{"throttled", {{"status", 429}, {"body", "{}"}}, FetchFailureReason::Throttled}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// "Sun, 06 Nov 1994 08:49:37 GMT" of `time`.
std::string HttpDate(engine::SystemTime time) {
    // An HTTP date has whole seconds only, so the time sent may differ from the clock by a
    // fraction of a second. The one-second tolerance in the throttle test absorbs that.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    // %a and %b give the English names HTTP needs as long as the process keeps the "C" locale. The
    // text is 29 characters, so it fits the buffer with its terminator.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// A throttle outlives the run that heard it: a start a second later does not ask the server, one
// after the window does.
TEST_F(RestRemoteConfigTest, ThrottleIsKeptAcrossRestartsInEitherRetryAfterForm) {
    // Both forms name the same moment, one hour after the starting time, so one set of checks
    // serves both.
    const std::pair<const char*, std::string> forms[] = {{"seconds", "3600"},
                                                         {"date", HttpDate(now + std::chrono::hours(1))}};
    for (const auto& [form, retryAfter] : forms) {
        SCOPED_TRACE(form);
        // Otherwise the second form would start from the fetch state the first one left behind.
        std::filesystem::remove(dir.File("remote_config_fetch.json"));
        const engine::SystemTime start = now;
        server.SetAnswer("throttled",
                         {{"status", 429}, {"headers", {{"Retry-After", retryAfter}}}, {"body", "{}"}});
        // The server's record goes on growing through the loop, so requests are counted relative
        // to this number.
        const size_t before = server.Requests().size();
        // This client is gone once the statement ends; only the state file can tell the next one
        // about the throttle.
        EXPECT_EQ(FetchFrom(*Client(Settings("throttled"))), FetchTaskState::Faulted);
        ASSERT_EQ(server.Requests().size(), before + 1);

        now = start + std::chrono::seconds(1);
        auto restarted = Client(Settings("throttled"));
        EXPECT_EQ(FetchFrom(*restarted), FetchTaskState::Faulted);
        EXPECT_EQ(restarted->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
        EXPECT_NEAR(std::chrono::duration<double>(restarted->Info().throttledEndTime - start).count(), 3600,
                    1);
        EXPECT_EQ(server.Requests().size(), before + 1) << "no request inside the window";

        // From here the server would answer well, so what the next fetch returns depends on the
        // client being willing to ask again. The hour is 3600 seconds, and 3601 is just past it.
        server.SetAnswer("throttled", {{"status", 200}, {"body", R"({"state": "NO_TEMPLATE"})"}});
        now = start + std::chrono::seconds(3601);
        EXPECT_EQ(FetchFrom(*Client(Settings("throttled"))), FetchTaskState::Completed);
        EXPECT_EQ(server.Requests().size(), before + 2);
        // The date form was written from the original time. Left at 3601 seconds, the clock would
        // already be past that date and there would be no window to test.
        now = start;
    }
}

// Without a usable Retry-After the wait is a minute, doubled with each throttle in a row.
TEST_F(RestRemoteConfigTest, ThrottleWithoutRetryAfterBacksOff) {
    server.SetAnswer("throttled", {{"status", 429}, {"headers", {{"Retry-After", "soon"}}}, {"body", "{}"}});
    auto client = Client(Settings("throttled"));
    const engine::SystemTime start = now;
    // Counted from the start: the first throttle ends at 60 and the clock moves to 61, the second
    // ends at 61 + 120 = 181 and the clock moves to 182, the third ends at 182 + 240 = 422. One
    // client is kept throughout, as it has to remember the throttles in a row.
    for (const int seconds : {60, 120, 240}) {
        EXPECT_EQ(FetchFrom(*client), FetchTaskState::Faulted);
        EXPECT_EQ(client->Info().throttledEndTime, now + std::chrono::seconds(seconds));
        now = client->Info().throttledEndTime + std::chrono::seconds(1);
    }
    // Three requests show that each failure came from the server and not from a window still open.
    EXPECT_EQ(server.Requests().size(), 3u);
    now = start;
}

// The answer's state: UPDATE brings values, NO_CHANGE keeps them, NO_TEMPLATE and EMPTY_CONFIG are a
// template without values (every key reads its default).
TEST_F(RestRemoteConfigTest, AnswerStatesApplyKeepOrEmptyTheValues) {
    struct Case {
        const char* state;
        double banner; // after a first fetch brought isShowBanner 1
    };
    // Default 0, first value 1 and second value 5 are all different, so the number read tells
    // whether the values were replaced, kept or emptied.
    for (const Case& c :
         {Case{"UPDATE", 5}, Case{"NO_CHANGE", 1}, Case{"NO_TEMPLATE", 0}, Case{"EMPTY_CONFIG", 0}}) {
        SCOPED_TRACE(c.state);
        std::filesystem::remove(dir.File("remote_config_fetch.json"));
        server.SetAnswer("fetch-ok", {{"status", 200},
                                      {"body", R"({"entries": {"isShowBanner": "1"}, "state": "UPDATE"})"}});
        auto client = Client(Settings("fetch-ok"));
        client->SetDefaults({{"isShowBanner", "0"}});
        ASSERT_EQ(FetchFrom(*client), FetchTaskState::Completed);
        client->Activate();
        const nlohmann::json second = {{"state", c.state}, {"entries", {{"isShowBanner", "5"}}}};
        // Only UPDATE sends entries; the other states go out alone.
        server.SetAnswer("fetch-ok", {{"status", 200},
                                      {"body", std::string(c.state) == "UPDATE"
                                                   ? second.dump()
                                                   : nlohmann::json{{"state", c.state}}.dump()}});
        ASSERT_EQ(FetchFrom(*client), FetchTaskState::Completed);
        client->Activate();
        EXPECT_EQ(client->GetDouble("isShowBanner"), c.banner);
    }
}

TEST(RetryAfterTest, ReadsSecondsAndTheThreeDateForms) {
    const auto now = std::chrono::system_clock::from_time_t(784111777); // Sun, 06 Nov 1994 08:49:37 GMT
    // Gives the wait in seconds after the fixed time, or nothing when the text is refused.
    const auto at = [&](const char* value) -> std::optional<double> {
        const auto when = engine::RetryAfterTime(value, now);
        return when ? std::optional<double>(std::chrono::duration<double>(*when - now).count())
                    : std::nullopt;
    };
    EXPECT_EQ(at("120"), 120.0);
    EXPECT_EQ(at(" 0 "), 0.0);
    EXPECT_EQ(at("Sun, 06 Nov 1994 09:49:37 GMT"), 3600.0);
    // The two-digit year 94 must be read as 1994.
    EXPECT_EQ(at("Sunday, 06-Nov-94 09:49:37 GMT"), 3600.0);
    // This form pads a one-digit day with a second space; the same date with a single space is
    // among the refused texts below.
    EXPECT_EQ(at("Sun Nov  6 09:49:37 1994"), 3600.0);
    EXPECT_EQ(at("Sun, 06 Nov 1994 07:00:00 GMT"), 0.0) << "a date gone by: at once";
    // A wait that is too long is cut to the maximum rather than refused.
    EXPECT_EQ(at("99999999999"), std::chrono::duration<double>(engine::MaxRetryAfter).count());
    for (const char* bad :
         {"", "-5", "1.5", "soon", "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:00:00 GMT",
          "Sun Nov 6 08:49:37 1994", "Sun, 06 Nov 1994 08:49:37 CET"}) {
        EXPECT_EQ(at(bad), std::nullopt) << bad;
    }
}

TEST_F(RestRemoteConfigTest, SilentServerTimesOutWhileTheCallerKeepsPolling) {
    server.SetAnswer("silent", {{"hang", true}});
    auto owned = Client(Settings("silent"));
    engine::RestRemoteConfig& client = *owned;
    std::optional<FetchTaskState> state;
    client.Fetch(0, [&](FetchTaskState s) { state = s; });
    // The call has returned although no answer will come, so the state must already be pending.
    EXPECT_EQ(client.Info().lastFetchStatus, LastFetchStatus::Pending);
    int polls = 0;
    ASSERT_TRUE(testing_support::PollUntil([&] { http.Poll(), ++polls; }, [&] { return state.has_value(); }));
    EXPECT_EQ(*state, FetchTaskState::Faulted);
    // Polling never waited for the answer: the one-second time-out spanned many polls.
    EXPECT_GT(polls, 20);
}

TEST_F(RestRemoteConfigTest, CertificateTheClientDoesNotTrustIsRefused) {
    server.SetAnswer("fetch-ok", {{"status", 200}, {"body", "{}"}});
    engine::ServicesSettings settings = Settings("fetch-ok");
    settings.caFile.clear(); // the system's certificates know nothing of the test server
    auto owned = Client(settings);
    engine::RestRemoteConfig& client = *owned;
    EXPECT_EQ(FetchFrom(client), FetchTaskState::Faulted);
    // The certificate is checked during the TLS handshake, before a request is sent, so the server
    // has nothing to record.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RestRemoteConfigTest, UnconfiguredClientReportsMissingDependencies) {
    engine::ServicesSettings settings;
    auto owned = Client(settings);
    engine::RestRemoteConfig& client = *owned;
    std::optional<engine::DependencyStatus> status;
    client.CheckAndFixDependencies([&](engine::DependencyStatus s) { status = s; });
    // Checked without polling: the callback has to run before the call returns.
    EXPECT_EQ(status, engine::DependencyStatus::UnavailableMissing);
    auto configured = Client(Settings("x"));
    configured->CheckAndFixDependencies([&](engine::DependencyStatus s) { status = s; });
    EXPECT_EQ(status, engine::DependencyStatus::Available);
}

TEST(ParseNumberTest, ReadsDecimalsAndRefusesTheRest) {
    EXPECT_EQ(engine::ParseNumber("3.9"), 3.9);
    EXPECT_EQ(engine::ParseNumber("-2"), -2.0);
    EXPECT_EQ(engine::ParseNumber("+0.5"), 0.5);
    // NaN is unequal to itself, so it has to be tested with isnan. The dereference relies on the
    // text being accepted as a number.
    EXPECT_TRUE(std::isnan(*engine::ParseNumber("nan")));
    EXPECT_TRUE(std::isinf(*engine::ParseNumber("inf")));
    // Too large becomes infinity and, below, too small becomes zero; neither is refused.
    EXPECT_TRUE(std::isinf(*engine::ParseNumber("1e999")));
    EXPECT_EQ(engine::ParseNumber("1e-999"), 0.0);
    // The whole text must be a decimal number: blanks at either end, hexadecimal, a decimal comma
    // and a doubled sign are refused.
    for (const char* bad : {"", " 1", "1 ", "0x10", "abc", "1,5", "true", "--1"}) {
        EXPECT_EQ(engine::ParseNumber(bad), std::nullopt) << bad;
    }
}

TEST(HttpsUrlTest, OnlyHttpsWithAHost) {
    EXPECT_TRUE(engine::IsHttpsUrl("https://127.0.0.1:8443/fetch"));
    // Covers other schemes, a missing host, a space inside the host and a scheme without its
    // colon.
    for (const char* bad : {"http://example.com", "https://", "https:///path", "file:///etc/passwd",
                            "https://exa mple.com", "ftp://x", "HTTPS//x"}) {
        EXPECT_FALSE(engine::IsHttpsUrl(bad)) << bad;
    }
}

TEST_F(LoopbackTest, ClientRefusesPlainHttpWithoutConnecting) {
    std::optional<engine::HttpResponse> response;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:1/never";
    http.Post(request, [&](const engine::HttpResponse& r) { response = r; });
    ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
    EXPECT_FALSE(response->transportOk);
    // A refused request must leave the count of outstanding ones as well.
    EXPECT_EQ(http.Outstanding(), 0);
}

} // namespace

namespace {

// The install's id and token are made once, kept, and readable by their owner only.
TEST(InstallIdTest, MadeOnceKeptAndPrivate) {
    testing_support::TempDir dir;
    const std::string id = engine::LoadOrCreateInstallId(dir.Path(), "app_instance_id", 32);
    const std::string token = engine::LoadOrCreateInstallId(dir.Path(), "app_instance_id_token", 64);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(token.size(), 64u);
    // The same name and length give back the stored text, which is how the id survives a restart.
    EXPECT_EQ(engine::LoadOrCreateInstallId(dir.Path(), "app_instance_id", 32), id);
    EXPECT_EQ(engine::LoadOrCreateInstallId(dir.Path(), "app_instance_id_token", 64), token);
    const auto perms = std::filesystem::status(dir.File("app_instance_id_token")).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    // A damaged file gives way to a fresh id.
    testing_support::WriteFileBytes(dir.File("app_instance_id"), "not an id\n");
    EXPECT_NE(engine::LoadOrCreateInstallId(dir.Path(), "app_instance_id", 32), id);
}

} // namespace
