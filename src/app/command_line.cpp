/*
 * Turns the words after the program name into an Options value, or into a BadInput error whose
 * text says what to change. Each option is a table row with its spelling, whether it takes a
 * value, and a small reader that checks the text and stores it in Options. ParseCommandLine walks
 * the arguments, looks up the row and calls its reader. Rules between options wait until all
 * arguments are read, so options may come in any order. Readers and checks share one convention:
 * an empty string means success, anything else is the message, and the first message ends the
 * parse.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>

namespace app {
namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" ends early and is refused, as are "", " 5" and "+5". An unsigned T also refuses "-1". A
// value too large for T comes back as an error code. On "12x" `out` already holds 12 when false is
// returned, so callers must not use it after a failure.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// One option as written on the command line, with its value (empty for a switch).
struct Given {
    const std::string& option;
    const std::string& value;
};

// Reads a whole number from `min` to `max` into `out`; the error text, or empty. `what` names the
// number in the message ("a whole number", "a level").
template <typename T>
std::string ReadNumber(const Given& given, T& out, long long min, long long max,
                       const char* what = "a whole number") {
    // Parsing into long long first lets the range check see the number as typed. For an int option
    // "3000000000" fits here, exceeds 2147483647 and gets the range message, instead of being cut
    // down by the cast.
    long long n = 0;
    if (!ParseNumber(given.value, n) || n < min || n > max) {
        return given.option + " needs " + what + " from " + std::to_string(min) + " to " +
               std::to_string(max) + ", not '" + given.value + "'";
    }
    // The cast loses nothing as long as the caller's min and max both fit T. On failure `out`
    // keeps its earlier value.
    out = static_cast<T>(n);
    return {};
}

// A lower limit only; the upper one is whatever T can hold. T's maximum has to fit long long, so
// this works for int but not for uint64_t.
template <typename T> std::string ReadCount(const Given& given, T& out, long long min) {
    return ReadNumber(given, out, min, std::numeric_limits<T>::max());
}

// Reads into a plain T first, so that the optional is filled only by a valid number. An empty
// optional then still means that the option was not given, which the checks between options rely
// on.
template <typename T>
std::string ReadOptionalCount(const Given& given, std::optional<T>& out, long long min) {
    T n{};
    std::string error = ReadCount(given, n, min);
    if (error.empty()) {
        out = n;
    }
    return error;
}

// Splits at the first 'x': "1280x720" gives "1280" and "720", while "640x480x2" leaves "480x2" for
// the height and is refused. The missing 'x' has to be tested first, because npos + 1 wraps to 0
// and the height would be read from the whole text. Both sides are checked before either is
// stored, and the 8192 limit keeps the casts to int exact.
std::string ReadSize(const Given& given, Options& options) {
    const std::string& text = given.value;
    const size_t x = text.find('x');
    uint64_t width = 0, height = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) ||
        !ParseNumber(text.substr(x + 1), height) || width < 64 || height < 64 || width > 8192 ||
        height > 8192) {
        return "--size needs WIDTHxHEIGHT, each from 64 to 8192, not '" + text + "'";
    }
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    return {};
}

// What the option does with what was given: the error text, or empty.
using Reader = std::string (*)(const Given& given, Options& options);

// A row of the option table. The reader is a plain function pointer, so the lambdas in the table
// cannot capture anything and work only on what they are passed. `takesValue` decides whether the
// parser uses up the next argument, so it must agree with what the reader expects.
struct OptionSpec {
    const char* name;
    // Another spelling of the same option, or null.
    const char* alias;
    bool takesValue;
    Reader read;
};

// Returns the empty "no error" text so that a switch's row is a single expression. A switch can
// only turn its flag on; none turns one off.
std::string Set(bool& flag) {
    flag = true;
    return {};
}

// Accepts any text, since file and scene names are not looked up here. An empty value leaves the
// field as it was by default, so the later checks that test for an empty string treat the option
// as not given.
std::string Take(const Given& given, std::string& out) {
    out = given.value;
    return {};
}

// Every option, in the order of the usage text.
const OptionSpec Table[] = {
    {"--headless", nullptr, false, [](const Given&, Options& o) { return Set(o.headless); }},
    {"--frames", nullptr, true, [](const Given& g, Options& o) { return ReadOptionalCount(g, o.frames, 1); }},
    {"--seed", nullptr, true,
     [](const Given& g, Options& o) -> std::string {
         // Parsed straight into the uint64_t rather than through ReadNumber, whose long long would
         // refuse the upper half of the seed range. Seeds up to 18446744073709551615 are accepted.
         if (!ParseNumber(g.value, o.seed)) {
             return "--seed needs a non-negative whole number, not '" + g.value + "'";
         }
         return {};
     }},
    {"--scene", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.scene); }},
    {"--input", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.inputFile); }},
    {"--dump-state", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.dumpStateFile); }},
    {"--dump-every", nullptr, true, [](const Given& g, Options& o) { return ReadCount(g, o.dumpEvery, 1); }},
    {"--data-dir", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.dataDir); }},
    {"--content", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.contentDir); }},
    {"--screenshot", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.screenshotFile); }},
    {"--screenshot-at", nullptr, true,
     [](const Given& g, Options& o) { return ReadOptionalCount(g, o.screenshotAt, 0); }},
    {"--screenshot-every", nullptr, true,
     [](const Given& g, Options& o) { return ReadCount(g, o.screenshotEvery, 1); }},
    {"--size", nullptr, true, [](const Given& g, Options& o) { return ReadSize(g, o); }},
    {"--autoplay", nullptr, false, [](const Given&, Options& o) { return Set(o.autoplay); }},
    {"--no-skills", nullptr, false, [](const Given&, Options& o) { return Set(o.noSkills); }},
    {"--bot-touch", nullptr, false, [](const Given&, Options& o) { return Set(o.botTouch); }},
    {"--controls-prompts", nullptr, false, [](const Given&, Options& o) { return Set(o.controlsPrompts); }},
    {"--report", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.reportFile); }},
    {"--enemy-level", nullptr, true,
     [](const Given& g, Options& o) {
         // ReadNumber needs a plain number to write to, so the optional is filled afterwards and
         // only on success. 0 is a valid level here, and the optional keeps it apart from no
         // option at all.
         int level = 0;
         std::string error = ReadNumber(g, level, 0, 1000);
         if (error.empty()) {
             o.enemyLevel = level;
         }
         return error;
     }},
    {"--level", nullptr, true,
     [](const Given& g, Options& o) {
         int level = 0;
         std::string error = ReadNumber(g, level, 1, LastLevel, "a level");
         if (error.empty()) {
             o.level = level;
         }
         return error;
     }},
    {"--hero", nullptr, true,
     [](const Given& g, Options& o) { return ReadNumber(g, o.hero, 0, HeroCount - 1, "a known hero id"); }},
    {"--difficulty", nullptr, true,
     [](const Given& g, Options& o) {
         // 0 is a real choice (Easy), so only the optional can tell it from a difficulty that was
         // not given.
         int difficulty = 0;
         std::string error = ReadNumber(g, difficulty, 0, 3, "a difficulty");
         if (error.empty()) {
             o.difficulty = difficulty;
         }
         return error;
     }},
    {"--campaign", nullptr, true,
     [](const Given& g, Options& o) {
         int levels = 0;
         std::string error = ReadNumber(g, levels, 1, LastLevel, "a number of levels");
         if (error.empty()) {
             o.campaign = levels;
         }
         return error;
     }},
    {"--uncapped", nullptr, false, [](const Given&, Options& o) { return Set(o.uncapped); }},
    {"--render-scale", nullptr, true,
     [](const Given& g, Options& o) -> std::string {
         // The test is written as "not inside the range" on purpose. Every comparison with NaN is
         // false, so the form `scale < 0.5f || scale > 1.0f` would let "nan" through. Both ends,
         // 0.5 and 1, are allowed.
         float scale = 0;
         // from_chars also takes "nan" and "inf", which the range check turns away.
         if (!ParseNumber(g.value, scale) || !(scale >= 0.5f && scale <= 1.0f)) {
             return "--render-scale needs a scale from 0.5 to 1, not '" + g.value + "'";
         }
         o.renderScale = scale;
         return {};
     }},
    {"--frame-times", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.frameTimesFile); }},
    {"--ads", nullptr, true,
     [](const Given& g, Options& o) -> std::string {
         // The match is exact and case-sensitive, so "Off" is refused. Once this check has passed,
         // a value that is not "simulated" can only be "off", which is why one comparison is
         // enough below.
         if (g.value != "simulated" && g.value != "off") {
             return "--ads needs 'simulated' or 'off', not '" + g.value + "'";
         }
         o.simulatedAds = g.value == "simulated";
         return {};
     }},
    {"--now", nullptr, true,
     [](const Given& g, Options& o) -> std::string {
         engine::Result<engine::LocalDateTime> now = engine::LocalDateTime::Parse(g.value);
         if (!now) {
             return "--now needs a local date and time such as 2027-03-05T08:30, not '" + g.value + "'";
         }
         o.now = *now;
         return {};
     }},
    {"--record", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.recordFile); }},
    {"--replay", nullptr, true, [](const Given& g, Options& o) { return Take(g, o.replayFile); }},
    {"--keep-replay", nullptr, false, [](const Given&, Options& o) { return Set(o.keepReplay); }},
    {"--help", "-h", false, [](const Given&, Options& o) { return Set(o.help); }},
};

// Exact match only: "--frames=10" is unknown because the value has to be a separate argument. The
// result points into the static table, so it stays valid and two results can be compared as
// pointers. "-h" and "--help" give the same row, and so count as the same option when repeats are
// looked for. Null means no such option.
const OptionSpec* FindOption(const std::string& arg) {
    for (const OptionSpec& spec : Table) {
        if (arg == spec.name || (spec.alias != nullptr && arg == spec.alias)) {
            return &spec;
        }
    }
    return nullptr;
}

// The rules between options, once each has been read: the error text, or empty.
std::string CheckCombinations(const Options& options, bool heroGiven) {
    // Here and below, an optional is tested for being filled, not for its value, so --difficulty 0
    // and --screenshot-at 0 count as given.
    if (options.difficulty && !options.level && !options.campaign) {
        return "--difficulty needs --level N or --campaign N";
    }
    if (options.campaign && options.level) {
        return "--campaign starts from the menu; it cannot be combined with --level";
    }
    // An empty scene means that --scene was not given. Naming "Level" explicitly is accepted,
    // since that is the scene a campaign plays anyway.
    if (options.campaign && !options.scene.empty() && options.scene != "Level") {
        return "--campaign plays the Level scene; it cannot be combined with --scene " + options.scene;
    }
    // --campaign is accepted in place of --autoplay because the implied autoplay is only switched
    // on after these checks have passed.
    if (options.noSkills && !options.autoplay && !options.campaign) {
        return "--no-skills needs --autoplay";
    }
    if (options.botTouch && !options.autoplay && !options.campaign) {
        return "--bot-touch needs --autoplay";
    }
    // Options::hero is 0 both by default and after --hero 0, so the caller has to say whether the
    // option was typed. Any scene name satisfies this rule, not just SkillYard.
    if (heroGiven && !options.level && options.scene.empty()) {
        return "--hero needs --level N or --scene SkillYard";
    }
    if (options.level && !options.scene.empty() && options.scene != "Level") {
        return "--level plays the Level scene; it cannot be combined with --scene " + options.scene;
    }
    // 0 stands for "not given": the reader's minimum is 1, so a typed value can never be 0. The
    // same holds for screenshotEvery.
    if (options.dumpEvery > 0 && options.dumpStateFile.empty()) {
        return "--dump-every needs --dump-state FILE";
    }
    if (options.screenshotEvery > 0 && (options.screenshotFile.empty() || options.screenshotAt)) {
        return "--screenshot-every needs --screenshot DIR and no --screenshot-at";
    }
    if (options.keepReplay && !options.recordFile.empty()) {
        return "--keep-replay keeps the replay in the data folder; it cannot be combined with --record";
    }
    if (options.screenshotAt && options.screenshotFile.empty()) {
        return "--screenshot-at needs --screenshot FILE";
    }
    return {};
}

// A replay's header gives its run: the options that would start another are refused with it.
std::string CheckReplay(const std::vector<const OptionSpec*>& seen) {
    // Kept by hand: a new option that changes how a run starts or plays has to be added here.
    // Names must be the main spelling from the table, since the comparison uses the row's name and
    // not its alias.
    constexpr const char* NotWithReplay[] = {
        "--frames",      "--seed",      "--scene",     "--input",
        "--autoplay",    "--no-skills", "--bot-touch", "--controls-prompts",
        "--enemy-level", "--level",     "--hero",      "--difficulty",
        "--campaign",    "--ads",       "--now",       "--record",
        "--keep-replay"};
    // Looks at the options that were typed rather than at the resulting values, because --seed 0
    // or --hero 0 leaves Options at its defaults and would go unnoticed. The first conflict in
    // typed order is the one reported.
    for (const OptionSpec* spec : seen) {
        if (std::find_if(std::begin(NotWithReplay), std::end(NotWithReplay), [&](const char* name) {
                // The string_view makes this compare characters; comparing two `const char*` would
                // compare addresses.
                return std::string_view(name) == spec->name;
            }) != std::end(NotWithReplay)) {
            return std::string("--replay plays the run its file names; it cannot be combined with ") +
                   spec->name;
        }
    }
    return {};
}

} // namespace

// Written by hand, not built from the table, so a new option needs an entry in both. The defaults
// and ranges quoted here, such as 1280x720 or 1 to 999, also have to follow Options and the
// readers.
std::string UsageText() {
    return "usage: knuckle-alley [options]\n"
           "  --headless            run without a window, at a fixed 1/60 s per frame\n"
           "  --frames N            stop after N frames (headless default: 300)\n"
           "  --seed S              seed of the game's random numbers (default 0)\n"
           "  --scene NAME          start in this scene instead of the first of the build list\n"
           "  --input FILE          replay scripted input (see README)\n"
           "  --dump-state FILE     write the state of every object as JSON at exit\n"
           "  --dump-every N        with --dump-state: one JSON line every N frames instead\n"
           "  --data-dir DIR        saved data and log folder (default: XDG data home)\n"
           "  --content DIR         content root (default: the project's content/)\n"
           "  --screenshot FILE     write a PNG of the last frame (or of --screenshot-at N)\n"
           "  --screenshot-at N     take the screenshot at frame N\n"
           "  --screenshot-every N  with --screenshot DIR: DIR/frame-00042.png every N frames\n"
           "  --size WxH            screen size in pixels, with or without a window (default 1280x720)\n"
           "  --autoplay            a bot plays the hero through the controls; headless without --frames\n"
           "                        the run ends two seconds after the fight is decided, after 30 s of\n"
           "                        game time without progress, or after 20 minutes;\n"
           "                        in a level the bot goes through its screens, revives and the next level\n"
           "  --no-skills           with --autoplay: the bot leaves the hero's skills unused\n"
           "  --bot-touch           with --autoplay: the bot plays the fight with a finger on the on-screen\n"
           "                        controls, where the saved touch layout puts them\n"
           "  --controls-prompts    show the controls prompts of a new save's first level in a --level or\n"
           "                        --autoplay run too (they are off there otherwise)\n"
           "  --report FILE         write a JSON report of the fight at exit\n"
           "  --enemy-level L       set every levelled enemy's skill level (0 to 1000), in every wave and "
           "level\n"
           "  --level N             start level N (1 to 999) in the Level scene, skipping its menu\n"
           "  --hero ID             with --level, or --scene SkillYard: the hero (0 Strand, 1 Bastion, 2 "
           "Rico, "
           "3 Mara, 4 Brick; default 0)\n"
           "  --difficulty D        with --level or --campaign: 0 Easy, 1 Normal, 2 Hard, 3 Insane (saved; "
           "default: the saved one)\n"
           "  --campaign N          the bot plays N levels (1 to 999) in a row from the Level scene's menu,\n"
           "                        shopping between them like a thrifty player (implies --autoplay)\n"
           "  --uncapped            a window runs without the 60 fps hold and vsync (for measuring)\n"
           "  --render-scale S      the 3D pass at the fixed scale S (0.5 to 1) of the screen's resolution\n"
           "  --frame-times FILE    write each frame's wall time in microseconds, one a line\n"
           "  --ads MODE            'simulated': the simulated ad network serves without a remote\n"
           "                        configuration (demonstrations, tests); 'off' (default): it does not\n"
           "  --now TIME            the local date and time for the whole run, such as 2027-03-05T08:30\n"
           "                        (default: the system clock)\n"
           "  --record FILE         write a replay of this run: its start, every input by frame, digests\n"
           "  --replay FILE         play a replay back and compare: \"replay matches\" (exit 0) or\n"
           "                        \"replay diverged at frame N\" (exit 1); a bad replay: exit 2\n"
           "  --keep-replay         keep this run's replay among the data folder's last ten, as a\n"
           "                        windowed game does (replays/fight-N.replay)\n"
           "  --help                show this text\n";
}

// Options is handed out only when everything has passed, so a caller never gets a half-filled one.
// No arguments at all give the defaults. --help does not cut the parse short: an unknown option
// beside it is still an error.
engine::Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    auto fail = [](std::string error) {
        return engine::Error::Of(engine::ErrorCode::BadInput, std::move(error));
    };
    // Rows in the order typed. It serves the repeat check, the replay check and the question
    // whether --hero was given.
    std::vector<const OptionSpec*> seen;
    // Given holds references, so a switch needs a real string to refer to that outlives the
    // reader's call.
    static const std::string NoValue;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionSpec* spec = FindOption(arg);
        if (spec == nullptr) {
            return fail("unknown option '" + arg + "'");
        }
        // A second value for the same option would silently win over the first: refused.
        if (std::find(seen.begin(), seen.end(), spec) != seen.end()) {
            return fail(std::string(spec->name) + " is given more than once");
        }
        seen.push_back(spec);
        // Guards the `args[++i]` below. With "--frames" as the only argument, i + 1 is 1 and so is
        // the size, so the error is returned before anything is read past the end.
        if (spec->takesValue && i + 1 >= args.size()) {
            return fail(arg + " needs a value");
        }
        // Moving i on here keeps the loop from taking the value for an option: in "--frames 300
        // --headless" index 1 is used up and the loop goes on at 2. The value is not inspected, so
        // "--scene --headless" names a scene "--headless".
        const Given given{arg, spec->takesValue ? args[++i] : NoValue};
        if (std::string error = spec->read(given, options); !error.empty()) {
            return fail(std::move(error));
        }
    }
    const bool heroGiven = std::find(seen.begin(), seen.end(), FindOption("--hero")) != seen.end();
    options.heroChosen = heroGiven;
    // Runs before the general rules so that --replay with --difficulty names the replay as the
    // conflict, instead of asking for a --level that a replay would refuse as well.
    if (!options.replayFile.empty()) {
        if (std::string error = CheckReplay(seen); !error.empty()) {
            return fail(std::move(error));
        }
    }
    if (std::string error = CheckCombinations(options, heroGiven); !error.empty()) {
        return fail(std::move(error));
    }
    // From here on autoplay covers campaigns too, so code that runs the game can test this one
    // flag.
    options.autoplay = options.autoplay || options.campaign.has_value();
    return options;
}

} // namespace app
