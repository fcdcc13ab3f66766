#pragma once

#include "engine/core/error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
class Skeleton;
}

namespace posetool {

// Turns a pose table into the JSON of an AnimationClip. A pose table lists key poses, not curves:
//   {"skeleton": "Anim/Humanoid", "length": 0.6, "loop": false,
//    "poses": [{"time": 0, "bones": {"ArmR": [0, 0, -80]}}, {"time": 0.2, "bones": {"ArmR": [-90, 0, -10]}}],
//    "root": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.6, "position": [0, 0, 0.4]}],
//    "events": [{"time": 0.2, "function": "Check4Hit"}]}
// Rotations are local Euler degrees. Each bone is keyed at the poses that name it and passes smoothly
// through them (a looping table also joins smoothly across its seam). When `skeleton` is given the
// bone names are checked against it. A fault is a content error with the JSON path in the table (the
// caller fills in the file).
engine::Result<nlohmann::json> ClipFromPoseTable(const nlohmann::json& table,
                                                 const engine::Skeleton* skeleton);

} // namespace posetool
