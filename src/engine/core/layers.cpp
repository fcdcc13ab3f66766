/*
 * Translates between layer numbers and names through a fixed table that belongs to the current
 * Engine as a service. Unnamed layers hold an empty string, and a name lookup scans from layer 0,
 * so the lowest match wins when a name occurs twice.
 */
#include "engine/core/layers.h"

#include "engine/core/engine.h"

namespace engine {
namespace {

struct LayerNames {
    std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
};

std::array<std::string, Layers::Count>& Names() {
    return Engine::Current().Service<LayerNames>().names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, which is layer 3 in the
    // built-in table.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        if (names[i] == name) {
            return i;
        }
    }
    return -1;
}

// The reference points into the table, so a later SetName or Reset changes the text it shows.
const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    return layer >= 0 && layer < Count ? Names()[layer] : empty;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // "Default" and "Water" give bits 0 and 4, a mask of 17. The unsigned 1 keeps the
            // shift to bit 31 well defined.
            mask |= 1u << layer;
        }
    }
    return mask;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) {
        Names()[layer] = std::move(name);
    }
}

void Layers::Reset() {
    auto& names = Names();
    // Clears every slot first, so names set on other layers do not survive.
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}

} // namespace engine
