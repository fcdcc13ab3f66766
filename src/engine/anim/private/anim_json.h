#pragma once

// Checked reads of animation content (skeletons, clips, controllers). Internal to the module.

#include "engine/core/animation_curve.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace engine::anim_json {

// Each read fails the context with the value's JSON path and returns false on a wrong type; an absent
// optional key leaves `out` alone and returns true.
class Reader {
public:
    explicit Reader(AssetLoadContext& context) : _context(context) {}

    bool Fail(const std::string& path, const std::string& message);
    bool Failed() const { return _context.Failed(); }

    bool IsObject(const nlohmann::json& value, const std::string& path);
    // Fails on any key not in `allowed`.
    bool OnlyKeys(const nlohmann::json& object, const std::string& path,
                  std::initializer_list<const char*> allowed);
    bool Float(const nlohmann::json& object, const std::string& path, const char* key, float& out,
               bool required = false);
    bool Int(const nlohmann::json& object, const std::string& path, const char* key, int& out,
             bool required = false);
    bool Bool(const nlohmann::json& object, const std::string& path, const char* key, bool& out);
    bool String(const nlohmann::json& object, const std::string& path, const char* key, std::string& out,
                bool required = false);
    // The array at `key` (null when absent and not required, or on a fault).
    const nlohmann::json* Array(const nlohmann::json& object, const std::string& path, const char* key,
                                bool required = false);
    // A curve is an array of keys: [time, value] (smooth tangents), [time, value, inTangent, outTangent]
    // or {"time", "value", "inTangent", "outTangent"}.
    bool Curve(const nlohmann::json& value, const std::string& path, AnimationCurve& out);

private:
    AssetLoadContext& _context;
};

std::string Append(const std::string& path, const std::string& key);
std::string Append(const std::string& path, size_t index);

} // namespace engine::anim_json
