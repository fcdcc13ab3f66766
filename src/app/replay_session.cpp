/*
 * Records a run to a replay and plays it back, checking by hashes that both go the same way.
 * Recording writes the run's options, content digest and saved preferences as header lines, then
 * for each frame its input, clock readings and a digest of the world. Playing checks the header,
 * rebuilds the options from it, restores the preferences, feeds the input back at the same place
 * in the source order and compares digests until the first difference. Both sides have to use the
 * same WorldDigest, frame numbers and full digest cadence, or equal runs would seem to differ.
 */
#include "app/replay_session.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/local_clock.h"
#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/state_dump.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <variant>

namespace app {
namespace {

// Frames that ran with exactly this step get no delta line, and DeltaOf gives it back for them, so
// another value here would change how existing replays play.
constexpr float FixedDelta = 1.0f / 60.0f;
constexpr const char* VersionKey = "version";
constexpr const char* ContentKey = "content";
constexpr const char* SavedKey = "saved";
constexpr const char* FullDigestKey = "full-digest-every";
// The header keys that are options of the run, written and read as "--<key> <value>".
constexpr const char* RunKeys[] = {
    "scene",       "level",    "hero",      "difficulty",       "campaign", "seed", "now",
    "enemy-level", "autoplay", "no-skills", "controls-prompts", "ads",      "size"};

// Hashes the bytes of the value as they lie in memory, on from the given hash. Padding bytes would
// count, so T has to be a plain type without padding; 0.0 and -0.0 hash differently although they
// compare equal.
template <typename T> uint64_t HashValue(uint64_t hash, const T& value) {
    return engine::Fnv1a(std::string_view(reinterpret_cast<const char*>(&value), sizeof value), hash);
}

// The first source of a frame: from here on the writes of the sources are logged.
class StartLogging : public engine::InputSource {
public:
    explicit StartLogging(std::vector<engine::InputWrite>& writes) : _writes(writes) {}
    void Poll(engine::InputState& state, int) override { state.SetWriteLog(&_writes); }

private:
    std::vector<engine::InputWrite>& _writes;
};

// Just before the UI: what the sources wrote, and the pointers handed to the UI directly (the bot's
// finger), are the frame's input.
class StopLogging : public engine::InputSource {
public:
    StopLogging(std::vector<engine::InputWrite>& writes, const engine::UiSystem* ui)
        : _writes(writes), _ui(ui) {}
    void Poll(engine::InputState& state, int) override {
        state.SetWriteLog(nullptr);
        if (_ui == nullptr) {
            return;
        }
        for (const engine::PointerEvent& event : _ui->Queued()) {
            // Queued pointers are not in the write log, so they are added as writes of kind
            // UiPointer, which PlayWrites puts back into the UI's queue.
            _writes.push_back(engine::InputWrite{engine::InputWrite::Kind::UiPointer, 0, {}, 0, event});
        }
    }

private:
    std::vector<engine::InputWrite>& _writes;
    const engine::UiSystem* _ui;
};

// Plays a replay's writes at the place the recording took them.
class PlayWrites : public engine::InputSource {
public:
    PlayWrites(const engine::ReplayFile& replay, engine::UiSystem* ui, bool followScreen)
        : _replay(replay), _ui(ui), _followScreen(followScreen) {}
    void Poll(engine::InputState& state, int frame) override {
        const std::vector<engine::ReplayFrame>& frames = _replay.frames;
        // _next only moves forward, so the frames have to be sorted and polled in rising order.
        // With frames 3 and 7 recorded, polling 5 steps past 3 and then leaves the state alone, as
        // 7 is still to come.
        while (_next < frames.size() && frames[_next].frame < frame) {
            ++_next;
        }
        if (_next == frames.size() || frames[_next].frame != frame) {
            return;
        }
        // Headless the screen takes the recorded window's new size; a window keeps its own.
        if (const auto& screen = frames[_next].screen; screen && _followScreen) {
            engine::Screen::SetSize(screen->first, screen->second);
        }
        for (const engine::InputWrite& write : frames[_next].writes) {
            if (write.kind == engine::InputWrite::Kind::UiPointer) {
                if (_ui != nullptr) {
                    _ui->QueuePointer(write.pointer);
                }
            } else {
                state.Apply(write);
            }
        }
    }

private:
    const engine::ReplayFile& _replay;
    engine::UiSystem* _ui;
    bool _followScreen;
    size_t _next = 0;
};

// The place in the input order just before the UI, which the platform installs last.
size_t BeforeUi(engine::World& world) {
    auto* input = world.GetSystem<engine::InputSystem>();
    const size_t count = input->SourceCount();
    // With a UI and four sources this is index 3, in front of the last one; without a UI it is 4,
    // the end. The check for zero keeps count - 1 from wrapping round.
    return world.GetSystem<engine::UiSystem>() != nullptr && count > 0 ? count - 1 : count;
}

// The options of the run as header lines: what the replay needs to start the same run. A run
// without --now gets the date and time it started at.
std::vector<std::pair<std::string, std::string>> RunHeader(const Options& options) {
    std::vector<std::pair<std::string, std::string>> header;
    auto add = [&](const char* key, std::string value) { header.emplace_back(key, std::move(value)); };
    auto addNumber = [&](const char* key, const std::optional<int>& value) {
        if (value) {
            add(key, std::to_string(*value));
        }
    };
    if (!options.scene.empty()) {
        add("scene", options.scene);
    }
    addNumber("level", options.level);
    addNumber("hero", options.heroChosen ? std::optional<int>(options.hero) : std::nullopt);
    addNumber("difficulty", options.difficulty);
    addNumber("campaign", options.campaign);
    add("seed", std::to_string(options.seed));
    if (options.now) {
        add("now", options.now->ToString());
    }
    addNumber("enemy-level", options.enemyLevel);
    // Switches are written with an empty value, which ReplayRunOptions turns back into a bare
    // --autoplay. A campaign run leaves autoplay out even when it is on.
    const std::pair<bool, const char*> switches[] = {{options.autoplay && !options.campaign, "autoplay"},
                                                     {options.noSkills, "no-skills"},
                                                     {options.controlsPrompts, "controls-prompts"}};
    for (const auto& [on, key] : switches) {
        if (on) {
            add(key, {});
        }
    }
    if (options.simulatedAds) {
        add("ads", "simulated");
    }
    // The screen the run lays out on: a window's own size (which its player or desktop may have made
    // other than asked), else --size.
    const bool window = engine::Screen::Width() > 0 && engine::Screen::Height() > 0;
    add("size", std::to_string(window ? engine::Screen::Width() : options.width) + "x" +
                    std::to_string(window ? engine::Screen::Height() : options.height));
    return header;
}

// Writes a text as one word, since ReadSaved splits a saved line at white space: "best time"
// becomes best%20time. The percent sign is escaped too, as %25, so that Unescaped can tell it from
// the start of a code.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '%' || c == '"' || c == '#') {
            std::array<char, 4> hex{};
            std::snprintf(hex.data(), hex.size(), "%%%02X", u);
            out += hex.data();
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both hex digits have to be there: "%4" at the end and "%4g" are refused.
        if (i + 2 >= text.size() ||
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::string ValueText(const engine::PrefValue& value) {
    if (const int* n = std::get_if<int>(&value)) {
        return std::to_string(*n);
    }
    if (const float* f = std::get_if<float>(&value)) {
        std::array<char, 32> text{};
        // Without a precision to_chars gives the shortest text that reads back as the same float,
        // so a saved value survives the round trip exactly.
        const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), *f);
        return ec == std::errc() ? std::string(text.data(), end) : "0";
    }
    return Escaped(std::get<std::string>(value));
}

// `<store> <kind> <key> <value>` of a saved line.
std::optional<SavedValue> ReadSaved(const std::string& line) {
    std::istringstream in(line);
    std::string store, kind, key, value, rest;
    // Only the first three words are demanded here, since a saved empty string leaves nothing
    // after the key; the number kinds check for an empty value themselves.
    if (!(in >> store >> kind >> key) || (store != "plain" && store != "obscured")) {
        return std::nullopt;
    }
    in >> value;
    if (in >> rest) {
        return std::nullopt;
    }
    std::optional<std::string> name = Unescaped(key);
    SavedValue saved{store == "obscured", name.value_or(""), 0};
    if (!name || name->empty()) {
        return std::nullopt;
    }
    const char* end = value.data() + value.size();
    if (kind == "int") {
        int n = 0;
        if (value.empty() || std::from_chars(value.data(), end, n).ptr != end) {
            return std::nullopt;
        }
        saved.value = n;
    } else if (kind == "float") {
        float f = 0;
        if (value.empty() || std::from_chars(value.data(), end, f).ptr != end || !std::isfinite(f)) {
            return std::nullopt;
        }
        saved.value = f;
    } else if (std::optional<std::string> text = Unescaped(value);
               kind == "string" && !saved.obscured && text) {
        saved.value = *text;
    } else {
        return std::nullopt;
    }
    return saved;
}

// Frames count from 0, so with every at 60 the full digests fall on frames 59, 119 and so on; 0
// turns them off.
bool FullDigestAt(int frame, int every) {
    return every > 0 && (frame + 1) % every == 0;
}

// The header's cadence of full digests (a replay without the line has the --record one), or null
// when it is no count of frames.
std::optional<int> FullDigestCadence(const engine::ReplayFile& replay) {
    const std::string* text = replay.Header(FullDigestKey);
    if (text == nullptr) {
        return FullDigestEvery;
    }
    int every = 0;
    const char* end = text->data() + text->size();
    if (text->empty() || std::from_chars(text->data(), end, every).ptr != end || every < 0) {
        return std::nullopt;
    }
    return every;
}

} // namespace

// Each part is hashed on from the one before, so order matters: the same objects listed in another
// order give another digest, and so does the smallest change in a position. The seed enters only
// through the state dump, so it plays no part unless full is set.
uint64_t WorldDigest(engine::World& world, uint64_t seed, int frame, bool full) {
    uint64_t hash = HashValue(engine::Fnv1a({}), frame);
    hash = HashValue(hash, world.GetTime().time);
    // What the frame read: a changed input shows in the frame it came, before anything moves.
    if (const auto* input = world.GetSystem<engine::InputSystem>()) {
        const engine::InputState& state = input->State();
        for (int code = 1; code < engine::KeyCode::MaxCode; ++code) {
            hash = HashValue(hash, state.GetKey(code));
        }
        hash = HashValue(hash, state.GetAxis(engine::Axis::LeftRight));
        hash = HashValue(hash, state.GetAxis(engine::Axis::UpDown));
    }
    for (const engine::GameObject* object : world.AllObjects()) {
        hash = engine::Fnv1a(object->Name(), hash);
        hash = HashValue(hash, object->ActiveSelf());
        hash = HashValue(hash, object->transform().LocalPosition());
        hash = HashValue(hash, object->transform().LocalRotation());
    }
    if (full) {
        hash =
            engine::Fnv1a(engine::DumpWorldState(world, seed, engine::SceneManager::ActiveSceneName()), hash);
    }
    return hash;
}

// Hashes each file's relative path and bytes, so the digest does not depend on where the folder
// lies. An error ends the walk early; a folder that cannot be opened gives the hash of no files.
uint64_t ContentDigest(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), contentDir, ec));
        }
    }
    // Directory iteration has no set order, so without sorting the same content could give
    // different digests.
    std::sort(files.begin(), files.end());
    uint64_t hash = engine::Fnv1a({});
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        // The extra byte is the closing zero of the string. It parts name from content, so a file
        // "a" holding "bc" does not hash like "ab" holding "c".
        hash = engine::Fnv1a(std::string_view(name.c_str(), name.size() + 1), hash);
        std::ifstream in(fs::path(contentDir) / file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        hash = engine::Fnv1a(bytes.str(), hash);
    }
    return hash;
}

// Turns the header back into command line arguments, so ParseCommandLine checks the values as it
// does for an ordinary start. Version and content have to match exactly first, since the digests
// depend on both.
engine::Result<Options> ReplayRunOptions(const engine::ReplayFile& replay, const std::string& contentDigest) {
    auto refuse = [](std::string why) {
        return engine::Error::Of(engine::ErrorCode::BadInput, std::move(why));
    };
    const std::string* version = replay.Header(VersionKey);
    const std::string* content = replay.Header(ContentKey);
    if (version == nullptr || content == nullptr) {
        return refuse("the replay names no game version or content digest");
    }
    if (*version != KA_APP_VERSION) {
        return refuse("the replay was recorded by version " + *version + " of the game, this is version " +
                      KA_APP_VERSION);
    }
    if (*content != contentDigest) {
        return refuse("the replay was recorded with other content (digest " + *content +
                      ", this content is " + contentDigest + ")");
    }
    // Checked here because the ReplayPlayer constructor cannot refuse a replay and falls back to
    // the default cadence.
    if (!FullDigestCadence(replay)) {
        return refuse(std::string("the replay's ") + FullDigestKey + " is not a number of frames");
    }
    std::vector<std::string> args;
    for (const auto& [key, value] : replay.header) {
        if (key == VersionKey || key == ContentKey || key == SavedKey || key == FullDigestKey) {
            continue;
        }
        // Keys outside the list are refused rather than passed on, so a replay can set only these
        // options of a run.
        if (std::find(std::begin(RunKeys), std::end(RunKeys), key) == std::end(RunKeys)) {
            return refuse("the replay's header has an unknown line '" + key + "'");
        }
        args.push_back("--" + key);
        if (!value.empty()) {
            args.push_back(value);
        }
    }
    engine::Result<Options> options = ParseCommandLine(args);
    if (!options) {
        return refuse("the replay's run cannot be started: " + options.GetError().message);
    }
    return options;
}

// Puts the readings of all frames in one row and drops the frame numbers, as RunClock hands them
// out in the order it is asked. One that does not parse fails the whole replay.
engine::Result<std::vector<engine::LocalDateTime>> ReplayClockReadings(const engine::ReplayFile& replay) {
    std::vector<engine::LocalDateTime> readings;
    for (const engine::ReplayFrame& frame : replay.frames) {
        for (const std::string& text : frame.clockReadings) {
            engine::Result<engine::LocalDateTime> reading = engine::LocalDateTime::Parse(text);
            if (!reading) {
                return engine::Error::Of(engine::ErrorCode::BadInput, "the replay's clock reading at frame " +
                                                                          std::to_string(frame.frame) +
                                                                          " is no date and time: '" + text +
                                                                          "'");
            }
            readings.push_back(*reading);
        }
    }
    return readings;
}

// LocalClock was given a pointer to this object, so it is withdrawn before the object goes; a
// clock that was not installed leaves the current one alone.
RunClock::~RunClock() {
    if (_installed) {
        engine::LocalClock::SetCurrent(nullptr);
    }
}

void RunClock::Install(const Options& options, std::vector<engine::LocalDateTime> replayed, bool recording) {
    // Recorded readings come first, then a fixed time, then the system clock with its answers
    // noted for the recorder. Without any of these nothing is installed and the current clock
    // stays.
    if (!replayed.empty()) {
        _shown = options.now.value_or(replayed.front());
        _readings = std::move(replayed);
    } else if (options.now) {
        _shown = *options.now;
    } else if (recording) {
        // Has to be fetched before SetCurrent(this), or the clock would end up asking itself
        // without end.
        _system = &engine::LocalClock::Current();
    } else {
        return;
    }
    engine::LocalClock::SetCurrent(this);
    _installed = true;
}

engine::LocalDateTime RunClock::Now() {
    // After the last recorded reading the clock stands still at it, as _system is not set in a
    // replay. A run with a fixed time enters neither branch and gets that time at each call.
    if (_next < _readings.size()) {
        _shown = _readings[_next++];
    } else if (_system != nullptr) {
        _shown = _system->Now();
        _noted.push_back(_shown);
    }
    return _shown;
}

// Opens the file afresh, replacing what it held, and writes the whole header. Saved values and
// screen size are taken as they are at this moment, so this has to run before the game changes
// either.
engine::Result<std::unique_ptr<ReplayRecorder>> ReplayRecorder::Open(const Options& options,
                                                                     const std::string& contentDigest,
                                                                     RunClock& clock, int fullDigestEvery) {
    std::unique_ptr<ReplayRecorder> recorder(new ReplayRecorder(options, clock, fullDigestEvery));
    recorder->_out.open(options.recordFile, std::ios::trunc | std::ios::binary);
    if (!recorder->_out) {
        return engine::Error::Of(engine::ErrorCode::BadInput,
                                 "cannot write the replay " + options.recordFile);
    }
    engine::ReplayWriter& writer = recorder->_writer.emplace(recorder->_out);
    recorder->_out << engine::ReplayFile::FirstLine << '\n';
    writer.Header(VersionKey, KA_APP_VERSION);
    writer.Header(ContentKey, contentDigest);
    writer.Header(FullDigestKey, std::to_string(fullDigestEvery));
    for (const auto& [key, value] : RunHeader(options)) {
        writer.Header(key, value);
    }
    recorder->_screen = {engine::Screen::Width(), engine::Screen::Height()};
    for (const engine::PrefEntry& entry : engine::PlayerPrefs::List()) {
        writer.Header(SavedKey, "plain " + std::string(engine::PrefKindName(entry.value)) + " " +
                                    Escaped(entry.key) + " " + ValueText(entry.value));
    }
    for (const engine::PrefEntry& entry : engine::ObscuredPrefs::List()) {
        writer.Header(SavedKey, "obscured " + std::string(engine::PrefKindName(entry.value)) + " " +
                                    Escaped(entry.key) + " " + ValueText(entry.value));
    }
    return recorder;
}

engine::Result<std::vector<SavedValue>> ReplaySavedValues(const engine::ReplayFile& replay) {
    std::vector<SavedValue> values;
    for (const auto& [key, line] : replay.header) {
        if (key != SavedKey) {
            continue;
        }
        std::optional<SavedValue> value = ReadSaved(line);
        if (!value) {
            return engine::Error::Of(engine::ErrorCode::BadInput,
                                     "the replay's saved value '" + line +
                                         "' is not '<plain|obscured> <int|float|string> <key> <value>'");
        }
        values.push_back(std::move(*value));
    }
    return values;
}

// Has to run before the game reads its preferences, or the run starts from other values than the
// recorded one.
void PlayOnSavedValues(const std::vector<SavedValue>& values) {
    engine::Preferences::Close();
    for (const SavedValue& saved : values) {
        // The type held in the variant picks the setter and saved.obscured picks the store.
        // Strings go straight to PlayerPrefs, as ReadSaved lets no obscured ones through.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) {
                    saved.obscured ? engine::ObscuredPrefs::SetInt(saved.key, value)
                                   : engine::PlayerPrefs::SetInt(saved.key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    saved.obscured ? engine::ObscuredPrefs::SetFloat(saved.key, value)
                                   : engine::PlayerPrefs::SetFloat(saved.key, value);
                } else {
                    engine::PlayerPrefs::SetString(saved.key, value);
                }
            },
            saved.value);
    }
}

// Puts the two loggers round the sources already there: A, B, UI becomes start, A, B, stop, UI.
// The sources therefore have to be in place first. Both loggers hold a reference to _writes, so
// the recorder has to outlive their use.
void ReplayRecorder::Install(engine::World& world) {
    auto* input = world.GetSystem<engine::InputSystem>();
    input->InsertSource(BeforeUi(world),
                        std::make_unique<StopLogging>(_writes, world.GetSystem<engine::UiSystem>()));
    input->InsertSource(0, std::make_unique<StartLogging>(_writes));
}

void ReplayRecorder::AfterFrame(engine::World& world, int frame, float delta) {
    for (const engine::InputWrite& write : _writes) {
        _writer->Write(frame, write);
    }
    _writes.clear();
    for (const engine::LocalDateTime& reading : _clock.TakeNoted()) {
        _writer->ClockReading(frame, reading.ToString());
    }
    // The comparison is exact, since DeltaOf gives FixedDelta for a frame without this line and
    // even a tiny difference would shift the game time.
    if (delta != FixedDelta) {
        _writer->Delta(frame, delta);
    }
    if (const std::pair screen{engine::Screen::Width(), engine::Screen::Height()}; screen != _screen) {
        _screen = screen;
        _writer->ScreenSize(frame, screen.first, screen.second);
    }
    _writer->Digest(frame, WorldDigest(world, _options.seed, frame, FullDigestAt(frame, _fullDigestEvery)));
}

bool ReplayRecorder::Finish(engine::World& world, int frameCount) {
    // The closing digest is full whatever the cadence, and is hashed with the frame count in place
    // of a frame number, as ReplayPlayer::Finish does.
    _writer->End(frameCount, WorldDigest(world, _options.seed, frameCount, true));
    return _out.good();
}

// The cadence is read from the member _replay and not from the parameter, whose content has been
// moved, so _replay has to be declared before _fullDigestEvery.
ReplayPlayer::ReplayPlayer(engine::ReplayFile replay, uint64_t seed)
    : _replay(std::move(replay)), _seed(seed),
      _fullDigestEvery(FullDigestCadence(_replay).value_or(FullDigestEvery)) {}

void ReplayPlayer::Install(engine::World& world, bool headless) {
    auto* input = world.GetSystem<engine::InputSystem>();
    // The source refers to _replay inside this player, so the player has to outlive its use. Only
    // a headless run follows the recorded screen sizes.
    input->InsertSource(BeforeUi(world),
                        std::make_unique<PlayWrites>(_replay, world.GetSystem<engine::UiSystem>(), headless));
}

const engine::ReplayFrame* ReplayPlayer::FrameAt(int frame) const {
    // A binary search, so the frames have to be sorted by number. It may stop at a later frame:
    // asked for 5 with 3 and 7 recorded it finds 7, and the test for equality turns that into
    // null.
    const auto it = std::lower_bound(_replay.frames.begin(), _replay.frames.end(), frame,
                                     [](const engine::ReplayFrame& f, int n) { return f.frame < n; });
    return it != _replay.frames.end() && it->frame == frame ? &*it : nullptr;
}

float ReplayPlayer::DeltaOf(int frame, float delta) const {
    const engine::ReplayFrame* recorded = FrameAt(frame);
    (void)delta; // a window's own time step is not the recorded run's
    return recorded != nullptr && recorded->delta ? *recorded->delta : FixedDelta;
}

void ReplayPlayer::AfterFrame(engine::World& world, int frame) {
    const engine::ReplayFrame* recorded = FrameAt(frame);
    // Only the first difference is kept, since later frames build on the differing state. Once it
    // is found no more digests are computed, and frames without a recorded digest are passed over.
    if (_divergedAt || recorded == nullptr || !recorded->digest) {
        return;
    }
    if (WorldDigest(world, _seed, frame, FullDigestAt(frame, _fullDigestEvery)) != *recorded->digest) {
        _divergedAt = frame;
    }
}

int ReplayPlayer::Finish(engine::World& world, int framesPlayed) {
    // Catches a run that was cut short or ran on, and differences that the shorter digests of
    // single frames do not cover. The counts are compared first, so the world is hashed only when
    // they agree.
    if (!_divergedAt && (framesPlayed != _replay.frameCount ||
                         WorldDigest(world, _seed, framesPlayed, true) != _replay.finalDigest)) {
        // The last frame played stands for the place, or 0 when none was played.
        _divergedAt = std::max(0, framesPlayed - 1);
    }
    if (_divergedAt) {
        engine::Log::Line("replay diverged at frame " + std::to_string(*_divergedAt));
        return 1;
    }
    engine::Log::Line("replay matches");
    return 0;
}

} // namespace app
