/*
 * Checks the two parsers that turn JSON text into the network record and the placement table. Both
 * return a value that may be absent and take an error string for the reason. The good texts fix
 * how names match and what missing members become, while one list of bad texts is run through both
 * parsers, so a single entry may hold a wrong value for each.
 */
#include "game/services/ads_config.h"

#include <gtest/gtest.h>

namespace {

using game::ParseDataConfig;
using game::ParseStructAdsConfig;

TEST(DataConfigTest, MembersMatchWithoutRegardToCaseAndMissingOnesKeepDefaults) {
    std::string error;
    // A number written 1.0 is taken as the integer 1, and the unknown member is passed over
    // whatever its type.
    const auto config = ParseDataConfig(
        R"({"indexsdk": 1, "INDEXOPENADS": 1.0, "applovinSdkKey": "key", "IdFAIrs": "fa", "Unknown": [1, 2]})",
        error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->IndexSDK, 1);
    EXPECT_EQ(config->IndexOpenAds, 1);
    EXPECT_EQ(config->ApplovinSDKKey, "key");
    EXPECT_EQ(config->IdFAIrs, "fa");
    EXPECT_EQ(config->IdRWApplovin, "");
}

TEST(StructAdsConfigTest, ReadsThePlacementTable) {
    std::string error;
    const auto config = ParseStructAdsConfig(
        R"({"structads": {"menu_settings": {"isshow": 1, "TimeShow": 30.5}, "gameplay_win": {"IsShow": 0},
                          "menu_upgrade": null}})",
        error);
    ASSERT_TRUE(config) << error;
    // Three placements are named but two are kept: one given as null is left out instead of
    // getting default values.
    ASSERT_EQ(config->StructAds.size(), 2u);
    EXPECT_EQ(config->StructAds.at("menu_settings").IsShow, 1);
    EXPECT_FLOAT_EQ(config->StructAds.at("menu_settings").TimeShow, 30.5f);
    EXPECT_EQ(config->StructAds.at("gameplay_win").TimeShow, 0.0f);
    // Placement names are keys, matched exactly.
    EXPECT_EQ(config->StructAds.count("MENU_SETTINGS"), 0u);
}

TEST(StructAdsConfigTest, TableWithoutStructAdsIsEmpty) {
    std::string error;
    // A missing or null table counts as a valid, empty one, not as a failure.
    for (const char* text : {"{}", R"({"StructAds": null})", R"({"other": 1})"}) {
        const auto config = ParseStructAdsConfig(text, error);
        ASSERT_TRUE(config) << text;
        EXPECT_TRUE(config->StructAds.empty()) << text;
    }
}

struct BadText {
    const char* name;
    std::string text;
};

std::vector<BadText> BadTexts() {
    // Each text must fail in both parsers. TextForNumber, for instance, puts a string in IndexSDK
    // for one and in IsShow for the other. The 100000 brackets must be refused without exhausting
    // the stack, and Huge passes MaxAdsConfigText because its wrapper adds to a filler that is
    // already that long.
    return {
        {"Malformed", R"({"IndexSDK": )"},
        {"NotAnObject", "[1, 2]"},
        {"NumberText", "42"},
        {"TextForNumber", R"({"IndexSDK": "1", "StructAds": {"menu_settings": {"IsShow": "1"}}})"},
        {"NumberForText", R"({"ApplovinSDKKey": 5, "StructAds": {"menu_settings": 5}})"},
        {"BoolForNumber", R"({"IndexSDK": true, "StructAds": {"menu_settings": {"TimeShow": false}}})"},
        {"Fraction", R"({"IndexOpenAds": 1.5, "StructAds": {"a": {"IsShow": 0.5}}})"},
        {"OutOfRange",
         R"({"IndexSDK": 1e20, "StructAds": {"a": {"IsShow": 99999999999, "TimeShow": 1e300}}})"},
        {"StructAdsNotAnObject", R"({"StructAds": [], "IndexSDK": []})"},
        {"DeepNesting", std::string(100000, '[') + std::string(100000, ']')},
        {"DeepInString", R"({"IndexSDK": 0, "IdFAIrs": ")" + std::string(100, '[') + R"(", "StructAds": )" +
                             std::string(20, '{')},
        {"Huge", R"({"IdFAIrs": ")" + std::string(game::MaxAdsConfigText, 'x') + "\"}"},
        {"Truncated", std::string(R"({"StructAds": {"a": {"IsShow": 1)")},
    };
}

class BadAdTextTest : public testing::TestWithParam<BadText> {};

TEST_P(BadAdTextTest, YieldsNoRecordAndSaysWhy) {
    std::string error;
    EXPECT_FALSE(ParseDataConfig(GetParam().text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ParseStructAdsConfig(GetParam().text, error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, BadAdTextTest, testing::ValuesIn(BadTexts()),
                         [](const testing::TestParamInfo<BadText>& info) {
                             // GoogleTest builds the test's name from this, so names must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(AdTextTest, NullAndEmptyNameNoRecord) {
    std::string error;
    EXPECT_FALSE(ParseDataConfig("null", error));
    // The text null gives no record but also no error, which lets a caller tell an absent record
    // from a bad one.
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(ParseStructAdsConfig("", error));
}

} // namespace
