#include "app/command_line.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace app {
namespace {

template <typename T> bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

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
           "  --size WxH            window and screenshot size in pixels (default 1280x720)\n"
           "  --autoplay            a bot plays the hero through the controls; headless without --frames\n"
           "                        the run ends two seconds after the fight is decided (at most 5 "
           "minutes);\n"
           "                        in a level the bot goes through its screens, revives and the next level\n"
           "  --report FILE         write a JSON report of the fight at exit\n"
           "  --enemy-level L       set every levelled enemy's skill level (0 to 1000), in every wave and "
           "level\n"
           "  --level N             start level N (1 to 999) in the Level scene, skipping its start panel\n"
           "  --hero ID             with --level, or --scene SkillYard: the hero (0 Strand, 1 Bastion, 2 "
           "Rico, "
           "3 Mara, 4 Brick; default 0)\n"
           "  --difficulty D        with --level: 0 Easy, 1 Normal, 2 Hard, 3 Insane (saved; default: the "
           "saved one)\n"
           "  --uncapped            a window runs without the 60 fps hold and vsync (for measuring)\n"
           "  --frame-times FILE    write each frame's wall time in microseconds, one a line\n"
           "  --ads MODE            'simulated': the simulated ad network serves without a remote\n"
           "                        configuration (demonstrations, tests); 'off' (default): it does not\n"
           "  --help                show this text\n";
}

engine::Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
    Options options;
    // The helpers below say what is wrong here; a failed step then returns it.
    std::string error;
    auto fail = [&] { return engine::Error::Of(engine::ErrorCode::BadInput, error); };
    std::optional<int> heroSet;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto count = [&](auto& out, long long min) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            long long n = 0;
            using Target = std::remove_reference_t<decltype(out)>;
            const long long max = std::numeric_limits<Target>::max();
            if (!ParseNumber(text, n) || n < min || n > max) {
                error = arg + " needs a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not '" + text + "'";
                return false;
            }
            out = static_cast<Target>(n);
            return true;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            int n = 0;
            if (!count(n, 1)) {
                return fail();
            }
            options.frames = n;
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text)) {
                return fail();
            }
            if (!ParseNumber(text, options.seed)) {
                error = "--seed needs a non-negative whole number, not '" + text + "'";
                return fail();
            }
        } else if (arg == "--scene") {
            if (!value(options.scene)) {
                return fail();
            }
        } else if (arg == "--input") {
            if (!value(options.inputFile)) {
                return fail();
            }
        } else if (arg == "--dump-state") {
            if (!value(options.dumpStateFile)) {
                return fail();
            }
        } else if (arg == "--dump-every") {
            if (!count(options.dumpEvery, 1)) {
                return fail();
            }
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) {
                return fail();
            }
        } else if (arg == "--content") {
            if (!value(options.contentDir)) {
                return fail();
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotFile)) {
                return fail();
            }
        } else if (arg == "--screenshot-at") {
            int n = 0;
            if (!count(n, 0)) {
                return fail();
            }
            options.screenshotAt = n;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--enemy-level") {
            int level = 0;
            if (!count(level, 0)) {
                return fail();
            }
            if (level > 1000) {
                error =
                    "--enemy-level needs a whole number from 0 to 1000, not '" + std::to_string(level) + "'";
                return fail();
            }
            options.enemyLevel = level;
        } else if (arg == "--level" || arg == "--hero" || arg == "--difficulty") {
            const int max = arg == "--level" ? LastLevel : arg == "--hero" ? HeroCount - 1 : 3;
            const int min = arg == "--level" ? 1 : 0;
            std::string text;
            if (!value(text)) {
                return fail();
            }
            long long n = 0;
            if (!ParseNumber(text, n) || n < min || n > max) {
                error = arg +
                        (arg == "--hero"         ? " needs a known hero id"
                         : arg == "--difficulty" ? " needs a difficulty"
                                                 : " needs a level") +
                        " from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" + text +
                        "'";
                return fail();
            }
            (arg == "--level"  ? options.level
             : arg == "--hero" ? heroSet
                               : options.difficulty) = static_cast<int>(n);
        } else if (arg == "--report") {
            if (!value(options.reportFile)) {
                return fail();
            }
        } else if (arg == "--size") {
            std::string text;
            if (!value(text)) {
                return fail();
            }
            const size_t x = text.find('x');
            uint64_t width = 0, height = 0;
            if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) ||
                !ParseNumber(text.substr(x + 1), height) || width < 64 || height < 64 || width > 8192 ||
                height > 8192) {
                error = "--size needs WIDTHxHEIGHT, each from 64 to 8192, not '" + text + "'";
                return fail();
            }
            options.width = static_cast<int>(width);
            options.height = static_cast<int>(height);
        } else if (arg == "--uncapped") {
            options.uncapped = true;
        } else if (arg == "--frame-times") {
            if (!value(options.frameTimesFile)) {
                return fail();
            }
        } else if (arg == "--ads") {
            std::string mode;
            if (!value(mode)) {
                return fail();
            }
            if (mode != "simulated" && mode != "off") {
                error = "--ads needs 'simulated' or 'off', not '" + mode + "'";
                return fail();
            }
            options.simulatedAds = mode == "simulated";
        } else if (arg == "--screenshot-every") {
            if (!count(options.screenshotEvery, 1)) {
                return fail();
            }
        } else {
            error = "unknown option '" + arg + "'";
            return fail();
        }
    }
    if (options.difficulty && !options.level) {
        error = "--difficulty needs --level N";
        return fail();
    }
    if (heroSet && !options.level && options.scene.empty()) {
        error = "--hero needs --level N or --scene SkillYard";
        return fail();
    }
    if (options.level && !options.scene.empty() && options.scene != "Level") {
        error = "--level plays the Level scene; it cannot be combined with --scene " + options.scene;
        return fail();
    }
    options.hero = heroSet.value_or(0);
    options.heroChosen = heroSet.has_value();
    if (options.dumpEvery > 0 && options.dumpStateFile.empty()) {
        error = "--dump-every needs --dump-state FILE";
        return fail();
    }
    if (options.screenshotEvery > 0 && (options.screenshotFile.empty() || options.screenshotAt)) {
        error = "--screenshot-every needs --screenshot DIR and no --screenshot-at";
        return fail();
    }
    if (options.screenshotAt && options.screenshotFile.empty()) {
        error = "--screenshot-at needs --screenshot FILE";
        return fail();
    }
    return options;
}

} // namespace app
