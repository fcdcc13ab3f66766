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
           "  --autoplay            a bot plays the hero through the controls; headless without --frames\n"
           "                        the run ends two seconds after the fight is decided (at most 5 minutes)\n"
           "  --report FILE         write a JSON report of the fight at exit\n"
           "  --enemy-level L       set every levelled enemy's skill level (0 to 1000) before the fight\n"
           "  --level N             start level N (1 to 999) in the Level scene, skipping its start panel\n"
           "  --hero ID             with --level: the hero (0 Strand, 1 Bastion, 2 Rico, 3 Mara, 4 Brick; "
           "default 0)\n"
           "  --difficulty D        with --level: 0 Easy, 1 Normal, 2 Hard, 3 Insane (saved; default: the "
           "saved one)\n"
           "  --help                show this text\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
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
                return std::nullopt;
            }
            options.frames = n;
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text)) {
                return std::nullopt;
            }
            if (!ParseNumber(text, options.seed)) {
                error = "--seed needs a non-negative whole number, not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            if (!value(options.scene)) {
                return std::nullopt;
            }
        } else if (arg == "--input") {
            if (!value(options.inputFile)) {
                return std::nullopt;
            }
        } else if (arg == "--dump-state") {
            if (!value(options.dumpStateFile)) {
                return std::nullopt;
            }
        } else if (arg == "--dump-every") {
            if (!count(options.dumpEvery, 1)) {
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) {
                return std::nullopt;
            }
        } else if (arg == "--content") {
            if (!value(options.contentDir)) {
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotFile)) {
                return std::nullopt;
            }
        } else if (arg == "--screenshot-at") {
            int n = 0;
            if (!count(n, 0)) {
                return std::nullopt;
            }
            options.screenshotAt = n;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--enemy-level") {
            int level = 0;
            if (!count(level, 0)) {
                return std::nullopt;
            }
            if (level > 1000) {
                error =
                    "--enemy-level needs a whole number from 0 to 1000, not '" + std::to_string(level) + "'";
                return std::nullopt;
            }
            options.enemyLevel = level;
        } else if (arg == "--level" || arg == "--hero" || arg == "--difficulty") {
            const int max = arg == "--level" ? LastLevel : arg == "--hero" ? HeroCount - 1 : 3;
            const int min = arg == "--level" ? 1 : 0;
            std::string text;
            if (!value(text)) {
                return std::nullopt;
            }
            long long n = 0;
            if (!ParseNumber(text, n) || n < min || n > max) {
                error = arg +
                        (arg == "--hero"         ? " needs a known hero id"
                         : arg == "--difficulty" ? " needs a difficulty"
                                                 : " needs a level") +
                        " from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" + text +
                        "'";
                return std::nullopt;
            }
            (arg == "--level"  ? options.level
             : arg == "--hero" ? heroSet
                               : options.difficulty) = static_cast<int>(n);
        } else if (arg == "--report") {
            if (!value(options.reportFile)) {
                return std::nullopt;
            }
        } else if (arg == "--screenshot-every") {
            if (!count(options.screenshotEvery, 1)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if ((heroSet || options.difficulty) && !options.level) {
        error = "--hero and --difficulty need --level N";
        return std::nullopt;
    }
    if (options.level && !options.scene.empty() && options.scene != "Level") {
        error = "--level plays the Level scene; it cannot be combined with --scene " + options.scene;
        return std::nullopt;
    }
    options.hero = heroSet.value_or(0);
    if (options.dumpEvery > 0 && options.dumpStateFile.empty()) {
        error = "--dump-every needs --dump-state FILE";
        return std::nullopt;
    }
    if (options.screenshotEvery > 0 && (options.screenshotFile.empty() || options.screenshotAt)) {
        error = "--screenshot-every needs --screenshot DIR and no --screenshot-at";
        return std::nullopt;
    }
    if (options.screenshotAt && options.screenshotFile.empty()) {
        error = "--screenshot-at needs --screenshot FILE";
        return std::nullopt;
    }
    return options;
}

} // namespace app
