#pragma once

#include "app/command_line.h"
#include "engine/core/error.h"
#include "engine/input/replay_file.h"
#include "engine/platform/local_clock.h"
#include "engine/prefs/pref_entry.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace app {

// A --record replay's full world digest comes every this many frames (a dump of every object is too
// slow for every frame); between them a digest of every object's transform and the time finds the
// frame. A kept replay's comes at its end only (KeptFullDigestEvery), so that a window's frames never
// wait for a dump. The replay's header names its cadence.
constexpr int FullDigestEvery = 60;
constexpr int KeptFullDigestEvery = 0;

// The digest of the world after a frame: its transforms and time, and every FullDigestEvery frames
// (and at the end) the whole state dump.
uint64_t WorldDigest(engine::World& world, uint64_t seed, int frame, bool full);

// The digest of every file under the content folder, names and bytes, in name order.
uint64_t ContentDigest(const std::string& contentDir);

// The run a replay asks for: the options its header names, checked as on the command line, against
// this build's version and content, and its cadence of full digests. A BadInput error says why it
// cannot be played.
engine::Result<Options> ReplayRunOptions(const engine::ReplayFile& replay, const std::string& contentDigest);

// One saved value a replay's run started from: `saved <store> <kind> <key> <value>` in its header,
// the key and a text value with their spaces, quotes, '#' and '%' written as %XX.
struct SavedValue {
    bool obscured = false;
    std::string key;
    engine::PrefValue value;
};

// The saved values of a replay's header; BadInput naming the first bad one.
engine::Result<std::vector<SavedValue>> ReplaySavedValues(const engine::ReplayFile& replay);
// The replay's run plays on these values alone, in memory: the data folder's save is never touched.
void PlayOnSavedValues(const std::vector<SavedValue>& values);

// The readings of the local clock a replay holds, in their order; BadInput naming the first that is no
// date and time.
engine::Result<std::vector<engine::LocalDateTime>> ReplayClockReadings(const engine::ReplayFile& replay);

// The local clock of a run that is recorded or replayed. A recording without --now reads the system
// clock and notes each reading for the replay; a replay shows the recorded readings in their order (the
// last one again once they run out); a run with --now, or the replay of one, sees that date and time
// throughout. Installed for as long as it lives.
class RunClock : public engine::LocalClock {
public:
    RunClock() = default;
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;
    ~RunClock() override;
    // Nothing is installed for a run that is neither recorded, replayed nor given --now.
    void Install(const Options& options, std::vector<engine::LocalDateTime> replayed, bool recording);
    engine::LocalDateTime Now() override;
    // What was read since the last call (a recording without --now; empty otherwise).
    std::vector<engine::LocalDateTime> TakeNoted() { return std::exchange(_noted, {}); }

private:
    bool _installed = false;
    engine::LocalClock* _system = nullptr;
    std::vector<engine::LocalDateTime> _readings;
    size_t _next = 0;
    engine::LocalDateTime _shown;
    std::vector<engine::LocalDateTime> _noted;
};

// Writes what a run's input sources made of every frame and the world's digests to the --record file.
class ReplayRecorder {
public:
    // The header is written at once; BadInput when the file cannot be written.
    static engine::Result<std::unique_ptr<ReplayRecorder>> Open(const Options& options,
                                                                const std::string& contentDigest,
                                                                RunClock& clock,
                                                                int fullDigestEvery = FullDigestEvery);
    // Puts the recorder around the sources the window or the bot feed, before the UI reads them.
    void Install(engine::World& world);
    void AfterFrame(engine::World& world, int frame, float delta);
    // The end line; false when the file could not be written.
    bool Finish(engine::World& world, int frameCount);

private:
    struct Sources;
    ReplayRecorder(const Options& options, RunClock& clock, int fullDigestEvery)
        : _options(options), _clock(clock), _fullDigestEvery(fullDigestEvery) {}
    const Options& _options;
    RunClock& _clock;
    int _fullDigestEvery;
    std::ofstream _out;
    std::optional<engine::ReplayWriter> _writer;
    std::vector<engine::InputWrite> _writes;
    // The screen size last written (the header's, then each change).
    std::pair<int, int> _screen{0, 0};
};

// Feeds a replay's writes back at the same place in the input order and compares the digests.
class ReplayPlayer {
public:
    ReplayPlayer(engine::ReplayFile replay, uint64_t seed);
    // `headless`: the screen takes the sizes the recorded window changed to (a window keeps its own).
    void Install(engine::World& world, bool headless);
    int FrameCount() const { return _replay.frameCount; }
    // The frame's recorded time step, or `delta` when it was the fixed one.
    float DeltaOf(int frame, float delta) const;
    void AfterFrame(engine::World& world, int frame);
    // Prints "replay matches" or "replay diverged at frame N"; the exit code, 0 or 1. A run cut
    // short of the recorded frames (a window closed) diverges at its last frame.
    int Finish(engine::World& world, int framesPlayed);

private:
    const engine::ReplayFrame* FrameAt(int frame) const;
    engine::ReplayFile _replay;
    uint64_t _seed;
    int _fullDigestEvery = FullDigestEvery;
    std::optional<int> _divergedAt;
};

} // namespace app
