/*
 * Runs the preferences command-line tool as a child process and compares its results with what the
 * engine reads and writes in the same folder. The fixture closes the engine's store before a run
 * and opens it again afterwards, so each side finds what the other saved last. The main test is
 * one long sequence: later checks rely on keys that earlier commands left behind. The folder tests
 * use no fixture and look only at exit codes and at what was created on disk.
 */
#ifdef KA_PREFS_TOOL

#include "support/prefs_fixture.h"

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

using engine::ObscuredPrefs;
using engine::PlayerPrefs;

struct ToolResult {
    int status;
    std::string out;
};

// Runs the tool on the fixture's folder; arguments are single-quoted, so none may hold a quote.
ToolResult RunTool(const std::string& dir, const std::string& arguments) {
    const std::string command =
        std::string(KA_PREFS_TOOL) + " --data-dir '" + dir + "' " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    // The status stays -1 when the pipe cannot be opened and is set to -1 when the tool ends by a
    // signal, so neither can pass for an expected exit code.
    ToolResult result{-1, {}};
    if (pipe == nullptr) {
        return result;
    }
    char buffer[256];
    // The output is read to its end before pclose; closing the pipe early could stop the tool with
    // SIGPIPE and change the status it reports.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The tool and the game are separate processes on one file: the game closes while the tool runs.
class PrefsToolTest : public testing_support::PrefsTest {
protected:
    ToolResult Tool(const std::string& arguments) {
        engine::Preferences::Close();
        ToolResult result = RunTool(_dir.Path(), arguments);
        // A fatal assertion only compiles in a function returning void, so a failed reopen is
        // reported here without stopping the test.
        EXPECT_TRUE(engine::Preferences::Open(_dir.Path()));
        return result;
    }
};

TEST_F(PrefsToolTest, WritesWhatTheGameReadsAndReadsWhatTheGameWrote) {
    struct Case {
        const char* arguments;
        int status;
        const char* out;
    };
    // The rows run in order on one store: the first get expects the 900 set just before it, and
    // the refused 1.5 must leave that 900 in place for the check after the loop.
    const Case cases[] = {
        {"set obscured OC 900", 0, ""},
        {"get obscured OC", 0, "900\n"},
        {"set obscured OC 1.5", 4, ""}, // an int key stays an int unless told otherwise
        {"set obscured Name text", 4, ""},
        {"set plain data_weapon_player_0 10000001 --type string", 0, ""},
        {"set plain taichi_threshold 0.25", 0, ""},
        {"get plain data_weapon_player_0", 0, "10000001\n"},
        {"get plain absent", 1, ""},
        {"set plain", 2, ""},
        {"get neither OC", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolResult result = Tool(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
    EXPECT_EQ(ObscuredPrefs::GetInt("OC"), 900);
    EXPECT_EQ(PlayerPrefs::GetString("data_weapon_player_0"), "10000001");
    EXPECT_EQ(PlayerPrefs::GetFloat("taichi_threshold"), 0.25f);

    ObscuredPrefs::SetInt("DIFF", 2);
    PlayerPrefs::SetString("notification_data", "line one\nline two");
    // A newline inside a value is listed as a backslash and an n, which keeps one entry to a line.
    EXPECT_EQ(Tool("list").out, "plain\tstring\tdata_weapon_player_0\t10000001\n"
                                "plain\tstring\tnotification_data\tline one\\nline two\n"
                                "plain\tfloat\ttaichi_threshold\t0.25\n"
                                "obscured\tint\tDIFF\t2\n"
                                "obscured\tint\tOC\t900\n");

    EXPECT_EQ(Tool("delete obscured OC").status, 0);
    EXPECT_FALSE(ObscuredPrefs::HasKey("OC"));
    EXPECT_EQ(Tool("delete-all plain").status, 0);
    EXPECT_TRUE(PlayerPrefs::List().empty());
    EXPECT_EQ(ObscuredPrefs::GetInt("DIFF"), 2);
}

TEST(PrefsToolFolderTest, ReadingAFolderWithoutAStoreFailsWithoutCreatingOne) {
    testing_support::TempDir dir;
    const std::string missing = dir.File("typo");
    EXPECT_EQ(RunTool(missing, "list").status, 3);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace

#endif

namespace {

TEST(PrefsToolFolderTest, AnEmptyDataDirIsAUsageErrorNotTheRealSave) {
    const std::string command = std::string(KA_PREFS_TOOL) + " --data-dir= list >/dev/null 2>&1";
    // The result is a wait status, not the exit code itself: on Linux an exit code of 2 arrives as
    // 512, hence the macros below.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
