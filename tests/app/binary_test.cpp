// Drives the real game binary headless and reads what it leaves behind.
#include "support/game_binary.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using testing_support::TempDir;

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunGame;

// Runs the game and gives what it wrote to standard error.
std::string GameErrors(const std::string& arguments, const std::string& errorFile) {
    // The redirection empties the file on each run, so one error file can serve several runs
    // without mixing their messages.
    const std::string command = std::string(KA_GAME_BINARY) + " " + arguments + " >/dev/null 2>" + errorFile;
    (void)std::system(command.c_str());
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scenes of the shipped build list, as the game lists them: "Arena, Sandbox, ...".
std::string BuildListText() {
    const auto list =
        nlohmann::json::parse(ReadFileBytes(std::string(KA_CONTENT_DIR) + "/scenes/build.json"));
    std::string text;
    for (const auto& name : list["scenes"]) {
        text += (text.empty() ? "" : ", ") + name.get<std::string>();
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is complete on disk
    // before the game starts.
    std::ofstream(path) << text;
}

TEST(GameBinary, SameSeedAndInputGiveByteIdenticalDumps) {
    TempDir dir;
    const std::string input = dir.Path() + "/walk.txt";
    WriteFile(input, "@0 axis \"Keyboard Left-Right\" 1\n@20 tap Space\n@40 tap Space\n@50 axis \"Keyboard "
                     "Up-Down\" -0.5\n");
    auto run = [&](const std::string& name, int seed) {
        const std::string dump = dir.Path() + "/" + name + ".json";
        EXPECT_EQ(RunGame("--headless --scene Sandbox --frames 90 --seed " + std::to_string(seed) +
                          " --input " + input + " --data-dir " + dir.Path() + " --dump-state " + dump),
                  0);
        return ReadFileBytes(dump);
    };
    const std::string first = run("a", 5);
    const std::string second = run("b", 5);
    const std::string otherSeed = run("c", 6);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, otherSeed) << "the seed reaches the game's random numbers";
    EXPECT_NE(first.find("\"frame\":90"), std::string::npos);
}

TEST(GameBinary, TheArenaDemoReplaysByteForByte) {
    // Physics, animation and the fighter together: the run that QA scripts and demos rely on.
    TempDir dir;
    const std::string input = std::string(KA_CONTENT_DIR) + "/demo/arena_walk_jump.txt";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        const std::string dump = dir.Path() + "/arena" + std::to_string(run) + ".jsonl";
        ASSERT_EQ(RunGame("--headless --scene Arena --frames 240 --seed 4 --input " + input +
                          " --dump-every 40" + " --dump-state " + dump + " --data-dir " + dir.Path()),
                  0);
        dumps[run] = ReadFileBytes(dump);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(GameBinary, AHeadlessRunEndsOnSigterm) {
    TempDir dir;
    // timeout sends SIGTERM after a second and exits 124 when that ended the game; a game that
    // ignored it would be killed five seconds later (137).
    const std::string command = "timeout -k 5 1 " + std::string(KA_GAME_BINARY) +
                                " --headless --frames 2000000000 --data-dir " + dir.Path() +
                                " >/dev/null 2>&1";
    // The frame count is far more than a second can hold, so a game that works reaches this point
    // through the signal. RunGame does not fit here because `timeout` has to come before the
    // binary.
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this has to stop the test.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124);
}

TEST(GameBinary, DumpEveryWritesOneLinePerSnapshot) {
    TempDir dir;
    const std::string dump = dir.Path() + "/lines.jsonl";
    ASSERT_EQ(
        RunGame("--headless --frames 30 --dump-every 10 --dump-state " + dump + " --data-dir " + dir.Path()),
        0);
    std::istringstream lines(ReadFileBytes(dump));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("{\"frame\":" + std::to_string(count * 10) + ",", 0), 0u) << line.substr(0, 40);
    }
    EXPECT_EQ(count, 3);
}

TEST(GameBinary, FrameTimesGetOneLinePerFinishedFrame) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path();
    const std::string times = dir.Path() + "/times.txt";
    ASSERT_EQ(RunGame("--headless --uncapped --frames 30 --frame-times " + times + data), 0);
    std::istringstream lines(ReadFileBytes(times));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    }
    // The last frame has no next one to end it.
    EXPECT_EQ(count, 29);
    EXPECT_EQ(RunGame("--headless --frames 2 --frame-times " + dir.Path() + "/no/such/folder/t.txt" + data),
              2);
}

// Every error the player sees has one form: "knuckle-alley: error: <what>", for content
// "<file>: <json path>: <what>", once.
TEST(GameBinary, ErrorsReadTheSameWay) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path();
    const std::string errors = dir.Path() + "/stderr.txt";
    const std::string badInput = dir.Path() + "/bad.txt";
    WriteFile(badInput, "@0 tap Space\n@3 axis \"Keyboard Sideways\" 1\n");
    const std::string brokenContent = dir.Path() + "/content";
    std::system(("mkdir -p " + brokenContent + "/scenes " + brokenContent + "/settings").c_str());
    WriteFile(brokenContent + "/settings/physics.json",
              ReadFileBytes(std::string(KA_CONTENT_DIR) + "/settings/physics.json"));
    WriteFile(brokenContent + "/scenes/build.json", "{\"scenes\": [\"Start\"]}");
    WriteFile(brokenContent + "/scenes/Start.json", "{\"objects\": [\n  {\"name\": \"A\",]}");
    const struct {
        std::string arguments;
        std::string expected; // the whole first line after the prefix
    } cases[] = {
        {"--frames ten", "--frames needs a whole number from 1 to 2147483647, not 'ten'"},
        {"--headless --now 2027-03-05" + data,
         "--now needs a local date and time such as 2027-03-05T08:30, not '2027-03-05'"},
        {"--headless --input " + badInput + data,
         badInput +
             ": line 2: unknown axis \"Keyboard Sideways\" (\"Keyboard Left-Right\" or \"Keyboard Up-Down\") "
             "(\"@3 axis \"Keyboard Sideways\" 1\")"},
        {"--headless --frames 2 --scene Nope" + data,
         std::string(KA_CONTENT_DIR) +
             "/scenes/build.json: /scenes: no scene named 'Nope' (the build list has " + BuildListText() +
             ")"},
        {"--headless --frames 2 --content " + brokenContent + data,
         brokenContent + "/scenes/Start.json: /: line 2, column 16: expected string literal"},
    };
    for (const auto& c : cases) {
        const std::string text = GameErrors(c.arguments, errors);
        const std::string firstLine = text.substr(0, text.find('\n'));
        EXPECT_EQ(firstLine, "knuckle-alley: error: " + c.expected) << c.arguments;
        EXPECT_EQ(text.find("error:", firstLine.size()), std::string::npos) << "reported once: " << text;
    }
}

TEST(GameBinary, ExitCodesTellBadCommandLinesFromContentErrors) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.Path();
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_EQ(RunGame("--headless --frames nope" + data), 2);
    const std::string badInput = dir.Path() + "/bad.txt";
    WriteFile(badInput, "@1 down Space\n@2 jump\n");
    EXPECT_EQ(RunGame("--headless --input " + badInput + data), 2);
    EXPECT_EQ(RunGame("--headless --input " + dir.Path() + "/missing.txt" + data), 2);
    for (const char* axisLine :
         {"@0 axis \"Keyboard Sideways\" 1\n", "@0 axis \"Keyboard Left-Right\" 2\n"}) {
        WriteFile(badInput, axisLine);
        EXPECT_EQ(RunGame("--headless --input " + badInput + data), 2) << axisLine;
    }
    EXPECT_EQ(RunGame("--headless --frames 2 --scene NoSuchScene" + data), 2);
    const std::string brokenContent = dir.Path() + "/content";
    std::system(("mkdir -p " + brokenContent + "/scenes").c_str());
    WriteFile(brokenContent + "/scenes/build.json", R"({"scenes": ["Start"]})");
    WriteFile(brokenContent + "/scenes/Start.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Ghost"}]}]})");
    EXPECT_EQ(RunGame("--headless --frames 2 --content " + brokenContent + data), 3);
}

} // namespace

namespace {

// A normal run goes through the splash's services and a level without a single error line: what it
// works around (no analytics dependency on the desktop) is a warning.
TEST(GameBinary, ANormalRunPrintsWarningsButNoErrorLine) {
    TempDir dir;
    for (const char* run : {"--scene Splash --frames 30", "--level 1 --frames 120"}) {
        SCOPED_TRACE(run);
        const std::string errors = GameErrors(std::string("--headless ") + run + " --data-dir " + dir.Path(),
                                              dir.Path() + "/stderr.txt");
        EXPECT_EQ(errors.find("knuckle-alley: error:"), std::string::npos) << errors;
    }
    const std::string log = ReadFileBytes(dir.Path() + "/knuckle-alley.log");
    EXPECT_NE(log.find("warning: Could not resolve all Firebase dependencies"), std::string::npos) << log;
}

TEST(GameBinary, SplashStartsTheServicesOnBuiltInValuesAndHandsOverAfterTenSeconds) {
    TempDir dir;
    const std::string dump = dir.Path() + "/dump.json";
    ASSERT_EQ(
        RunGame("--headless --scene Splash --frames 605 --data-dir " + dir.Path() + " --dump-state " + dump),
        0);
    const std::string log = ReadFileBytes(dir.Path() + "/knuckle-alley.log");
    EXPECT_NE(log.find("no request is made"), std::string::npos) << log;
    EXPECT_NE(log.find("Could not resolve all Firebase dependencies: UnavailableMissing"), std::string::npos);
    // Build index 1, the menu's Level scene, with the services object carried over.
    const std::string state = ReadFileBytes(dump);
    EXPECT_NE(state.find("\"scene\":\"Level\""), std::string::npos) << state.substr(0, 200);
    EXPECT_NE(state.find("\"type\":\"AdsManager\""), std::string::npos);
    // The outbox exists only once an event was sent; nothing was configured to leave the machine.
    EXPECT_EQ(log.find("analytics: sending"), std::string::npos);
}

TEST(GameBinary, ServicesSettingsWithAPlainHttpEndpointAreAContentError) {
    TempDir dir;
    const std::string content = dir.Path() + "/content";
    std::system(("cp -r " + std::string(KA_CONTENT_DIR) + " " + content).c_str());
    WriteFile(content + "/settings/services.json",
              R"({"remoteConfig": {"endpoint": "http://example.com/fetch"}})");
    EXPECT_EQ(RunGame("--headless --frames 2 --content " + content + " --data-dir " + dir.Path()), 3);
    EXPECT_NE(ReadFileBytes(dir.Path() + "/knuckle-alley.log").find("only https://"), std::string::npos);
}

} // namespace

// A screenshot opens a hidden window; the run must lay out for --size with or without it, and hold the
// same HUD portraits (drawn into textures only where there is a renderer), or taking the picture
// changes what is being pictured.
TEST(GameBinary, AScreenshotChangesNothingTheRunDoes) {
    TempDir dir;
    auto dumpOf = [&](const std::string& name, const std::string& run, const std::string& size,
                      bool screenshot) {
        const std::string dump = dir.Path() + "/" + name + ".json";
        const std::string picture = screenshot ? " --screenshot " + dir.Path() + "/" + name + ".png" : "";
        EXPECT_EQ(RunGame("--headless " + run + " --size " + size + picture + " --data-dir " + dir.Path() +
                          "/" + name + " --dump-state " + dump),
                  0);
        return ReadFileBytes(dump);
    };
    const std::string menu = "--scene Level --frames 40";
    const std::string wide = dumpOf("wide", menu, "1600x720", false);
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(wide, dumpOf("wide-pictured", menu, "1600x720", true));
    EXPECT_NE(wide, dumpOf("plain", menu, "1280x720", false))
        << "the size reaches the layout without a window";

    // Five seconds into level 1 the HUD shows the hero's portrait and that of the enemy he hit.
    const std::string fight = "--level 1 --autoplay --frames 300";
    const std::string unpictured = dumpOf("fight", fight, "1280x720", false);
    EXPECT_NE(unpictured.find(R"("texture":"Portrait/Fighters/Strand")"), std::string::npos);
    EXPECT_NE(unpictured.find(R"("texture":"Portrait/Fighters/Thug)"), std::string::npos);
    EXPECT_EQ(unpictured, dumpOf("fight-pictured", fight, "1280x720", true));
}
