/*
 * Reads typed values out of parsed JSON for the animation loaders and reports each problem with
 * the JSON path where it was found. A check that goes wrong ends in Fail, which hands the message
 * to the load context, so a loader only has to stop and return. Absent optional fields leave the
 * caller's variable alone, so defaults set before the call survive. Curve builds on the same
 * helpers and checks a whole list of keys before it replaces the caller's curve.
 */
#include "engine/anim/private/anim_json.h"

#include "engine/resources/json_fields.h"

#include <cmath>
#include <vector>

namespace engine::anim_json {

using nlohmann::json;

std::string Append(const std::string& path, const std::string& key) {
    return JsonPathAppend(path, key);
}
std::string Append(const std::string& path, size_t index) {
    return JsonPathAppend(path, index);
}

// Returns false in every case, so a check can end in "or Fail" and both record the message and
// give its caller the result.
bool Reader::Fail(const std::string& path, const std::string& message) {
    _context.Fail(path, message);
    return false;
}

bool Reader::IsObject(const json& value, const std::string& path) {
    return value.is_object() || Fail(path, "expected an object");
}

bool Reader::OnlyKeys(const json& object, const std::string& path,
                      std::initializer_list<const char*> allowed) {
    // Stops at the first key outside the list, so a misspelt optional field is an error rather
    // than a silent default.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) {
            known = known || it.key() == key;
        }
        if (!known) {
            return Fail(Append(path, it.key()), "unknown key '" + it.key() + "'");
        }
    }
    return true;
}

namespace {
// Finite once narrowed to the float the engine keeps (1e39 is a finite double but an infinite float).
bool FiniteNumber(const json& v) {
    // The type test comes first because get throws on a string, array or object.
    return v.is_number() && std::isfinite(static_cast<float>(v.get<double>()));
}
} // namespace

bool Reader::Float(const json& object, const std::string& path, const char* key, float& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        return !required || Fail(Append(path, key), "missing");
    }
    if (!FiniteNumber(*it)) {
        return Fail(Append(path, key), "expected a finite number");
    }
    out = it->get<float>();
    return true;
}

bool Reader::Int(const json& object, const std::string& path, const char* key, int& out, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        return !required || Fail(Append(path, key), "missing");
    }
    // Unsigned values above the signed range would read back wrapped (18446744073709551615 as -1).
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX) ||
        it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
        return Fail(Append(path, key), "expected an integer");
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
}

bool Reader::Bool(const json& object, const std::string& path, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return Fail(Append(path, key), "expected true or false");
    }
    out = it->get<bool>();
    return true;
}

bool Reader::String(const json& object, const std::string& path, const char* key, std::string& out,
                    bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        return !required || Fail(Append(path, key), "missing");
    }
    if (!it->is_string()) {
        return Fail(Append(path, key), "expected a string");
    }
    out = it->get<std::string>();
    return true;
}

// Null means either an absent optional array or a failure, so callers tell the two apart with
// Failed(). The pointer refers into the given object and is good only as long as that lives.
const json* Reader::Array(const json& object, const std::string& path, const char* key, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(Append(path, key), "missing");
        }
        return nullptr;
    }
    if (!it->is_array()) {
        Fail(Append(path, key), "expected an array");
        return nullptr;
    }
    return &*it;
}

bool Reader::Curve(const json& value, const std::string& path, AnimationCurve& out) {
    if (!value.is_array()) {
        return Fail(path, "expected an array of keys");
    }
    std::vector<Keyframe> keys;
    // Runs parallel to keys: true where the file gave only time and value, so the tangents still
    // have to be worked out.
    std::vector<bool> smooth;
    for (size_t i = 0; i < value.size(); ++i) {
        const json& k = value[i];
        const std::string keyPath = Append(path, i);
        Keyframe key;
        if (k.is_array()) {
            if (k.size() != 2 && k.size() != 4) {
                return Fail(keyPath, "expected [time, value] or [time, value, inTangent, outTangent]");
            }
            for (size_t c = 0; c < k.size(); ++c) {
                if (!FiniteNumber(k[c])) {
                    return Fail(Append(keyPath, c), "expected a finite number");
                }
            }
            key = {k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                   k.size() == 4 ? k[3].get<float>() : 0.0f};
            smooth.push_back(k.size() == 2);
        } else if (k.is_object()) {
            if (!OnlyKeys(k, keyPath, {"time", "value", "inTangent", "outTangent"}) ||
                !Float(k, keyPath, "time", key.time, true) || !Float(k, keyPath, "value", key.value, true) ||
                !Float(k, keyPath, "inTangent", key.inTangent) ||
                !Float(k, keyPath, "outTangent", key.outTangent)) {
                return false;
            }
            // A key written as an object is taken as it is: tangents it leaves out keep the
            // Keyframe defaults and are not smoothed, unlike those of a [time, value] pair.
            smooth.push_back(false);
        } else {
            return Fail(keyPath, "expected a key");
        }
        // Times must rise strictly: 0, 0.5, 0.5 fails at the third key. The index test keeps
        // back() off the empty list.
        if (i > 0 && key.time <= keys.back().time) {
            return Fail(Append(keyPath, size_t{0}), "key times must increase");
        }
        keys.push_back(key);
    }
    // Assigned only after every key has passed, so a failure leaves the caller's curve untouched.
    // An empty array also gets here and gives a curve with no keys.
    out = AnimationCurve(std::move(keys));
    for (size_t i = 0; i < smooth.size(); ++i) {
        if (smooth[i]) {
            out.SmoothTangents(i);
        }
    }
    return true;
}

} // namespace engine::anim_json
