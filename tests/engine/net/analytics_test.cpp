/*
 * Exercises an event logger that writes events to a file of JSON lines and, when credentials are
 * set, uploads them in batches from Poll. The upload tests run against a loopback server and check
 * both what arrived and what is left in the file. A later logger on the same file takes over the
 * unsent events, which is how a restart is imitated. The rest checks the reader of the settings
 * file that supplies those credentials.
 */
#include "engine/net/outbox_analytics.h"
#include "net_fixture.h"
#include "support/test_world.h"

#include <fstream>

namespace {

using testing_support::ReadFileBytes;

// A file that cannot be opened gives an empty list, the same as an empty file. The newline that
// ends the last entry adds no extra line.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class OutboxTest : public LoopbackTest {
protected:
    // With upload false the analytics settings keep their defaults and nothing is sent. The retry
    // waits are fractions of a second so that a test can sit through several failures. The file
    // name is fixed, so loggers made one after another in a test share one outbox.
    engine::OutboxAnalytics::Options Options(bool upload) const {
        engine::OutboxAnalytics::Options options;
        options.outboxFile = dir.File("outbox.jsonl");
        options.appInstanceId = "00112233445566778899aabbccddeeff";
        options.retryBaseSeconds = 0.05;
        options.retryMaxSeconds = 0.2;
        if (upload) {
            options.settings.analytics.endpoint = server.Url("mp/collect");
            options.settings.analytics.measurementId = "G-TEST123";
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
    // 2 to the power 40 does not fit in 32 bits, so reading it back unchanged shows that integers
    // are not narrowed on the way to the file.
    analytics.LogEvent("Start_Level", {{"level", int64_t{1} << 40}});
    analytics.LogEvent("paid_ad_impression", {{"ad_unit", std::string("abc")}, {"value", 0.25}});
    // Sending is driven by Poll, so the logger gets several chances to send before the test
    // concludes that it does not.
    for (int i = 0; i < 10; ++i) {
        analytics.Poll();
    }
    EXPECT_FALSE(analytics.Sending());
    EXPECT_TRUE(server.Requests().empty());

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
        // The inner block destroys the logger before the file is read, so the check below sees
        // what a finished session leaves behind.
        engine::OutboxAnalytics analytics(http, Options(true));
        for (int i = 0; i < 60; ++i) {
            names.push_back("event_" + std::to_string(i));
            analytics.LogEvent(names.back(), {{"n", int64_t{i}}});
        }
        ASSERT_TRUE(PollUntil([&] {
            analytics.Poll();
            // Both conditions are needed to call the work finished: no event is waiting and no
            // request is still under way.
            return analytics.Pending() == 0 && !analytics.Sending();
        }));
    }
    EXPECT_TRUE(Lines(dir.File("outbox.jsonl")).empty());

    std::vector<std::string> received;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u); // three failures, then batches of 25, 25 and 10
    // The first three requests carry the batch that was refused and later sent again. Counting
    // them would make its events look like duplicates.
    for (size_t r = 3; r < requests.size(); ++r) {
        EXPECT_EQ(requests[r]["query"], "measurement_id=G-TEST123&api_secret=secret-value");
        const nlohmann::json body = nlohmann::json::parse(requests[r]["body"].get<std::string>());
        EXPECT_EQ(body["client_id"], "00112233445566778899aabbccddeeff");
        EXPECT_LE(body["events"].size(), engine::OutboxAnalytics::BatchSize);
        for (const auto& event : body["events"]) {
            received.push_back(event["name"]);
        }
    }
    // Comparing whole lists catches a lost event, a repeated one and a changed order at once.
    EXPECT_EQ(received, names);
}

TEST_F(OutboxTest, UnsentEventsSurviveARestartAndDamagedLinesAreDropped) {
    {
        // This logger has no credentials, so both events are still in the file when it is
        // destroyed.
        engine::OutboxAnalytics analytics(http, Options(false));
        analytics.LogEvent("first", {});
        analytics.LogEvent("second", {});
    }
    {
        // Append mode keeps the two good lines. One added line is not JSON at all, the other is
        // valid JSON but lacks an event name.
        std::ofstream out(dir.File("outbox.jsonl"), std::ios::app);
        out << "{not json\n"
            << R"({"no_name": 1})"
            << "\n";
    }
    server.SetAnswer("collect", {{"status", 204}, {"body", ""}});
    engine::OutboxAnalytics analytics(http, Options(true));
    // Checked before the first Poll: the constructor has already read the file and left out the
    // two damaged lines.
    EXPECT_EQ(analytics.Pending(), 2u);
    ASSERT_TRUE(PollUntil([&] {
        analytics.Poll();
        return analytics.Pending() == 0 && !analytics.Sending();
    }));
    const auto requests = server.Requests();
    // Two events fit in one batch, so a single request must carry both, in the order they were
    // logged.
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json body = nlohmann::json::parse(requests[0]["body"].get<std::string>());
    ASSERT_EQ(body["events"].size(), 2u);
    EXPECT_EQ(body["events"][0]["name"], "first");
    EXPECT_EQ(body["events"][1]["name"], "second");
}

TEST_F(OutboxTest, FullOutboxDropsTheOldestEvents) {
    engine::OutboxAnalytics::Options options = Options(false);
    // With room for 10, logging e0 to e14 pushes out e0 to e4. The file is checked as well as the
    // count, so the trimming must reach the disk too.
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

// The name becomes part of the test's name, the text is the whole settings file, and ok says
// whether reading it should succeed.
struct SettingsCase {
    const char* name;
    const char* text;
    bool ok;
};

class ServicesSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(ServicesSettingsTest, AcceptsOnlyWellFormedHttpsSettings) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir.File("services.json"), GetParam().text);
    engine::ServicesSettings settings;
    // A marker value: a failed read must leave the caller's settings as they were, not half
    // filled.
    settings.caFile = "untouched";
    const auto error = engine::ReadServicesSettings(dir.File("services.json"), settings);
    // The reader returns an error text on failure and nothing on success, hence the negation.
    EXPECT_EQ(!error.has_value(), GetParam().ok) << (error ? *error : "");
    if (error) {
        EXPECT_EQ(settings.caFile, "untouched");
        EXPECT_NE(error->find("services.json"), std::string::npos);
    }
}

// Empty strings are accepted and stand for a service that is not set up, whereas a non-empty
// endpoint must be https. A value of the wrong type, a time-out of 1e9 seconds or a top-level
// array fails the whole file.
INSTANTIATE_TEST_SUITE_P(
    Files, ServicesSettingsTest,
    testing::Values(
        SettingsCase{"Empty", "{}", true},
        SettingsCase{"Shipped", R"({"remoteConfig": {"endpoint": "", "apiKey": "", "appId": ""},
                                    "analytics": {"endpoint": "", "measurementId": "", "apiSecret": ""},
                                    "caFile": "", "timeoutSeconds": 5})",
                     true},
        SettingsCase{
            "Https",
            R"({"remoteConfig": {"endpoint": "https://firebaseremoteconfig.googleapis.com/v1/projects/1/namespaces/firebase:fetch"}})",
            true},
        SettingsCase{"PlainHttp", R"({"remoteConfig": {"endpoint": "http://example.com/fetch"}})", false},
        SettingsCase{"FileScheme", R"({"analytics": {"endpoint": "file:///etc/passwd"}})", false},
        SettingsCase{"NumberForText", R"({"analytics": {"apiSecret": 12}})", false},
        SettingsCase{"TimeoutOutOfRange", R"({"timeoutSeconds": 1e9})", false},
        SettingsCase{"Malformed", R"({"remoteConfig": )", false}, SettingsCase{"NotAnObject", "[]", false}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Unlike a malformed file, an absent one is no error; both services simply stay unconfigured.
TEST(ServicesSettingsFileTest, MissingFileMeansNothingIsSetUp) {
    engine::ServicesSettings settings;
    EXPECT_FALSE(engine::ReadServicesSettings("/nonexistent/services.json", settings).has_value());
    EXPECT_FALSE(settings.remoteConfig.Configured());
    EXPECT_FALSE(settings.analytics.Configured());
}

} // namespace
