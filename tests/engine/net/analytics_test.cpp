/*
 * Runs the analytics outbox against a loopback HTTPS server and compares the file it keeps, the
 * requests it makes and the lines it logs. LogEvent checks an event and stores it in the file;
 * Poll sends stored events in batches, and they leave the outbox once the server has taken them.
 * Tests therefore poll until nothing is pending and nothing is in flight before they look at the
 * server. The closing tests cover the settings reader, which accepts a missing file but not a bad
 * one.
 */
#include "engine/net/measurement_rules.h"
#include "engine/net/outbox_analytics.h"
#include "net_fixture.h"
#include "support/test_world.h"

#include <fstream>

namespace {

using testing_support::ReadFileBytes;

// A file that cannot be opened gives an empty list, so an empty result means that the outbox file
// is either empty or absent.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Adds a temporary directory to the loopback fixture. GoogleTest builds a new fixture for each
// test, so no test finds another's outbox.
class OutboxTest : public LoopbackTest {
protected:
    // With upload false, the endpoint and credentials stay unset and events remain in the file.
    // With upload true, they point at the loopback server.
    engine::OutboxAnalytics::Options Options(bool upload) const {
        engine::OutboxAnalytics::Options options;
        options.outboxFile = dir.File("outbox.jsonl");
        options.appInstanceId = "00112233445566778899aabbccddeeff";
        // Back-off is kept to fractions of a second so that the retries after a failure finish
        // within a test's wait.
        options.retryBaseSeconds = 0.05;
        options.retryMaxSeconds = 0.2;
        if (upload) {
            options.settings.analytics.endpoint = server.Url("mp/collect");
            options.settings.analytics.firebaseAppId = "1:1234:android:abcd";
            options.settings.analytics.apiSecret = "secret-value";
            options.settings.caFile = server.CaFile();
            options.settings.timeoutSeconds = 2;
        }
        return options;
    }
    testing_support::TempDir dir;
};

TEST_F(OutboxTest, WithoutCredentialsEventsOnlyGoToTheOutbox) {
    engine::OutboxAnalytics analytics(http, Options(false));
    // A level of 2 to the 40th does not fit 32 bits, so the check on the stored line would catch a
    // narrowing on the way to the file.
    analytics.LogEvent("Start_Level", {{"level", int64_t{1} << 40}});
    analytics.LogEvent("paid_ad_impression", {{"ad_unit", std::string("abc")}, {"value", 0.25}});
    // Polling several times gives the outbox the chance to start a request, which makes the empty
    // list of requests below mean something.
    for (int i = 0; i < 10; ++i) {
        analytics.Poll();
    }
    EXPECT_FALSE(analytics.Sending());
    EXPECT_TRUE(server.Requests().empty());

    // The file is read while the outbox is still open, so each event must be on disk as soon as it
    // is logged, not just at shutdown.
    const auto lines = Lines(dir.File("outbox.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["name"], "Start_Level");
    EXPECT_EQ(first["params"]["level"].get<int64_t>(), int64_t{1} << 40);
    EXPECT_EQ(first["app_instance_id"], "00112233445566778899aabbccddeeff");
    EXPECT_GT(first["timestamp_micros"].get<int64_t>(), 0);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"]["value"], 0.25);
}

TEST_F(OutboxTest, BatchesArriveWholeInOrderOnceEachAfterTheServerWasDown) {
    // The first three sends fail: the client backs off and sends the same batch again.
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}, {"fail_first", 3}});
    std::vector<std::string> names;
    {
        // The inner scope destroys the outbox before its file is read, so the check sees what a
        // finished run leaves behind.
        engine::OutboxAnalytics analytics(http, Options(true));
        for (int i = 0; i < 60; ++i) {
            names.push_back("event_" + std::to_string(i));
            analytics.LogEvent(names.back(), {{"n", int64_t{i}}});
        }
        // Both conditions are needed: no event may be waiting and no request may still be under
        // way. Poll is part of the condition because sending moves on only when it is called.
        ASSERT_TRUE(PollUntil([&] {
            analytics.Poll();
            return analytics.Pending() == 0 && !analytics.Sending();
        }));
    }
    EXPECT_TRUE(Lines(dir.File("outbox.jsonl")).empty());

    std::vector<std::string> received;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u); // three failures, then batches of 25, 25 and 10
    // Starts at the fourth request. The three before it were failed attempts at the first batch,
    // and counting their events would list the same names again.
    for (size_t r = 3; r < requests.size(); ++r) {
        // The colons of the app id must arrive as %3A, which shows that the query values are
        // percent-encoded.
        EXPECT_EQ(requests[r]["query"], "firebase_app_id=1%3A1234%3Aandroid%3Aabcd&api_secret=secret-value");
        const nlohmann::json body = nlohmann::json::parse(requests[r]["body"].get<std::string>());
        EXPECT_EQ(body["app_instance_id"], "00112233445566778899aabbccddeeff");
        EXPECT_LE(body["events"].size(), engine::MeasurementRules::MaxEventsPerRequest);
        for (const auto& event : body["events"]) {
            received.push_back(event["name"]);
        }
    }
    // Comparing whole lists checks order, loss and repeats at once: a batch lost or sent again
    // after the failures would make them differ.
    EXPECT_EQ(received, names);
}

TEST_F(OutboxTest, UnsentEventsSurviveARestartAndDamagedLinesAreDropped) {
    {
        // The first run has no credentials, so both events are still in the file when it ends, as
        // after a run without a network.
        engine::OutboxAnalytics analytics(http, Options(false));
        analytics.LogEvent("first", {});
        analytics.LogEvent("second", {});
    }
    {
        // Opened for appending so that the two stored events stay. One added line is not JSON, and
        // the other is valid JSON but has no event name.
        std::ofstream out(dir.File("outbox.jsonl"), std::ios::app);
        out << "{not json\n"
            << R"({"no_name": 1})"
            << "\n";
    }
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
    engine::OutboxAnalytics analytics(http, Options(true));
    // Nothing has been polled yet, so the stored events are read and the damaged lines dropped
    // during construction.
    EXPECT_EQ(analytics.Pending(), 2u);
    ASSERT_TRUE(PollUntil([&] {
        analytics.Poll();
        return analytics.Pending() == 0 && !analytics.Sending();
    }));
    const auto requests = server.Requests();
    // Events left over from an earlier run are batched like new ones, so both go out in one
    // request.
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    ASSERT_EQ(body["events"].size(), 2u);
    EXPECT_EQ(body["events"][0]["name"], "first");
    EXPECT_EQ(body["events"][1]["name"], "second");
}

TEST_F(OutboxTest, FullOutboxDropsTheOldestEvents) {
    engine::OutboxAnalytics::Options options = Options(false);
    // With room for 10, logging e0 to e14 pushes out e0 to e4. The count in memory and the lines
    // in the file must agree on that.
    options.maxEvents = 10;
    engine::OutboxAnalytics analytics(http, options);
    for (int i = 0; i < 15; ++i) {
        analytics.LogEvent("e" + std::to_string(i), {});
    }
    EXPECT_EQ(analytics.Pending(), 10u);
    const auto lines = Lines(dir.File("outbox.jsonl"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["name"], "e5");
    EXPECT_EQ(nlohmann::json::parse(lines.back())["name"], "e14");
}

// Sends everything in the outbox and returns the events the server took, in order.
std::vector<nlohmann::json> SentEvents(const testing_support::LoopbackHttps& server) {
    std::vector<nlohmann::json> events;
    // Takes every request the server has recorded, including any it answered with a failure.
    // Callers set an answer of 204 and wait for the outbox to empty first, so each event appears
    // once.
    for (const auto& request : server.Requests()) {
        // The server notes its own objections to a request under "problems", so each test that
        // collects events here also checks that none were raised.
        EXPECT_TRUE(request["problems"].empty()) << request["problems"];
        const nlohmann::json body = nlohmann::json::parse(request["body"].get<std::string>());
        for (const auto& event : body["events"]) {
            events.push_back(event);
        }
    }
    return events;
}

// What the game logs is held to the measurement protocol's rules before it enters the outbox: what
// breaks one is dropped or cut with a log line naming the rule, and what goes out the server takes.
TEST_F(OutboxTest, EventsBreakingTheProtocolsRulesAreDroppedOrCutNeverSentAsTheyAre) {
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
    // The capture is made before the outbox so that it is listening when the first refused event
    // is logged.
    testing_support::LogCapture log;
    engine::OutboxAnalytics analytics(http, Options(true));
    // Thirty parameters against a limit of 25. The session's two take places as well, which leaves
    // 23 for the game: p100 to p122 stay, and p123 is the first to be dropped, as the log check
    // expects.
    std::vector<engine::AnalyticsParam> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back({"p" + std::to_string(100 + i), int64_t{i}});
    }
    const std::string longValue(140, 'x');
    analytics.LogEvent("RewardedVideoAdNotReady_InternetNotReady", {});      // 40 letters: fine
    analytics.LogEvent("RewardedVideo_Click_Unlock_Hero_From_The_Shop", {}); // 45
    analytics.LogEvent("Start Level", {});
    analytics.LogEvent("2nd_level", {});
    analytics.LogEvent("ad_impression", {{"value", 0.5}});
    analytics.LogEvent("firebase_campaign", {});
    // One event with a different problem in each parameter. The long name and the reserved prefix
    // cost only those parameters, session_id gives way to the session's own value, and the text is
    // cut. The event itself still goes out.
    analytics.LogEvent("Level_Complete", {{"level", int64_t{3}},
                                          {"a_parameter_name_that_is_much_longer_than_forty", int64_t{1}},
                                          {"ga_session", int64_t{1}},
                                          {"session_id", int64_t{7}},
                                          {"text", longValue}});
    analytics.LogEvent("Many_Params", many);
    ASSERT_TRUE(PollUntil([&] {
        analytics.Poll();
        return analytics.Pending() == 0 && !analytics.Sending();
    }));
    const std::vector<nlohmann::json> events = SentEvents(server);
    // Eight events were logged and five had names that break a rule, so three arrive: the one of
    // exactly 40 letters, Level_Complete and Many_Params.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "RewardedVideoAdNotReady_InternetNotReady");
    const nlohmann::json& level = events[1]["params"];
    EXPECT_EQ(level["level"], 3);
    EXPECT_EQ(level["text"], std::string(100, 'x'));
    EXPECT_FALSE(level.contains("ga_session"));
    EXPECT_NE(level["session_id"], 7) << "the session's own id, not the game's";
    EXPECT_EQ(level.size(), 4u); // level, text and the session's two
    EXPECT_EQ(events[2]["params"].size(), engine::MeasurementRules::MaxParamsPerEvent);
    // A dropped event leaves no trace on the server, so the log is where each refusal has to name
    // the offender and the rule it broke.
    for (const char* rule : {"\"RewardedVideo_Click_Unlock_Hero_From_The_Shop\": a name is at most 40",
                             "\"Start Level\": a name is", "\"2nd_level\": a name is",
                             "\"ad_impression\": the measurement protocol reserves the name",
                             "\"firebase_campaign\": the measurement protocol reserves",
                             "cut the parameter \"text\" to 100 characters",
                             "dropped the parameter \"p123\": at most 25 parameters"}) {
        EXPECT_TRUE(log.Contains(rule)) << rule;
    }
}

// A body must stay under 130 kB: long texts of many-byte letters split a batch by bytes as well.
TEST_F(OutboxTest, RequestsStayUnder130KilobytesEvenWhenTwentyFiveEventsWouldNot) {
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
    engine::OutboxAnalytics analytics(http, Options(true));
    std::string wide;
    // 100 of these letters are 400 bytes but just 100 characters. The limit on a value counts
    // characters, so the text is not cut.
    for (int i = 0; i < 100; ++i) {
        wide += "\xF0\x9F\x8D\x8A"; // an orange, four bytes
    }
    // 23 texts leave room for the session's two parameters within the limit of 25. Over 25 events,
    // 23 times 400 bytes comes to 230,000 bytes of text, well above what one body may hold.
    std::vector<engine::AnalyticsParam> params;
    for (int i = 0; i < 23; ++i) {
        params.push_back({"text_" + std::to_string(i), wide});
    }
    for (int i = 0; i < 25; ++i) {
        analytics.LogEvent("Shop_Note_" + std::to_string(i), params);
    }
    ASSERT_TRUE(PollUntil([&] {
        analytics.Poll();
        return analytics.Pending() == 0 && !analytics.Sending();
    }));
    const auto requests = server.Requests();
    // By count alone, 25 events would fit in one request, so more than one shows that the size in
    // bytes split them.
    EXPECT_GT(requests.size(), 1u);
    for (const auto& request : requests) {
        EXPECT_LT(request["body"].get<std::string>().size(), engine::MeasurementRules::MaxBodyBytes);
    }
    // Splitting by size must not lose or reorder anything, so the total and the last name are
    // checked across all the requests.
    const std::vector<nlohmann::json> events = SentEvents(server);
    ASSERT_EQ(events.size(), 25u);
    EXPECT_EQ(events.back()["name"], "Shop_Note_24");
}

// The protocol takes events up to 72 hours old: older ones leave the outbox with a count in the log,
// and one stamped in the future goes out as now.
TEST_F(OutboxTest, EventsOlderThanSeventyTwoHoursAreDroppedAndFutureOnesClamped) {
    // All three ages are measured from one reading of the clock, so the 73 hours lie a full hour
    // beyond the limit and do not depend on how fast the test runs.
    const auto now = std::chrono::system_clock::now();
    const auto micros = [](std::chrono::system_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    };
    {
        // The file is written by hand because LogEvent takes no timestamp. It must be complete and
        // closed before the outbox is built, as that is when it is read.
        std::ofstream out(dir.File("outbox.jsonl"));
        for (const auto& [name, at] : {std::pair{"Old_Event", now - std::chrono::hours(73)},
                                       std::pair{"Recent_Event", now - std::chrono::hours(1)},
                                       std::pair{"Future_Event", now + std::chrono::hours(5)}}) {
            out << nlohmann::json{{"timestamp_micros", micros(at)}, {"name", name}, {"params", {{"n", 1}}}}
                       .dump()
                << "\n";
        }
    }
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
    testing_support::LogCapture log;
    engine::OutboxAnalytics analytics(http, Options(true));
    // Checked before the first Poll: events that are too old are already removed while the file is
    // loaded.
    EXPECT_TRUE(log.Contains("analytics: dropped 1 events older than 72 hours"));
    ASSERT_TRUE(PollUntil([&] {
        analytics.Poll();
        return analytics.Pending() == 0 && !analytics.Sending();
    }));
    const std::vector<nlohmann::json> events = SentEvents(server);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "Recent_Event");
    EXPECT_EQ(events[1]["name"], "Future_Event");
    // The clock is read again after sending, so a stamp clamped to the time of loading or sending
    // passes, while one still five hours ahead does not.
    EXPECT_LE(events[1]["timestamp_micros"].get<int64_t>(), micros(std::chrono::system_clock::now()));
}

// A busy server's Retry-After is waited out as told, however short the usual back-off.
TEST_F(OutboxTest, BusyServerWithRetryAfterIsWaitedOutAsTold) {
    for (const int status : {429, 503}) {
        SCOPED_TRACE(status);
        // A directory for each round, so the second status does not start with events left by the
        // first.
        testing_support::TempDir here;
        engine::OutboxAnalytics::Options options = Options(true);
        options.outboxFile = here.File("outbox.jsonl");
        // The outbox reads this variable through the lambda, so adding to it moves time without
        // sleeping. It is declared before the outbox because the lambda refers to it for as long
        // as the outbox lives.
        auto steady = std::chrono::steady_clock::now();
        engine::OutboxAnalytics analytics(http, options, [&] { return steady; });
        server.SetAnswer("collect", {{"status", status}, {"headers", {{"Retry-After", "30"}}}, {"body", ""}});
        // The server goes on counting across both rounds, so only the difference belongs to this
        // one.
        const size_t before = server.Requests().size();
        analytics.LogEvent("Start_Level", {{"level", int64_t{1}}});
        analytics.Poll();
        // Waits without calling analytics.Poll, so the refused request can finish but no retry can
        // begin yet.
        ASSERT_TRUE(PollUntil([&] { return !analytics.Sending(); }));
        server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
        // 29 seconds is far beyond the usual back-off of at most 0.2 seconds, so only the server's
        // Retry-After can still hold the request back. The 2 seconds added next make 31, just past
        // the 30 asked for.
        steady += std::chrono::seconds(29);
        analytics.Poll();
        EXPECT_FALSE(analytics.Sending()) << "not before the 30 s the server asked for";
        steady += std::chrono::seconds(2);
        analytics.Poll();
        EXPECT_TRUE(analytics.Sending());
        ASSERT_TRUE(PollUntil([&] { return !analytics.Sending(); }));
        EXPECT_EQ(analytics.Pending(), 0u);
        // One refused request and one accepted retry. A third would mean that the outbox had not
        // kept to the wait.
        EXPECT_EQ(server.Requests().size() - before, 2u);
    }
}

// One settings file as text, and whether the reader should accept it.
struct SettingsCase {
    const char* name;
    const char* text;
    bool ok;
};

class ServicesSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(ServicesSettingsTest, AcceptsOnlyWellFormedHttpsSettings) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir.File("services.json"), GetParam().text);
    const engine::Result<engine::ServicesSettings> settings =
        engine::ReadServicesSettings(dir.File("services.json"));
    EXPECT_EQ(settings.HasValue(), GetParam().ok) << (settings ? "" : settings.GetError().ToString());
    // A refusal must name the file, so that whoever reads the message knows which one to correct.
    if (!settings) {
        EXPECT_NE(settings.GetError().ToString().find("services.json"), std::string::npos);
    }
}

// The refused rows each break one thing: the scheme of an endpoint, the type of a value, a key the
// reader does not take, the range of the timeout or the JSON itself. PlainHttp is well formed and
// fails for its scheme alone.
INSTANTIATE_TEST_SUITE_P(
    Files, ServicesSettingsTest,
    testing::Values(
        SettingsCase{"Empty", "{}", true},
        SettingsCase{"Shipped", R"({"remoteConfig": {"endpoint": "", "apiKey": "", "appId": ""},
                                    "analytics": {"endpoint": "", "firebaseAppId": "", "apiSecret": ""},
                                    "caFile": "", "timeoutSeconds": 5})",
                     true},
        SettingsCase{
            "Https",
            R"({"remoteConfig": {"endpoint": "https://firebaseremoteconfig.googleapis.com/v1/projects/1/namespaces/firebase:fetch"}})",
            true},
        SettingsCase{"PlainHttp", R"({"remoteConfig": {"endpoint": "http://example.com/fetch"}})", false},
        SettingsCase{"FileScheme", R"({"analytics": {"endpoint": "file:///etc/passwd"}})", false},
        SettingsCase{"NumberForText", R"({"analytics": {"apiSecret": 12}})", false},
        SettingsCase{"WebStreamId", R"({"analytics": {"measurementId": "G-TEST123"}})", false},
        SettingsCase{"TimeoutOutOfRange", R"({"timeoutSeconds": 1e9})", false},
        SettingsCase{"Malformed", R"({"remoteConfig": )", false}, SettingsCase{"NotAnObject", "[]", false}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// A missing file counts as success with neither service configured, unlike an unreadable text,
// which is an error. Callers can thus run without the file and ask Configured() before using a
// service.
TEST(ServicesSettingsFileTest, MissingFileMeansNothingIsSetUp) {
    const engine::Result<engine::ServicesSettings> settings =
        engine::ReadServicesSettings("/nonexistent/services.json");
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->remoteConfig.Configured());
    EXPECT_FALSE(settings->analytics.Configured());
}

} // namespace
