/*
 * Reads synth voices, patches and step sequences from parsed JSON and refuses bad content before
 * anything is rendered. A reader starts from a struct's defaults, overwrites the fields that are
 * present, and at the first problem reports a path and message to the load context and returns
 * nothing. ReadSynthVoice serves both patches and sequence tracks. Once their fields are read,
 * patches and sequences are checked for total length, and sequences also have their notes expanded
 * once to find bad tokens.
 */
#include "engine/audio/private/synth_json.h"

#include "engine/resources/json_fields.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

// Checks that an object carries only the keys a reader understands.
bool OnlyKeys(const json& value, const std::string& path, const std::set<std::string>& allowed,
              AssetLoadContext& context) {
    if (!value.is_object()) {
        context.Fail(path, "expected an object");
        return false;
    }
    // A misspelt key has to fail here: the field readers would treat the real key as absent and
    // quietly keep its default. Only the first unknown key is reported.
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!allowed.contains(it.key())) {
            context.Fail(JsonPathAppend(path, it.key()), "unknown key '" + it.key() + "'");
            return false;
        }
    }
    return true;
}

// Reads an optional number. A missing key counts as success and leaves `out` as the caller set it,
// which is how struct defaults survive. On failure `out` is also untouched and the error has
// already been reported, so callers just return.
bool ReadNumber(const json& object, const std::string& path, const char* key, float low, float high,
                float& out, AssetLoadContext& context) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    const std::string at = JsonPathAppend(path, key);
    if (!it->is_number()) {
        context.Fail(at, "expected a number");
        return false;
    }
    // The range is tested on the double, so a number too large for a float, such as 1e300, is
    // refused before the cast.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < low || v > high) {
        std::ostringstream range;
        range << "expected a number from " << low << " to " << high;
        context.Fail(at, range.str());
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Works like ReadNumber, for an enum spelled as a string: a missing key keeps the default.
// Matching is exact, so "Sine" is refused where "sine" is accepted. A value that isn't a string
// falls through to the same error as an unknown name.
template <typename E>
bool ReadChoice(const json& object, const std::string& path, const char* key,
                const std::map<std::string, E>& names, E& out, AssetLoadContext& context) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    const std::string at = JsonPathAppend(path, key);
    if (it->is_string()) {
        if (auto found = names.find(it->get<std::string>()); found != names.end()) {
            out = found->second;
            return true;
        }
    }
    // The map is ordered by name, so the message lists the choices alphabetically, for example
    // "bandpass, highpass, lowpass, none".
    std::string expected;
    for (const auto& [name, value] : names) {
        expected += (expected.empty() ? "" : ", ") + name;
    }
    context.Fail(at, "expected one of " + expected);
    return false;
}

// The spellings content may use. A new Waveform can't be chosen from JSON until it has an entry
// here.
const std::map<std::string, Waveform> WaveNames = {{"sine", Waveform::Sine},
                                                   {"square", Waveform::Square},
                                                   {"saw", Waveform::Saw},
                                                   {"triangle", Waveform::Triangle},
                                                   {"noise", Waveform::Noise}};
const std::map<std::string, FilterMode> FilterNames = {{"none", FilterMode::None},
                                                       {"lowpass", FilterMode::LowPass},
                                                       {"highpass", FilterMode::HighPass},
                                                       {"bandpass", FilterMode::BandPass}};

// Upper limit for pitches and cutoffs alike. The lower limits differ by field: the two end values
// may be 0, because 0 means no glide.
constexpr float MaxFrequency = 20000.0f;

} // namespace

// Builds one voice; an empty object gives the default voice.
std::optional<SynthVoice> ReadSynthVoice(const json& value, const std::string& path,
                                         AssetLoadContext& context) {
    // Must name each field read below, otherwise OnlyKeys rejects the object before that field is
    // reached.
    static const std::set<std::string> keys = {
        "wave",      "start",       "duration",     "frequency", "frequencyEnd", "duty",   "attack",
        "decay",     "sustain",     "release",      "gain",      "filter",       "cutoff", "cutoffEnd",
        "resonance", "vibratoRate", "vibratoDepth", "drive",     "seed"};
    if (!OnlyKeys(value, path, keys, context)) {
        return std::nullopt;
    }
    SynthVoice v;
    // ReadNumber fills floats, so the seed passes through one and is cut back to an integer
    // afterwards: 7.9 becomes 7. The upper limit of 1e9 keeps that cast within uint32_t.
    float seed = static_cast<float>(v.seed);
    // The chain stops at the first failure, so one bad voice yields one error, and the order here
    // decides which.
    const bool ok = ReadChoice(value, path, "wave", WaveNames, v.wave, context) &&
                    ReadNumber(value, path, "start", 0, MaximumClipSeconds, v.start, context) &&
                    ReadNumber(value, path, "duration", 0, MaximumClipSeconds, v.duration, context) &&
                    ReadNumber(value, path, "frequency", 1, MaxFrequency, v.frequency, context) &&
                    ReadNumber(value, path, "frequencyEnd", 0, MaxFrequency, v.frequencyEnd, context) &&
                    ReadNumber(value, path, "duty", 0.01f, 0.99f, v.duty, context) &&
                    ReadNumber(value, path, "attack", 0, MaximumClipSeconds, v.attack, context) &&
                    ReadNumber(value, path, "decay", 0, MaximumClipSeconds, v.decay, context) &&
                    ReadNumber(value, path, "sustain", 0, 1, v.sustain, context) &&
                    ReadNumber(value, path, "release", 0, MaximumClipSeconds, v.release, context) &&
                    ReadNumber(value, path, "gain", 0, 16, v.gain, context) &&
                    ReadChoice(value, path, "filter", FilterNames, v.filter, context) &&
                    ReadNumber(value, path, "cutoff", 10, MaxFrequency, v.cutoff, context) &&
                    ReadNumber(value, path, "cutoffEnd", 0, MaxFrequency, v.cutoffEnd, context) &&
                    ReadNumber(value, path, "resonance", 0.1f, 30, v.resonance, context) &&
                    ReadNumber(value, path, "vibratoRate", 0, 100, v.vibratoRate, context) &&
                    ReadNumber(value, path, "vibratoDepth", 0, 24, v.vibratoDepth, context) &&
                    ReadNumber(value, path, "drive", 0, 10, v.drive, context) &&
                    ReadNumber(value, path, "seed", 0, 1e9f, seed, context);
    if (!ok) {
        return std::nullopt;
    }
    v.seed = static_cast<uint32_t>(seed);
    return v;
}

// Reads "peak" and "voices" from the document root, which is why the path passed for the peak is
// empty. Other root keys raise no error here, while unknown keys inside a voice do.
std::optional<SynthPatch> ReadSynthPatch(const json& document, AssetLoadContext& context) {
    SynthPatch patch;
    if (!ReadNumber(document, "", "peak", 0.01f, 1, patch.peak, context)) {
        return std::nullopt;
    }
    const auto voices = document.find("voices");
    if (voices == document.end() || !voices->is_array() || voices->empty()) {
        context.Fail("/voices", "expected a non-empty array of voices");
        return std::nullopt;
    }
    for (size_t i = 0; i < voices->size(); ++i) {
        auto voice = ReadSynthVoice((*voices)[i], JsonPathAppend("/voices", i), context);
        if (!voice) {
            return std::nullopt;
        }
        patch.voices.push_back(*voice);
    }
    // Start, duration and release are each limited on their own, yet three values near the limit
    // add up to almost three times it, so the patch as a whole is checked too.
    if (PatchLength(patch) > MaximumClipSeconds) {
        context.Fail("/voices", "the clip would last longer than a minute");
        return std::nullopt;
    }
    return patch;
}

// The order matters: the loop length may depend on the longest line, so all tracks are read before
// it is computed, and the notes can only be expanded once that length is known.
std::optional<StepSequence> ReadStepSequence(const json& value, const std::string& path,
                                             AssetLoadContext& context) {
    if (!OnlyKeys(value, path, {"bpm", "stepsPerBeat", "steps", "peak", "tracks"}, context)) {
        return std::nullopt;
    }
    StepSequence sequence;
    // Whole-number fields are read as floats and cut down, so 4.9 steps per beat becomes 4. The
    // minimum of 1 keeps the result from reaching zero.
    float stepsPerBeat = static_cast<float>(sequence.stepsPerBeat);
    float steps = 0;
    if (!ReadNumber(value, path, "bpm", 20, 400, sequence.bpm, context) ||
        !ReadNumber(value, path, "stepsPerBeat", 1, 16, stepsPerBeat, context) ||
        !ReadNumber(value, path, "steps", 0, 4096, steps, context) ||
        !ReadNumber(value, path, "peak", 0.01f, 1, sequence.peak, context)) {
        return std::nullopt;
    }
    sequence.stepsPerBeat = static_cast<int>(stepsPerBeat);
    sequence.steps = static_cast<int>(steps);
    const std::string tracksPath = JsonPathAppend(path, "tracks");
    const auto tracks = value.find("tracks");
    if (tracks == value.end() || !tracks->is_array() || tracks->empty()) {
        context.Fail(tracksPath, "expected a non-empty array of tracks");
        return std::nullopt;
    }
    for (size_t i = 0; i < tracks->size(); ++i) {
        const json& entry = (*tracks)[i];
        const std::string at = JsonPathAppend(tracksPath, i);
        if (!OnlyKeys(entry, at, {"instrument", "notes", "gain"}, context)) {
            return std::nullopt;
        }
        SequencerTrack track;
        if (!ReadNumber(entry, at, "gain", 0, 16, track.gain, context)) {
            return std::nullopt;
        }
        // A missing instrument is read as an empty object and so becomes the default voice, a 440
        // Hz sine. One that is present but not an object is an error.
        auto instrument = ReadSynthVoice(entry.value("instrument", json::object()),
                                         JsonPathAppend(at, "instrument"), context);
        if (!instrument) {
            return std::nullopt;
        }
        track.instrument = *instrument;
        const auto notes = entry.find("notes");
        if (notes == entry.end() || !notes->is_string()) {
            context.Fail(JsonPathAppend(at, "notes"), "expected the notes as a string");
            return std::nullopt;
        }
        track.notes = notes->get<std::string>();
        sequence.tracks.push_back(std::move(track));
    }
    const int totalSteps = SequenceSteps(sequence);
    // At 120 bpm and 4 steps per beat a step lasts 0.125 seconds, so 64 steps make an 8 second
    // loop.
    if (totalSteps <= 0 || static_cast<float>(totalSteps) * StepSeconds(sequence) > MaximumClipSeconds) {
        context.Fail(tracksPath, "the loop must last more than nothing and at most a minute");
        return std::nullopt;
    }
    for (size_t i = 0; i < sequence.tracks.size(); ++i) {
        // A trial run whose notes are thrown away. RenderSequence plays a bad line as silence, so
        // this is where a wrong token gets reported, with the path of its track.
        if (auto notes = ExpandTrack(sequence.tracks[i], totalSteps); !notes) {
            context.Fail(JsonPathAppend(JsonPathAppend(tracksPath, i), "notes"), notes.GetError().message);
            return std::nullopt;
        }
    }
    return sequence;
}

} // namespace engine
