#pragma once

#include <cstdint>
#include <string>

namespace engine {

class World;

// The whole world as one JSON document:
//   {"frame", "time", "seed", "scene", "objects": [{"path", "name", "tag", "layer", "active",
//    "position", "rotation" [x,y,z,w], "scale", "components": [{"type", "enabled", "fields"}],
//    "children": [...]}]}
// Transforms are local (relative to the parent); "active" is the object's own flag. The output
// depends only on the world's state, so equal runs give byte-identical dumps.
std::string DumpWorldState(World& world, uint64_t seed, const std::string& sceneName);

} // namespace engine
