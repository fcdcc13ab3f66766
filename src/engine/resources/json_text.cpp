/*
 * Parses JSON text into nlohmann's json in one forward pass, and compares two such values
 * strictly. Reader is a recursive descent parser over a single cursor: Value looks at the first
 * character and hands over to the method for that kind, and any failure returns false all the way
 * up, ending the parse without a message. Two buffers are shared by the whole parse, one for
 * strings with escapes and one for array elements, so what they hold has to be copied or moved out
 * before they are used again. IdenticalJson stands apart and tells apart values that nlohmann's ==
 * calls equal.
 */
#include "engine/resources/json_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Far deeper than any content file; a deeper text goes to nlohmann's parser, which does not recurse.
constexpr int DepthLimit = 200;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Puts the top bits in the lead byte and six bits in each byte after it: U+00E9 becomes C3 A9. The
// caller has already ruled out lone surrogates, and four hex digits or a pair cannot exceed
// U+10FFFF.
void AppendUtf8(std::string& out, uint32_t codepoint) {
    if (codepoint < 0x80) {
        out.push_back(static_cast<char>(codepoint));
    } else if (codepoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codepoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else if (codepoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codepoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codepoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

    bool Document(json& out) {
        SkipSpace();
        if (!Value(out, 0)) {
            return false;
        }
        SkipSpace();
        // Anything but white space after the value fails the parse, which also catches leftovers
        // that the value methods do not look at, such as the 1 in "01" or the x in "truex".
        return _p == _end;
    }

private:
    bool At(char c) const { return _p != _end && *_p == c; }

    void SkipSpace() {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) {
            ++_p;
        }
    }

    bool Value(json& out, int depth) {
        if (_p == _end) {
            return false;
        }
        switch (*_p) {
        case '{':
            // Depth counts open containers, the outermost being 1, so 200 nested levels are read
            // and the 201st is refused.
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"': {
            std::string_view text;
            if (!String(text)) {
                return false;
            }
            // Copied at once, because `text` may view _decoded, which the next escaped string
            // overwrites.
            out = std::string(text);
            return true;
        }
        case 't':
            return Literal("true", out, true);
        case 'f':
            return Literal("false", out, false);
        case 'n':
            return Literal("null", out, nullptr);
        default:
            return Number(out);
        }
    }

    template <typename T> bool Literal(std::string_view word, json& out, T value) {
        // The length test comes first so that memcmp cannot read past the end of the text.
        if (static_cast<size_t>(_end - _p) < word.size() || std::memcmp(_p, word.data(), word.size()) != 0) {
            return false;
        }
        _p += word.size();
        out = value;
        return true;
    }

    bool Object(json& out, int depth) {
        if (depth > DepthLimit) {
            return false;
        }
        ++_p;
        out = json::object();
        // A reference to the underlying map, so members can be inserted with a hint. Map nodes do
        // not move, so `slot` below stays valid while its value is parsed, however deep that goes.
        auto& members = out.get_ref<json::object_t&>();
        SkipSpace();
        if (At('}')) {
            ++_p;
            return true;
        }
        while (true) {
            std::string_view key;
            // Also rejects a trailing comma: after "," the loop comes back here and '}' is not a
            // quote.
            if (!At('"') || !String(key)) {
                return false;
            }
            SkipSpace();
            if (!At(':')) {
                return false;
            }
            ++_p;
            SkipSpace();
            // As nlohmann's parser: a repeated key keeps the last value. Files written in key order
            // insert at the end.
            json& slot = members.try_emplace(members.end(), std::string(key))->second;
            if (!Value(slot, depth)) {
                return false;
            }
            SkipSpace();
            if (At(',')) {
                ++_p;
                SkipSpace();
            } else if (At('}')) {
                ++_p;
                return true;
            } else {
                return false;
            }
        }
    }

    bool Array(json& out, int depth) {
        if (depth > DepthLimit) {
            return false;
        }
        ++_p;
        // The elements gather on a stack shared by all arrays, so each array is allocated once at
        // its size instead of growing.
        const size_t first = _elements.size();
        SkipSpace();
        if (!At(']')) {
            while (true) {
                // Read aside: the stack may move while a nested array grows it.
                json element;
                // For "[1,]" this meets ']' and fails in Number, so a trailing comma is refused
                // here too.
                if (!Value(element, depth)) {
                    return false;
                }
                _elements.push_back(std::move(element));
                SkipSpace();
                if (At(',')) {
                    ++_p;
                    SkipSpace();
                } else if (At(']')) {
                    break;
                } else {
                    return false;
                }
            }
        }
        ++_p;
        const auto begin = _elements.begin() + static_cast<std::ptrdiff_t>(first);
        out = json::array_t(std::make_move_iterator(begin), std::make_move_iterator(_elements.end()));
        // Removes just this array's moved-from elements, leaving those of the enclosing arrays in
        // place.
        _elements.erase(begin, _elements.end());
        return true;
    }

    // '-'? ('0' | [1-9][0-9]*) ('.' [0-9]+)? ([eE] [+-]? [0-9]+)?, typed as nlohmann types it: an
    // integer without a sign is unsigned, with one signed, and one too large for either a float.
    bool Number(json& out) {
        const char* start = _p;
        bool integral = true;
        if (At('-')) {
            ++_p;
        }
        // A leading zero stands alone: the digits after it are left unread, and the caller then
        // fails on them.
        if (At('0')) {
            ++_p;
        } else if (_p != _end && *_p >= '1' && *_p <= '9') {
            SkipDigits();
        } else {
            return false;
        }
        if (At('.')) {
            integral = false;
            ++_p;
            if (!SkipDigits()) {
                return false;
            }
        }
        if (At('e') || At('E')) {
            integral = false;
            ++_p;
            if (At('+') || At('-')) {
                ++_p;
            }
            if (!SkipDigits()) {
                return false;
            }
        }
        // The type of `value` decides the JSON type stored, so 5 becomes unsigned and -5 signed.
        // When from_chars reports overflow, as for 18446744073709551616, control falls through and
        // the same characters are read as a double.
        if (integral && *start == '-') {
            int64_t value = 0;
            if (std::from_chars(start, _p, value).ec == std::errc()) {
                out = value;
                return true;
            }
        } else if (integral) {
            uint64_t value = 0;
            if (std::from_chars(start, _p, value).ec == std::errc()) {
                out = value;
                return true;
            }
        }
        // Out of the float range (or below its smallest step) is for nlohmann's parser to judge.
        double value = 0;
        const std::from_chars_result read = std::from_chars(start, _p, value);
        // The pointer test makes sure from_chars consumed exactly the characters the grammar above
        // accepted.
        if (read.ec != std::errc() || read.ptr != _p || !std::isfinite(value)) {
            return false;
        }
        out = value;
        return true;
    }

    // True if at least one digit was passed, which is how "1." and "1e" are refused.
    bool SkipDigits() {
        const char* start = _p;
        while (_p != _end && IsDigit(*_p)) {
            ++_p;
        }
        return _p != start;
    }

    // A string from its opening quote. `text` is the file's own text when the string has no escapes,
    // else the decoded copy, which lasts until the next string is read.
    bool String(std::string_view& text) {
        ++_p;
        const char* start = _p;
        while (_p != _end) {
            // Read as unsigned because char may be signed; bytes from 0x80 up would then be
            // negative and be taken for control characters.
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                text = std::string_view(start, static_cast<size_t>(_p - start));
                ++_p;
                return true;
            }
            if (c == '\\') {
                // Copies the plain text before the first escape, leaving the cursor on the
                // backslash for Escaped to decode. Strings without escapes never reach this and
                // cost no copy.
                _decoded.assign(start, _p);
                return Escaped(text);
            }
            if (c < 0x20) {
                return false;
            }
            if (c < 0x80) {
                ++_p;
            } else if (!Utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    // Continues a string whose beginning is already in _decoded, decoding escapes and appending
    // all else unchanged, up to the closing quote. Running out of text first is a failure.
    bool Escaped(std::string_view& text) {
        while (_p != _end) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                text = _decoded;
                return true;
            }
            if (c == '\\') {
                if (!Escape()) {
                    return false;
                }
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                _decoded.push_back(static_cast<char>(c));
                ++_p;
            } else {
                const char* from = _p;
                if (!Utf8Sequence()) {
                    return false;
                }
                _decoded.append(from, _p);
            }
        }
        return false;
    }

    bool Escape() {
        ++_p;
        if (_p == _end) {
            return false;
        }
        const char c = *_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            _decoded.push_back(c);
            return true;
        case 'b':
            _decoded.push_back('\b');
            return true;
        case 'f':
            _decoded.push_back('\f');
            return true;
        case 'n':
            _decoded.push_back('\n');
            return true;
        case 'r':
            _decoded.push_back('\r');
            return true;
        case 't':
            _decoded.push_back('\t');
            return true;
        case 'u':
            return UnicodeEscape();
        default:
            return false;
        }
    }

    // After "\u": a code point, or a UTF-16 surrogate pair written as two escapes.
    bool UnicodeEscape() {
        uint32_t codepoint = 0;
        // A low surrogate cannot come first, so it is refused before the check for a pair.
        if (!Hex4(codepoint) || (codepoint >= 0xDC00 && codepoint <= 0xDFFF)) {
            return false;
        }
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
            uint32_t low = 0;
            if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') {
                return false;
            }
            _p += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            // Each half carries ten bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(_decoded, codepoint);
        return true;
    }

    // Shifts four hex digits into `value`, which the caller must have set to 0.
    bool Hex4(uint32_t& value) {
        if (_end - _p < 4) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(*_p++);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }

    // One well-formed multi-byte UTF-8 character (no overlong forms, surrogates or code points past
    // U+10FFFF), as nlohmann's parser accepts them.
    bool Utf8Sequence() {
        const auto lead = static_cast<unsigned char>(*_p);
        int continuation = 0;
        // The bounds apply to the first continuation byte only, where the lead byte may narrow
        // them: E0 80 80 is overlong and fails since 80 is below A0, and ED A0 80 would be a
        // surrogate and fails since A0 is above 9F.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead == 0xE0) {
            continuation = 2;
            low = 0xA0;
        } else if (lead == 0xED) {
            continuation = 2;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuation = 2;
        } else if (lead == 0xF0) {
            continuation = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation = 3;
        } else if (lead == 0xF4) {
            continuation = 3;
            high = 0x8F;
        } else {
            // Covers stray continuation bytes (80 to BF), C0 and C1, which could only begin
            // overlong forms, and F5 upward, which would pass U+10FFFF.
            return false;
        }
        // The lead byte is still counted in the remaining length, so equality means one byte too
        // few.
        if (_end - _p <= continuation) {
            return false;
        }
        ++_p;
        for (int i = 0; i < continuation; ++i, ++_p) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c < low || c > high) {
                return false;
            }
            // Later continuation bytes may take the full range 80 to BF.
            low = 0x80;
            high = 0xBF;
        }
        return true;
    }

    const char* _p;
    const char* _end;
    std::string _decoded;
    std::vector<json> _elements;
};

} // namespace

// An empty result does not prove the text malformed: nesting past DepthLimit and numbers outside
// the double range end up here as well.
std::optional<nlohmann::json> ReadWellFormedJson(std::string_view text) {
    json value;
    if (!Reader(text).Document(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace engine

namespace engine {

bool IdenticalJson(const nlohmann::json& a, const nlohmann::json& b) {
    // Comparing types first makes 1 and 1.0 differ, and a signed 1 differ from an unsigned 1,
    // though nlohmann's == holds them equal. Equal sizes let the loops below step through both
    // values by the end of `a` alone.
    if (a.type() != b.type() || a.size() != b.size()) {
        return false;
    }
    switch (a.type()) {
    case json::value_t::object:
        // Objects keep their keys sorted, so equal ones line up pair by pair whatever order they
        // were written in.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !IdenticalJson(*ia, *ib)) {
                return false;
            }
        }
        return true;
    case json::value_t::array:
        for (size_t i = 0; i < a.size(); ++i) {
            if (!IdenticalJson(a[i], b[i])) {
                return false;
            }
        }
        return true;
    case json::value_t::number_float:
        // Compares bit patterns, so 0.0 and -0.0 differ, while a NaN is identical to one with the
        // same bits.
        return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
    default:
        return a == b;
    }
}

} // namespace engine
