#pragma once

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/resources/content_error.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// World-wide physics values read from content (settings/physics.json): gravity, the named layers and
// which layer pairs collide. The matrix is symmetric: a pair either collides both ways or not at all.
struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    // Layer names this file defines, applied on top of the engine's built-in table.
    std::vector<std::pair<int, std::string>> layerNames;
    // Bit b of collisionMasks[a] is set when layer a collides with layer b.
    std::array<uint32_t, Layers::Count> collisionMasks;

    PhysicsSettings() { collisionMasks.fill(~0u); }

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
};

// Reads a settings file; a fault names the file and the JSON path, so the caller can keep safe defaults.
Result<PhysicsSettings> ReadPhysicsSettings(const std::string& file);

// Puts the settings' layer names into engine::Layers (after resetting it to the built-in table).
void ApplyLayerNames(const PhysicsSettings& settings);

} // namespace engine
