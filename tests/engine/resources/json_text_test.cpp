/*
 * Checks that ReadWellFormedJson gives the same document as nlohmann's parser for the text it
 * accepts, and no value for the text it declines. Handwritten samples cover both sides, and a last
 * test runs every JSON file of the content directory through the same comparison.
 */
#include "engine/resources/json_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

// The text must be valid, since json::parse throws otherwise. ASSERT_TRUE leaves only this helper,
// before the empty optional is dereferenced, and the caller goes on with its next text.
void ExpectReadAsNlohmannDoes(const std::string& text, const std::string& label) {
    const std::optional<json> quick = engine::ReadWellFormedJson(text);
    ASSERT_TRUE(quick.has_value()) << label;
    // nlohmann's own == finds 1 and 1.0 equal, so it would not show a number read as the wrong
    // type.
    EXPECT_TRUE(engine::IdenticalJson(*quick, json::parse(text))) << label << ": " << quick->dump();
}

TEST(JsonText, ReadsWellFormedTextAsNlohmannDoes) {
    for (const char* text : {
             R"({"kind": "Template", "root": {"name": "A", "position": [0, 1.5, -2]}})",
             "  [1, -1, 0, -0, 1.0, -0.0, 2e3, 2E-3, 1.5e+2, 0.1, 123456789012345678]  ",
             // Past the signed and unsigned ranges an integer becomes a float, as in nlohmann.
             "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
             "[4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.30000000000000004]",
             R"(["", "plain", "tab\tquote\" slash\/ back\\ \b\f\n\r", "\u00e9\u20AC\ud83d\ude00", "\u0000"])",
             "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf\"]",
             R"({"b": 1, "a": 2, "b": {"x": [true, false, null]}, "": {}, "e": []})", // the last "b" wins
             "\t\r\n{ \"a\" : [ ] , \"b\" : { } }\n",
             "7",
             "\"alone\"",
             "null",
         }) {
        ExpectReadAsNlohmannDoes(text, text);
    }
}

// No value does not have to mean bad JSON: the 1000 nested arrays at the end are valid and still
// declined.
TEST(JsonText, LeavesEverythingElseToNlohmann) {
    for (const char* text : {
             "",
             "   ",
             "{",
             "[1, 2",
             "[1,]",
             "{\"a\": 1,}",
             "{\"a\" 1}",
             "{a: 1}",
             "[01]",
             "[1.]",
             "[.5]",
             "[+1]",
             "[-]",
             "[1e]",
             "[1e+]",
             "[- 1]",
             "[1e999]",
             "[-1e999]",
             "[tru]",
             "[nul]",
             "[True]",
             "\"open",
             "\"bad \\x escape\"",
             "\"\\u12\"",
             "\"\\ud83d alone\"",
             "\"\\ude00\"",
             "\"tab\tinside\"",
             "\"\xc3\"",
             "\"\xc0\xaf\"",
             "\"\xe0\x80\xaf\"",
             "\"\xed\xa0\x80\"",
             "\"\xf4\x90\x80\x80\"",
             "\"\xff\"",
             "[1] [2]",
             "{} x",
             "\xef\xbb\xbf{}",
             "[1, /* no */ 2]",
         }) {
        EXPECT_FALSE(engine::ReadWellFormedJson(text).has_value()) << text;
    }
    // Deeper than content goes: nlohmann's parser takes it (it does not recurse).
    EXPECT_FALSE(engine::ReadWellFormedJson(std::string(1000, '[') + std::string(1000, ']')).has_value());
}

TEST(JsonText, ReadsEveryContentFileAsNlohmannDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KA_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // Binary mode keeps the bytes as they are on disk, without translating line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ExpectReadAsNlohmannDoes(text.str(), entry.path().string());
        ++files;
    }
    // Without a lower bound the test would also pass on a directory holding no JSON, having
    // compared nothing.
    EXPECT_GT(files, 100);
}

} // namespace
