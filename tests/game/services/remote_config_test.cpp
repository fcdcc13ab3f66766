/*
 * Drives the remote config against a scripted `remote` and checks where its values end up: the
 * fields of Config(), the copies in PlayerPrefs, and the log. Saved copies and the scripted answer
 * have to be in place before the services start, because the copies become the defaults handed to
 * the service and the answer arrives while the world steps. Tests that count OnFetchDone create
 * the services with NewServices(), hook the callback and only then step; the others use Start(). A
 * successful fetch overwrites the fields, saves them and starts Max(), while a failed one leaves
 * the loaded values and Max() untouched.
 */
#include "services_fixture.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using engine::PlayerPrefs;
using game::RemoteConfig;
using testing_support::LogCapture;

// The key in this text has to come out as Max().MaxSdkKey after a successful fetch, which shows
// that the ad front starts with fetched settings.
constexpr const char* DataNetwork = R"({"IndexSDK": 0, "ApplovinSDKKey": "sdk-key"})";
constexpr const char* AdsConfig = R"({"StructAds": {"menu_settings": {"IsShow": 1, "TimeShow": 30}}})";

// The lines of the log that RemoteConfig itself writes, in order.
std::vector<std::string> ConfigLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) {
        // rfind(prefix, 0) can match only at position 0, so a line that merely contains
        // "services:" further on is kept.
        if (line.rfind("services:", 0) != 0 && line.rfind("toast:", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

class RemoteConfigTest : public ServicesTest {};

TEST_F(RemoteConfigTest, UnavailableServiceKeepsTheBuiltInValuesAndSavesNothing) {
    PlayerPrefs::SetInt("levelShowEndwave", 7); // a saved copy that must not even be loaded
    remote.status = engine::DependencyStatus::UnavailableMissing;
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_TRUE(log.Errors().empty()) << "the game runs on: a warning";
    EXPECT_FALSE(log.Warnings().empty());
    // Still the built-in 1, not the saved 7: with the dependencies unavailable, the loading of
    // saved copies is skipped along with the fetch.
    EXPECT_EQ(Config().levelShowEndwave, 1);
    EXPECT_EQ(Config().taichi_threshold, 0.01f);
    EXPECT_FALSE(Config().Initialised());
    EXPECT_EQ(remote.fetches, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("isShowBanner"));
    EXPECT_FALSE(Max().Started());
}

TEST_F(RemoteConfigTest, SavedCopiesBecomeTheDefaultsInTheirOrder) {
    // Only three keys are saved, so the remaining defaults checked below have to come from the
    // built-in values.
    PlayerPrefs::SetInt("isShowOpenAds", 1);
    PlayerPrefs::SetFloat("taichi_threshold", 0.25f);
    PlayerPrefs::SetString("ads_config", AdsConfig);
    LogCapture log;
    Start();
    std::vector<std::string> keys;
    for (const auto& [key, value] : remote.defaults) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"isShowBanner", "isShowOpenAds", "superBonusEnable",
                                              "endWavePopup", "levelShowEndwave", "levelShowInFirstWave",
                                              "taichi_threshold", "dataNetwork", "ads_config", "saga"}));
    // Defaults travel as text whatever the field's type, so the saved int 1 arrives as "1".
    EXPECT_EQ(remote.defaults[1].second, "1");
    EXPECT_EQ(remote.defaults[2].second, "4");
    // Compared as a number because the text form of a float may vary; 0.25 is exact in binary, so
    // equality holds.
    EXPECT_EQ(static_cast<float>(*engine::ParseNumber(remote.defaults[6].second)), 0.25f);
    EXPECT_EQ(remote.defaults[8].second, AdsConfig);
    // The built-in saga text, members in order, with the object's settings.
    const nlohmann::ordered_json saga = nlohmann::ordered_json::parse(remote.defaults[9].second);
    // ordered_json keeps members as written, so begin() is the first one in the text; plain
    // nlohmann::json would sort them by key.
    EXPECT_EQ(saga.begin().key(), "test_mode");
    EXPECT_EQ(saga["munite"], 120);
    EXPECT_EQ(saga["last"], false);
    EXPECT_EQ(saga.size(), 16u);
    EXPECT_EQ(remote.lastCacheLifetime, 0.0);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
}

TEST_F(RemoteConfigTest, SuccessfulFetchAppliesSavesAndStartsTheAdFront) {
    remote.Succeed({{"taichi_threshold", "0.5"},
                    {"levelShowEndwave", "3.9"},
                    {"levelShowInFirstWave", "-3.9"},
                    {"isShowBanner", "1"},
                    {"dataNetwork", DataNetwork},
                    {"ads_config", AdsConfig},
                    {"saga", "{}"}});
    PlayerPrefs::SetInt("endWavePopup", 0); // not on the server: the saved copy stays
    int fetchDone = 0;
    // The services are created without stepping, so the callback below is in place before the
    // fetch can finish.
    services = NewServices();
    Config().OnFetchDone = [&] { ++fetchDone; };
    LogCapture log;
    world.Step();

    EXPECT_EQ(fetchDone, 1);
    EXPECT_TRUE(Config().isDataFetched);
    EXPECT_EQ(Config().taichi_threshold, 0.5f);
    // Fractions are cut towards zero, not rounded or floored: "3.9" gives 3 and "-3.9" gives -3,
    // where flooring would give -4.
    EXPECT_EQ(Config().levelShowEndwave, 3);
    EXPECT_EQ(Config().levelShowInFirstWave, -3);
    EXPECT_EQ(Config().endWavePopup, 0);
    EXPECT_EQ(Config().saga, "{}");
    EXPECT_EQ(PlayerPrefs::GetFloat("taichi_threshold"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("levelShowEndwave"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("dataNetwork"), DataNetwork);
    // saga is the exception among the fetched values: it is applied to the field but not written
    // to the prefs.
    EXPECT_FALSE(PlayerPrefs::HasKey("saga"));
    EXPECT_TRUE(Max().Started());
    EXPECT_EQ(Max().MaxSdkKey, "sdk-key");
    EXPECT_EQ(Ads().structAds.StructAds.size(), 1u);

    const std::vector<std::string> lines = ConfigLines(log);
    // Guards the indexing below; a shorter log ends the test here instead of reading past the
    // vector.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "RemoteConfig configured and ready!");
    EXPECT_EQ(lines[1], "Fetch completed successfully!");
    // Only the start of the line is compared, since the fetch time after it differs from run to
    // run.
    EXPECT_EQ(lines[2].rfind("Remote data loaded and ready (last fetch time ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "RemoteConfig Init Complete");
}

TEST_F(RemoteConfigTest, ValuesThatAreNotFiniteNumbersInRangeKeepThePreviousOnes) {
    PlayerPrefs::SetInt("isShowBanner", 5);
    PlayerPrefs::SetFloat("taichi_threshold", 0.02f);
    PlayerPrefs::SetInt("superBonusEnable", 6);
    PlayerPrefs::SetInt("endWavePopup", 0);
    // Each text fails in its own way: "nan" and "inf" parse but are not finite, "1e300" and
    // "-1e12" are finite but do not fit an int, and "yes" is no number at all.
    remote.Succeed({{"isShowBanner", "nan"},
                    {"taichi_threshold", "inf"},
                    {"superBonusEnable", "1e300"},
                    {"endWavePopup", "yes"},
                    {"levelShowEndwave", "-1e12"}});
    LogCapture log;
    Start();
    // Rejected values do not make the fetch a failure; each one falls back on its own.
    EXPECT_TRUE(Config().isDataFetched);
    EXPECT_EQ(Config().isShowBanner, 5);
    EXPECT_EQ(Config().taichi_threshold, 0.02f);
    EXPECT_EQ(Config().superBonusEnable, 6);
    EXPECT_EQ(Config().endWavePopup, 0);
    // This key has no saved copy, so the value kept is the built-in 1.
    EXPECT_EQ(Config().levelShowEndwave, 1);
    EXPECT_TRUE(log.Contains("\"isShowBanner\" is not a finite number; keeping 5"));
    EXPECT_TRUE(log.Contains("\"taichi_threshold\" is not a finite number"));
    EXPECT_TRUE(log.Contains("\"superBonusEnable\" is out of range"));
    EXPECT_TRUE(log.Contains("\"endWavePopup\" is not a number"));
}

struct FailedFetch {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    engine::FetchTaskState state;
    engine::LastFetchStatus status;
    engine::FetchFailureReason reason;
    std::vector<std::string> lines; // after "RemoteConfig configured and ready!"
};

class FailedFetchTest : public ServicesTest, public testing::WithParamInterface<FailedFetch> {};

TEST_P(FailedFetchTest, LogsWhyAndLeavesTheLoadedValues) {
    const FailedFetch& c = GetParam();
    PlayerPrefs::SetInt("levelShowEndwave", 2);
    remote.answer = c.state;
    remote.answerInfo.lastFetchStatus = c.status;
    remote.answerInfo.lastFetchFailureReason = c.reason;
    // 1700000000 seconds after the epoch is 2023-11-14 22:13:20 UTC, the time the Throttled case
    // expects in its line. Every case sets it, but only that one may print it.
    remote.answerInfo.throttledEndTime = std::chrono::system_clock::from_time_t(1700000000);
    // The 9 is there to be ignored: if a failed fetch applied its values, the field would not stay
    // at the saved 2.
    remote.fetched = {{"levelShowEndwave", "9"}};
    int fetchDone = 0;
    services = NewServices();
    Config().OnFetchDone = [&] { ++fetchDone; };
    LogCapture log;
    world.Step(60);
    std::vector<std::string> lines = ConfigLines(log);
    ASSERT_FALSE(lines.empty());
    // Drops the "configured and ready" line common to every outcome. The check above is needed
    // because erasing from an empty vector is undefined.
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.lines);
    // The callback reports that the fetch is over, not that it worked, so it fires once on failure
    // too.
    EXPECT_EQ(fetchDone, 1);
    EXPECT_EQ(remote.fetches, 1); // no retry
    EXPECT_FALSE(Config().isDataFetched);
    EXPECT_EQ(Config().levelShowEndwave, 2);
    EXPECT_FALSE(Max().Started());
    EXPECT_FALSE(PlayerPrefs::HasKey("isShowBanner"));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailedFetchTest,
    testing::Values(FailedFetch{"Error",
                                engine::FetchTaskState::Faulted,
                                engine::LastFetchStatus::Failure,
                                engine::FetchFailureReason::Error,
                                {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
                    FailedFetch{
                        "Throttled",
                        engine::FetchTaskState::Faulted,
                        engine::LastFetchStatus::Failure,
                        engine::FetchFailureReason::Throttled,
                        {"Fetch encountered an error.", "Fetch throttled until 2023-11-14 22:13:20 UTC"}},
                    FailedFetch{"OtherReason",
                                engine::FetchTaskState::Faulted,
                                engine::LastFetchStatus::Failure,
                                engine::FetchFailureReason::Invalid,
                                {"Fetch encountered an error."}},
                    FailedFetch{"Canceled",
                                engine::FetchTaskState::Canceled,
                                engine::LastFetchStatus::Pending,
                                engine::FetchFailureReason::Invalid,
                                {"Fetch canceled.", "Latest Fetch call still pending."}}),
    [](const testing::TestParamInfo<FailedFetch>& info) { return std::string(info.param.name); });

} // namespace
