/*
 * Feeds JSON texts to the parsers of the network record and of the placement table, then looks at
 * the record or the error that comes back. Absent members and a null table fall back to defaults,
 * while a known member of the wrong type or range rejects the whole text. The last test sends a
 * saved text through WithIndexSDK and parses what it returns, so the rewrite is judged by how it
 * reads back.
 */
#include "game/services/ads_config.h"

#include <gtest/gtest.h>

namespace {

using game::ParseDataConfig;
using game::ParseStructAdsConfig;

TEST(DataConfigTest, MembersMatchWithoutRegardToCaseAndMissingOnesKeepDefaults) {
    const auto config = ParseDataConfig(
        R"({"indexsdk": 1, "INDEXOPENADS": 1.0, "applovinSdkKey": "key", "IdFAIrs": "fa", "Unknown": [1, 2]})");
    ASSERT_TRUE(config) << config.GetError().message;
    EXPECT_EQ(config->IndexSDK, 1);
    // A number written as 1.0 still counts as the whole number 1; the Fraction text further down
    // shows that 1.5 is refused instead of being rounded.
    EXPECT_EQ(config->IndexOpenAds, 1);
    EXPECT_EQ(config->ApplovinSDKKey, "key");
    EXPECT_EQ(config->IdFAIrs, "fa");
    EXPECT_EQ(config->IdRWApplovin, "");
}

TEST(StructAdsConfigTest, ReadsThePlacementTable) {
    const auto config = ParseStructAdsConfig(
        R"({"structads": {"menu_settings": {"isshow": 1, "TimeShow": 30.5}, "gameplay_win": {"IsShow": 0},
                          "menu_upgrade": null}})");
    ASSERT_TRUE(config) << config.GetError().message;
    // The text names three placements but two entries remain, because the null menu_upgrade makes
    // none. An entry that leaves out TimeShow, as gameplay_win does, is kept with 0.
    ASSERT_EQ(config->StructAds.size(), 2u);
    EXPECT_EQ(config->StructAds.at("menu_settings").IsShow, 1);
    EXPECT_FLOAT_EQ(config->StructAds.at("menu_settings").TimeShow, 30.5f);
    EXPECT_EQ(config->StructAds.at("gameplay_win").TimeShow, 0.0f);
    // Placement names are keys, matched exactly.
    EXPECT_EQ(config->StructAds.count("MENU_SETTINGS"), 0u);
}

TEST(StructAdsConfigTest, TableWithoutStructAdsIsEmpty) {
    for (const char* text : {"{}", "null", R"({"StructAds": null})", R"({"other": 1})"}) {
        const auto config = ParseStructAdsConfig(text);
        ASSERT_TRUE(config) << text;
        EXPECT_TRUE(config->StructAds.empty()) << text;
    }
}

struct BadText {
    const char* name;
    std::string text;
};

// Every text here has to fail in both parsers. Each parser skips members it does not know, so the
// type and range cases carry one fault for each: in TextForNumber, IndexSDK breaks the record and
// IsShow breaks the table. A new text with a single fault would pass in the other parser and fail
// the test.
std::vector<BadText> BadTexts() {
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
    const auto record = ParseDataConfig(GetParam().text);
    ASSERT_FALSE(record);
    EXPECT_FALSE(record.GetError().message.empty());
    const auto table = ParseStructAdsConfig(GetParam().text);
    ASSERT_FALSE(table);
    EXPECT_FALSE(table.GetError().message.empty());
}

// The name becomes the end of the test's name, so it must be unique in the list and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, BadAdTextTest, testing::ValuesIn(BadTexts()),
                         [](const testing::TestParamInfo<BadText>& info) {
                             return std::string(info.param.name);
                         });

TEST(AdTextTest, NullNamesTheDefaultRecordAndEmptyIsNoText) {
    const auto record = ParseDataConfig("null");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->IndexSDK, 0);
    EXPECT_FALSE(ParseStructAdsConfig(""));
}

// A switch of network rewrites the saved text's index and keeps every other member.
TEST(AdTextTest, WithIndexSdkKeepsTheOtherMembers) {
    // The saved text spells the member in lower case, so the rewrite has to find it without regard
    // to case, as the parser does.
    const auto switched = ParseDataConfig(game::WithIndexSDK(R"({"indexsdk": 0, "IrsSDKKey": "irs"})", 1));
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->IndexSDK, 1);
    EXPECT_EQ(switched->IrsSDKKey, "irs");
    // With no saved text to start from, the rewrite still yields a usable record that holds the
    // index.
    const auto fromNothing = ParseDataConfig(game::WithIndexSDK("", 1));
    ASSERT_TRUE(fromNothing);
    EXPECT_EQ(fromNothing->IndexSDK, 1);
}

} // namespace
