#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The project's 32 named layers (content: settings/physics.json, with the collision matrix). Layer 0 is
// "Default".
class Layers {
public:
    static constexpr int Count = 32;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetName(int layer, std::string name);
    // Back to the built-in table (Default, TransparentFX, Ignore Raycast, -, Water, UI).
    static void Reset();
};

} // namespace engine
