/*
 * Turns a text script into a list of timed events and feeds them to the input state as frames are
 * polled. Parsing checks every line up front and stops at the first bad one, then sorts the events
 * by frame. Polling walks that list with a cursor that only moves forward, so a script plays once
 * and frames should be polled in rising order. Plain keys, pointers and pauses go straight to the
 * state; keyboard keys pass through the bindings, and axis values are remembered and written again
 * on each poll.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Also strips \r, so lines ending in \r\n parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the next whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
    // `rest` is advanced past the word, so successive calls walk along the line. At its end the
    // result is an empty word, which callers then reject as a bad key, number or verb. The views
    // point into the caller's line and live only as long as it does.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = rest.substr(end);
    return word;
}

bool ParseFloat(std::string_view text, float& out) {
    // from_chars for float is available in g++ 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Requires the whole text to be used, so "0.5x" fails. The finite test refuses "inf" and
    // "nan", which from_chars accepts.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// "<id> down|move|up|cancel <x> <y>": the pointer's id (the mouse is -1, fingers 0 and up) and where
// it is in screen pixels, origin bottom-left.
bool ParsePointer(std::string_view rest, PointerEvent& out) {
    const std::string_view idText = NextWord(rest);
    const std::string_view phase = NextWord(rest);
    float x = 0, y = 0;
    auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), out.pointerId);
    // The order of these tests is part of the parsing: || evaluates from left to right, so the
    // first NextWord yields x, the second y, and whatever is left after them is an error.
    if (ec != std::errc() || end != idText.data() + idText.size() || !ParseFloat(NextWord(rest), x) ||
        !ParseFloat(NextWord(rest), y) || !Trim(rest).empty()) {
        return false;
    }
    // The index found becomes the PointerPhase value, so this order must match the enum.
    constexpr std::array<std::string_view, 4> Phases = {"down", "move", "up", "cancel"};
    const auto found = std::find(Phases.begin(), Phases.end(), phase);
    if (found == Phases.end()) {
        return false;
    }
    out.phase = static_cast<PointerPhase>(found - Phases.begin());
    out.position = Vec2(x, y);
    return true;
}

} // namespace

// One case per kind of line of the script format. NOLINTNEXTLINE(readability-function-size)
Result<ScriptedInput> ScriptedInput::Parse(const std::string& text) {
    ScriptedInput script;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        std::string_view line = raw;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        // Captures by reference, so the message quotes the line as trimmed and without its
        // comment.
        auto fail = [&](const std::string& why) {
            return Error::Of(ErrorCode::BadInput, "line " + std::to_string(lineNumber) + ": " + why + " (\"" +
                                                      std::string(line) + "\")");
        };
        std::string_view rest = line;
        const std::string_view at = NextWord(rest);
        int frame = -1;
        // The size test refuses a lone "@" as well as an empty word.
        if (at.size() < 2 || at[0] != '@') {
            return fail("expected @<frame>");
        }
        auto [end, ec] = std::from_chars(at.data() + 1, at.data() + at.size(), frame);
        // The last frame number is kept free, so a tap's release always has a frame to land on.
        if (ec != std::errc() || end != at.data() + at.size() || frame < 0 || frame == INT_MAX) {
            return fail("bad frame number");
        }
        std::string_view verb = NextWord(rest);
        // "keyboard" is a prefix: the real verb follows it and shares the key parsing below, with
        // only the event types differing. "@5 keyboard tap Z" gives KeyboardDown at 5 and
        // KeyboardUp at 6.
        const bool keyboard = verb == "keyboard";
        if (keyboard) {
            verb = NextWord(rest);
            if (verb != "down" && verb != "up" && verb != "tap") {
                return fail("expected down, up or tap after keyboard");
            }
            // One keyboard line anywhere makes Poll emit the keyboard on each call; a script
            // without any leaves it out.
            script._usesKeyboard = true;
        }
        if (verb == "down" || verb == "up" || verb == "tap") {
            const std::string_view keyText = NextWord(rest);
            const std::optional<int> key = ParseKey(keyText);
            if (!key) {
                return fail("unknown key '" + std::string(keyText) + "'");
            }
            if (!Trim(rest).empty()) {
                return fail("unexpected text after the key");
            }
            const EventType down = keyboard ? EventType::KeyboardDown : EventType::Down;
            const EventType up = keyboard ? EventType::KeyboardUp : EventType::Up;
            if (verb == "up") {
                script._events.push_back({frame, up, *key, {}, 0});
            } else {
                script._events.push_back({frame, down, *key, {}, 0});
                if (verb == "tap") {
                    // The release is stored right after the press though it belongs to the next
                    // frame, so the list can be out of order until the sort at the end.
                    script._events.push_back({frame + 1, up, *key, {}, 0});
                }
            }
        } else if (verb == "axis") {
            // The name is cut out by its quotes because NextWord would stop at the first space
            // inside "Keyboard Left-Right".
            rest = Trim(rest);
            if (rest.empty() || rest.front() != '"') {
                return fail("expected a quoted axis name");
            }
            const size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) {
                return fail("unterminated axis name");
            }
            const std::string axis(rest.substr(1, close - 1));
            rest = rest.substr(close + 1);
            const std::string_view valueText = NextWord(rest);
            float value = 0;
            if (!Axis::IsKnown(axis)) {
                return fail("unknown axis \"" + axis + "\" (\"" + std::string(Axis::LeftRight) + "\" or \"" +
                            std::string(Axis::UpDown) + "\")");
            }
            if (!ParseFloat(valueText, value)) {
                return fail("bad axis value '" + std::string(valueText) + "'");
            }
            if (value < -1 || value > 1) {
                return fail("axis value " + std::string(valueText) + " is outside -1 to 1");
            }
            if (!Trim(rest).empty()) {
                return fail("unexpected text after the axis value");
            }
            script._events.push_back({frame, EventType::Axis, 0, axis, value});
        } else if (verb == "background" || verb == "foreground") {
            if (!Trim(rest).empty()) {
                return fail("unexpected text after " + std::string(verb));
            }
            script._events.push_back(
                {frame, verb == "background" ? EventType::Background : EventType::Foreground, 0, {}, 0});
        } else if (verb == "pointer") {
            PointerEvent pointer;
            if (!ParsePointer(rest, pointer)) {
                return fail("expected pointer <id> down|move|up|cancel <x> <y>");
            }
            script._events.push_back({frame, EventType::Pointer, 0, {}, 0, pointer});
        } else {
            return fail("unknown event '" + std::string(verb) +
                        "' (down, up, tap, axis, pointer, background, foreground or keyboard)");
        }
    }
    // Must be stable, since events of one frame have to keep their file order. "@5 tap Z" followed
    // by "@5 down X" is stored as frames 5, 6, 5 and becomes Z down, X down, Z up. Poll and
    // LastFrame both rely on the ascending order.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

Result<ScriptedInput> ScriptedInput::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        return Error::Of(ErrorCode::Io, "cannot read input file " + file);
    }
    std::stringstream text;
    text << in.rdbuf();
    Result<ScriptedInput> script = Parse(text.str());
    if (!script) {
        // The parser knows only the line number, so the file name is put in front of its message
        // here.
        return Error::Of(ErrorCode::BadInput, file + ": " + script.GetError().message);
    }
    return script;
}

void ScriptedInput::Poll(InputState& state, int frame) {
    // Using <= rather than == delivers events of frames that were skipped. If a poll jumps from
    // frame 4 to 6, a tap at 5 sends its press and its release in the same call.
    while (_next < _events.size() && _events[_next].frame <= frame) {
        const Event& e = _events[_next++];
        switch (e.type) {
        case EventType::Down:
            state.PressKey(e.key);
            break;
        case EventType::Up:
            state.ReleaseKey(e.key);
            break;
        case EventType::Axis:
            // Only remembered here; the loop at the end writes it. If one poll handles several
            // values for an axis, the last one wins.
            _axisValues[e.axis] = e.value;
            break;
        case EventType::Background:
        case EventType::Foreground:
            state.RequestApplicationPause(e.type == EventType::Background);
            break;
        case EventType::KeyboardDown:
        case EventType::KeyboardUp:
            _keyboard.OnKey(e.key, e.type == EventType::KeyboardDown);
            break;
        case EventType::Pointer:
            state.QueuePointer(e.pointer);
            break;
        }
    }
    // Comes after the event loop so that it sees all key changes of this poll. Bindings set
    // through UseBindings are borrowed and must outlive the polling; without them the script's own
    // defaults apply.
    if (_usesKeyboard) {
        _keyboard.Emit(state, _bindings != nullptr ? *_bindings : _defaults);
    }
    // A script holds its axes like a stick held still, so it keeps up with sources that write every frame.
    for (const auto& [axis, value] : _axisValues) {
        state.SetAxis(axis, value);
    }
}

} // namespace engine
