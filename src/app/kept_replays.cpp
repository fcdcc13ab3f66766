/*
 * Names the replay file of a new run and, once the run is over, turns it into a kept replay and
 * clears out old ones. The folder listing is the only record of numbers: both functions read it
 * afresh and nothing is stored between them. KeepFinishedReplay expects a path of the form
 * KeptReplayPartFile gives, and takes the run's number from the file name.
 */
#include "app/kept_replays.h"

#include "engine/prefs/data_dir.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Prefix = "fight-";
constexpr std::string_view Extension = ".replay";
constexpr std::string_view PartExtension = ".part";

struct Numbered {
    int number = 0;
    bool part = false;
    fs::path path;
};

// The number of fight-<n>.replay or fight-<n>.replay.part, or null for any other name.
std::optional<Numbered> NumberOf(const fs::path& path) {
    const std::string file = path.filename().string();
    std::string_view name = file;
    Numbered numbered{0, false, path};
    if (name.size() > PartExtension.size() &&
        name.substr(name.size() - PartExtension.size()) == PartExtension) {
        numbered.part = true;
        name.remove_suffix(PartExtension.size());
    }
    // The name has to be longer than prefix and extension together, so that something is left for
    // the number: "fight-.replay" is exactly as long as both and is refused.
    if (name.size() <= Prefix.size() + Extension.size() || name.substr(0, Prefix.size()) != Prefix ||
        name.substr(name.size() - Extension.size()) != Extension) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(Prefix.size(), name.size() - Prefix.size() - Extension.size());
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), numbered.number);
    // The digits have to be used up and give 1 or more, so "12a", "0", "-3" and a number too large
    // for int are refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || numbered.number < 1) {
        return std::nullopt;
    }
    return numbered;
}

std::vector<Numbered> Listed(const fs::path& folder) {
    std::vector<Numbered> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (std::optional<Numbered> numbered = NumberOf(it->path())) {
            found.push_back(std::move(*numbered));
        }
    }
    return found;
}

} // namespace

std::string KeptReplayPartFile(const std::string& dataDir) {
    const fs::path folder = fs::path(dataDir) / "replays";
    if (!engine::MakeDirectories(folder.string())) {
        return {};
    }
    int highest = 0;
    for (const Numbered& numbered : Listed(folder)) {
        // Part files count too, so the number of a run still going or cut short is not given out
        // again while its file is there.
        highest = std::max(highest, numbered.number);
    }
    return (folder / (std::string(Prefix) + std::to_string(highest + 1) + std::string(Extension) +
                      std::string(PartExtension)))
        .string();
}

bool KeepFinishedReplay(const std::string& partFile, int keep) {
    const std::optional<Numbered> own = NumberOf(partFile);
    if (!own || !own->part) {
        return false;
    }
    fs::path kept = own->path;
    // Drops only the last extension: fight-12.replay.part becomes fight-12.replay.
    kept.replace_extension();
    std::error_code ec;
    fs::rename(own->path, kept, ec);
    if (ec) {
        return false;
    }
    std::vector<Numbered> replays = Listed(kept.parent_path());
    std::vector<Numbered> finished;
    std::copy_if(replays.begin(), replays.end(), std::back_inserter(finished),
                 [](const Numbered& n) { return !n.part; });
    std::sort(finished.begin(), finished.end(),
              [](const Numbered& a, const Numbered& b) { return a.number > b.number; });
    // With keep at 10 and finished replays 1 to 12, the sorted list runs down from 12, entry 9 is
    // number 3, and 1 and 2 go. The fallback 0 removes none, since numbers start at 1.
    const int oldestKept = keep > 0 && finished.size() > static_cast<size_t>(keep)
                               ? finished[static_cast<size_t>(keep) - 1].number
                               : 0;
    for (const Numbered& numbered : replays) {
        // A part file older than this run's belongs to a run that ended without finishing it.
        const bool stale = numbered.part ? numbered.number < own->number : numbered.number < oldestKept;
        if (stale) {
            fs::remove(numbered.path, ec);
        }
    }
    return true;
}

} // namespace app
