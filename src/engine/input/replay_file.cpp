/*
 * Reads and writes the line-based text form of a recorded run. Loading passes the file's text to
 * the parser, which cleans each line and hands it to a reader that splits it into words and files
 * them under the header, a frame or the end line. Inside the reader an error is a plain string,
 * empty on success, and the parser adds the line number. The writer prints the same grammar
 * straight to its stream and checks nothing, so its caller must write the header first, keep frame
 * numbers from going down, and finish with the end line.
 */
#include "engine/input/replay_file.h"

#include "engine/input/key_codes.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Indexed by the numeric value of PointerPhase for both reading and writing, so the order here
// must match the enum.
constexpr std::array<const char*, 4> PhaseNames = {"down", "move", "up", "cancel"};
// Longer than any real run (a campaign of 999 levels at 20 minutes each fits many times).
constexpr int MaxFrames = 1 << 30;
// Bound on the absolute value of each pointer coordinate, in pixels.
constexpr float MaxPosition = 1e6f;
// Wider than any screen a window opens on.
constexpr int MaxScreenSide = 16384;

// to_chars without a precision gives the shortest text that reads back as the same float, so a
// recorded value survives the trip through the file exactly. It also ignores the locale, which
// keeps the decimal point a point.
std::string FloatText(float value) {
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? std::string(text.data(), end) : "0";
}

// Splits a line into words; a word in double quotes keeps its spaces (axis names).
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // Only a quote at the start of a word opens a quoted word; the quotes themselves are
        // dropped, and "" yields an empty word. Without a closing quote the whole line is refused.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
            ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// Succeeds only if the whole text is one number: "12x" stops before the end and fails, as do an
// empty text and a value too large for T. On failure `out` may already have been changed, so
// callers must not use it then.
template <typename T> bool ReadNumber(const std::string& text, T& out, int base = 10) {
    const char* end = text.data() + text.size();
    std::from_chars_result result{};
    // The floating-point from_chars takes a format instead of a base, so the two calls can't share
    // one form.
    if constexpr (std::is_floating_point_v<T>) {
        (void)base;
        result = std::from_chars(text.data(), end, out);
        // from_chars accepts "inf" and "nan". Refusing them here matters for the range checks that
        // follow, since a NaN would pass a test such as fabs(x) > limit.
        if (result.ec == std::errc() && !std::isfinite(out)) {
            return false;
        }
    } else {
        result = std::from_chars(text.data(), end, out, base);
    }
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The exact length matches what DigestText prints, so a digest that lost digits is refused instead
// of being read as a smaller number.
bool ReadDigest(const std::string& text, uint64_t& out) {
    return text.size() == 16 && ReadNumber(text, out, 16);
}

bool ReadPhase(const std::string& text, PointerPhase& out) {
    for (size_t i = 0; i < PhaseNames.size(); ++i) {
        if (text == PhaseNames[i]) {
            out = static_cast<PointerPhase>(i);
            return true;
        }
    }
    return false;
}

bool ReadPointer(const std::vector<std::string>& words, PointerEvent& event) {
    float x = 0, y = 0;
    // The six words are the frame, the event name, the id, the phase, x and y. The size test must
    // come first, because the reads after it index up to words[5].
    if (words.size() != 6 || !ReadNumber(words[2], event.pointerId) || !ReadPhase(words[3], event.phase) ||
        !ReadNumber(words[4], x) || !ReadNumber(words[5], y) || std::fabs(x) > MaxPosition ||
        std::fabs(y) > MaxPosition) {
        return false;
    }
    event.position = Vec2(x, y);
    return true;
}

// One `@<frame> ...` line into `frame`: the error text, or empty.
std::string ReadEvent(const std::vector<std::string>& words, ReplayFrame& frame) {
    const std::string& what = words.size() > 1 ? words[1] : std::string();
    InputWrite write;
    // Each branch tests the word count along with the name, so a known event with too few or too
    // many words usually ends in the general "expected ..." error. Branches that describe an input
    // build `write`, which is added at the bottom; those that describe the frame itself fill its
    // fields and return early.
    if ((what == "down" || what == "up") && words.size() == 3) {
        write.kind = what == "down" ? InputWrite::Kind::Down : InputWrite::Kind::Up;
        if (!ReadNumber(words[2], write.key) || write.key <= 0 || write.key >= KeyCode::MaxCode) {
            return "no key code '" + words[2] + "'";
        }
    } else if (what == "axis" && words.size() == 4) {
        write.kind = InputWrite::Kind::Axis;
        write.axis = words[2];
        if (!ReadNumber(words[3], write.value) || std::fabs(write.value) > 1) {
            return "an axis value must be from -1 to 1, not '" + words[3] + "'";
        }
    } else if (what == "pointer" || what == "finger") {
        write.kind = what == "pointer" ? InputWrite::Kind::Pointer : InputWrite::Kind::UiPointer;
        if (!ReadPointer(words, write.pointer)) {
            return what + " needs an id, a phase (down, move, up, cancel) and a position";
        }
    } else if (what == "cancel-pointers" && words.size() == 2) {
        write.kind = InputWrite::Kind::CancelPointers;
    } else if ((what == "background" || what == "foreground") && words.size() == 2) {
        write.kind = InputWrite::Kind::ApplicationPause;
        // The pause state travels in `key`: 1 for background, 0 for foreground.
        // ReplayWriter::Write reads it back the same way.
        write.key = what == "background" ? 1 : 0;
    } else if (what == "capture" && words.size() == 4 && (words[2] == "key" || words[2] == "button")) {
        write.kind = InputWrite::Kind::Capture;
        const bool button = words[2] == "button";
        // `value` tells the two kinds of capture apart, 1 for a pad button and 0 for a key. Button
        // numbers start at 0, but key codes start at 1 because 0 is KeyCode::None.
        write.value = button ? 1.0f : 0.0f;
        const int limit = button ? PadButtonCount : KeyCode::MaxCode;
        if (!ReadNumber(words[3], write.key) || write.key < (button ? 0 : 1) || write.key >= limit) {
            return "no " + words[2] + " '" + words[3] + "' to capture";
        }
    } else if (what == "dt" && words.size() == 3) {
        float delta = 0;
        if (!ReadNumber(words[2], delta) || delta < 0 || delta > 1) {
            return "a time step must be from 0 to 1 s, not '" + words[2] + "'";
        }
        // A frame holds one time step, so a second dt line for the same frame replaces the first.
        // Screen and digest lines behave alike, while clock readings accumulate.
        frame.delta = delta;
        return {};
    } else if (what == "clock" && words.size() == 3) {
        frame.clockReadings.push_back(words[2]);
        return {};
    } else if (what == "screen" && words.size() == 4) {
        int width = 0, height = 0;
        if (!ReadNumber(words[2], width) || !ReadNumber(words[3], height) || width < 1 || height < 1 ||
            width > MaxScreenSide || height > MaxScreenSide) {
            return "a screen is a width and a height from 1 to " + std::to_string(MaxScreenSide) + " pixels";
        }
        frame.screen = std::pair{width, height};
        return {};
    } else if (what == "digest" && words.size() == 3) {
        uint64_t digest = 0;
        if (!ReadDigest(words[2], digest)) {
            return "a digest is 16 hexadecimal digits, not '" + words[2] + "'";
        }
        frame.digest = digest;
        return {};
    } else {
        return "expected down, up, axis, pointer, finger, cancel-pointers, background, foreground, capture, "
               "dt, clock, screen or digest after the frame";
    }
    frame.writes.push_back(std::move(write));
    return {};
}

// Carries the state of one parse from line to line. A line that fails may leave `file` partly
// filled, so the reader must be dropped after the first error, as Parse does.
struct Reader {
    ReplayFile file;
    bool ended = false;

    std::string ReadLine(std::string_view line) {
        std::vector<std::string> words;
        if (!SplitWords(line, words)) {
            return "a quote is not closed";
        }
        // Tested before `ended`, so blank and comment-only lines are still allowed after the end
        // line.
        if (words.empty()) {
            return {};
        }
        if (ended) {
            return "nothing may follow the end line";
        }
        if (words[0] == "end") {
            return ReadEnd(words);
        }
        if (words[0][0] == '@') {
            return ReadFrameLine(words);
        }
        // The first frame line closes the header; from then on a line must start with @ or be the
        // end line.
        if (!file.frames.empty()) {
            return "header line '" + words[0] + "' after the first frame";
        }
        // The value is rebuilt from the words with single spaces between them. A key with nothing
        // after it gets an empty value.
        std::string value;
        for (size_t i = 1; i < words.size(); ++i) {
            value += (i > 1 ? " " : "") + words[i];
        }
        file.header.emplace_back(words[0], std::move(value));
        return {};
    }

    std::string ReadFrameLine(const std::vector<std::string>& words) {
        int frame = 0;
        if (!ReadNumber(words[0].substr(1), frame) || frame < 0 || frame >= MaxFrames) {
            return "a frame is @ and a whole number, not '" + words[0] + "'";
        }
        if (!file.frames.empty() && frame < file.frames.back().frame) {
            return "frame " + std::to_string(frame) + " comes after frame " +
                   std::to_string(file.frames.back().frame);
        }
        // Consecutive lines with the same number share one ReplayFrame. With @30, @30, @31 the
        // second line joins the first entry and the third opens a new one, which keeps `frames`
        // strictly ascending.
        if (file.frames.empty() || file.frames.back().frame != frame) {
            file.frames.push_back(ReplayFrame{frame, {}, {}, {}, {}});
        }
        return ReadEvent(words, file.frames.back());
    }

    std::string ReadEnd(const std::vector<std::string>& words) {
        if (words.size() != 3 || !ReadNumber(words[1], file.frameCount) || file.frameCount < 0 ||
            file.frameCount > MaxFrames || !ReadDigest(words[2], file.finalDigest)) {
            return "the end line is 'end <frames> <digest>'";
        }
        // Frames count from 0, so a run of 300 frames ends with frame 299, and an entry for frame
        // 300 is refused.
        if (!file.frames.empty() && file.frames.back().frame >= file.frameCount) {
            return "frame " + std::to_string(file.frames.back().frame) + " is past the end at frame " +
                   std::to_string(file.frameCount);
        }
        ended = true;
        return {};
    }
};

Error LineError(int line, const std::string& what) {
    return Error::Of(ErrorCode::BadInput, "line " + std::to_string(line) + ": " + what);
}

} // namespace

const std::string* ReplayFile::Header(const std::string& key) const {
    for (const auto& [k, value] : header) {
        if (k == key) {
            return &value;
        }
    }
    return nullptr;
}

Result<ReplayFile> ReplayFile::Parse(const std::string& text) {
    if (text.empty()) {
        return Error::Of(ErrorCode::BadInput, "the replay is empty");
    }
    // Every line the recorder writes ends in a newline: without one the last line is a piece of one.
    if (text.back() != '\n') {
        return Error::Of(ErrorCode::BadInput, "the replay is cut short: its last line is incomplete");
    }
    Reader reader;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Comments go first, then the carriage return that getline leaves on lines ending in \r\n.
        // Without the second step the first line would not equal FirstLine in such a file.
        if (const size_t hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (number == 1) {
            if (line != FirstLine) {
                return LineError(1, std::string("not a replay of this game (expected '") + FirstLine + "')");
            }
            continue;
        }
        if (std::string error = reader.ReadLine(line); !error.empty()) {
            return LineError(number, error);
        }
    }
    // A file cut exactly between two lines still ends in a newline, so only the absence of the end
    // line reveals it.
    if (!reader.ended) {
        return Error::Of(ErrorCode::BadInput, "the replay is cut short: it has no end line");
    }
    // The move is explicit because a member of a local object, unlike the local itself, is not
    // moved implicitly on return.
    return std::move(reader.file);
}

Result<ReplayFile> ReplayFile::Load(const std::string& file) {
    // Binary mode leaves line endings as they are in the file; Parse deals with \r itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Error::Of(ErrorCode::BadInput, "cannot read the replay '" + file + "'");
    }
    std::ostringstream text;
    text << in.rdbuf();
    Result<ReplayFile> parsed = Parse(text.str());
    if (!parsed) {
        return Error::Of(ErrorCode::BadInput, file + ": " + parsed.GetError().message);
    }
    return parsed;
}

void ReplayWriter::Header(const std::string& key, const std::string& value) {
    // An empty value leaves out the space too, and the reader turns the lone key back into an
    // empty value.
    _out << key << (value.empty() ? "" : " ") << value << '\n';
}

void ReplayWriter::Write(int frame, const InputWrite& write) {
    _out << '@' << frame << ' ';
    switch (write.kind) {
    case InputWrite::Kind::Down:
    case InputWrite::Kind::Up:
        _out << (write.kind == InputWrite::Kind::Down ? "down " : "up ") << write.key;
        break;
    case InputWrite::Kind::Axis:
        // The name is quoted because axis names contain spaces and would otherwise split into
        // several words on reading.
        _out << "axis \"" << write.axis << "\" " << FloatText(write.value);
        break;
    case InputWrite::Kind::Pointer:
    case InputWrite::Kind::UiPointer:
        // `at` throws if the phase lies outside the four named ones, so no unreadable name reaches
        // the file.
        _out << (write.kind == InputWrite::Kind::Pointer ? "pointer " : "finger ") << write.pointer.pointerId
             << ' ' << PhaseNames.at(static_cast<size_t>(write.pointer.phase)) << ' '
             << FloatText(write.pointer.position.x) << ' ' << FloatText(write.pointer.position.y);
        break;
    case InputWrite::Kind::CancelPointers:
        _out << "cancel-pointers";
        break;
    case InputWrite::Kind::ApplicationPause:
        _out << (write.key != 0 ? "background" : "foreground");
        break;
    case InputWrite::Kind::Capture:
        _out << "capture " << (write.value != 0 ? "button " : "key ") << write.key;
        break;
    }
    _out << '\n';
}

void ReplayWriter::Delta(int frame, float delta) {
    _out << '@' << frame << " dt " << FloatText(delta) << '\n';
}

void ReplayWriter::ClockReading(int frame, const std::string& reading) {
    // The reading is written unquoted and the parser expects exactly one word, so it must contain
    // no spaces.
    _out << '@' << frame << " clock " << reading << '\n';
}

void ReplayWriter::ScreenSize(int frame, int width, int height) {
    _out << '@' << frame << " screen " << width << ' ' << height << '\n';
}

void ReplayWriter::Digest(int frame, uint64_t digest) {
    _out << '@' << frame << " digest " << DigestText(digest) << '\n';
}

void ReplayWriter::End(int frameCount, uint64_t digest) {
    _out << "end " << frameCount << ' ' << DigestText(digest) << '\n';
    // Pushes the closing line out of the stream's buffer, since a replay without it is refused as
    // cut short.
    _out.flush();
}

// Passing an earlier result as `hash` continues it: hashing "a" and then "b" with that result
// equals hashing "ab" at once. This lets several pieces share one digest, provided their order
// stays the same.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (const char c : bytes) {
        // Without the cast a byte above 127 could be sign-extended and flip the upper bits too,
        // giving digests that differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string DigestText(uint64_t digest) {
    // Sixteen digits plus the terminating zero. Leading zeros are kept, so 255 becomes
    // 00000000000000ff, the length ReadDigest demands.
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(digest));
    return text.data();
}

} // namespace engine
