/*
 * Holds the player's placement of on-screen controls as named entries and converts them to and
 * from saved JSON. A screen size is reduced to a ratio and the store key is built from that, so
 * screens of nearly the same shape share a layout. Reading starts from the default layout and
 * adopts the parts that pass their checks, while a rejected part leaves a sentence in the fault
 * list. Nothing here touches the store: the functions deal in keys and text.
 */
#include "game/data/touch_layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

namespace game {

bool SamePlacement(const TouchLayoutPlacement& a, const TouchLayoutPlacement& b) {
    constexpr float Close = 0.5f;
    return std::abs(a.offset.x - b.offset.x) < Close && std::abs(a.offset.y - b.offset.y) < Close &&
           std::abs(a.size - b.size) < Close;
}

// The pointer leads into `controls`, so it must not be kept across a Set that adds a control: the
// vector may move its entries.
const TouchLayoutPlacement* TouchLayout::Find(const std::string& name) const {
    for (const Control& control : controls) {
        if (control.name == name) {
            return &control.placement;
        }
    }
    return nullptr;
}

// Replacing in place keeps one entry per name, which matters because the names become the keys of
// a JSON object.
void TouchLayout::Set(const std::string& name, const TouchLayoutPlacement& placement) {
    for (Control& control : controls) {
        if (control.name == name) {
            control.placement = placement;
            return;
        }
    }
    controls.push_back(Control{name, placement});
}

std::string TouchLayoutAspect(int width, int height) {
    if (width <= 0 || height <= 0) {
        return "16:9";
    }
    // 2340×1080 gives 19.5 ninths, rounded to 20, and stays "20:9"; 2160×1080 gives 18, which the
    // divisor 9 reduces to "2:1". The lower bound of 1 keeps a very narrow screen from giving a
    // zero ratio.
    const int ninths = std::max(1, static_cast<int>(std::lround(9.0 * width / height)));
    const int divisor = std::gcd(ninths, 9);
    return std::to_string(ninths / divisor) + ":" + std::to_string(9 / divisor);
}

std::string TouchLayoutKey(const std::string& aspect) {
    return "TouchLayout_" + aspect;
}

namespace {

// Numbers as short as they read back: 0.1 steps and whole canvas units mostly.
std::string Number(float value) {
    std::ostringstream out;
    // Seven significant digits hide the float's rounding error: 0.6f is written as 0.6, not
    // 0.60000002.
    out.precision(7);
    out << value;
    return out.str();
}

bool ReadNumber(const nlohmann::json& entry, const char* name, float& out) {
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_number()) {
        return false;
    }
    out = found->get<float>();
    // 1e39 is valid JSON but too large for a float, so the test comes after the conversion. `out`
    // may already be overwritten when this returns false.
    return std::isfinite(out);
}

} // namespace

std::string TouchLayoutJson(const TouchLayout& layout) {
    std::string text = "{\"opacity\":" + Number(layout.opacity) + ",\"controls\":{";
    for (size_t i = 0; i < layout.controls.size(); ++i) {
        const TouchLayout::Control& control = layout.controls[i];
        // Dumping the name through the library adds the quotes and escapes characters such as a
        // quote inside it.
        text += (i == 0 ? "" : ",") + nlohmann::json(control.name).dump() +
                ":{\"x\":" + Number(control.placement.offset.x) +
                ",\"y\":" + Number(control.placement.offset.y) +
                ",\"size\":" + Number(control.placement.size) + "}";
    }
    return text + "}}";
}

TouchLayoutRead ReadTouchLayout(const std::string& text) {
    TouchLayoutRead read;
    if (text.empty()) {
        return read;
    }
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    const auto controls = document.is_object() ? document.find("controls") : document.end();
    if (document.is_discarded() || !document.is_object() || controls == document.end() ||
        !controls->is_object()) {
        read.faults.emplace_back("not a layout (no \"controls\" object); the default layout is used");
        return read;
    }
    if (document.contains("opacity")) {
        float opacity = 0;
        // Repeated 0.1 steps in floats can end a hair outside the range, so 1.0005 is accepted and
        // then clamped to 1, while 1.01 is a fault.
        if (!ReadNumber(document, "opacity", opacity) || opacity < TouchLayoutMinOpacity - 0.001f ||
            opacity > 1.001f) {
            read.faults.emplace_back("an opacity outside 0.2 to 1; full opacity is used");
        } else {
            read.layout.opacity = std::clamp(opacity, TouchLayoutMinOpacity, 1.0f);
        }
    }
    for (const auto& [name, entry] : controls->items()) {
        // Filled locally and handed to Set only when complete, so an entry with x and y but no
        // size leaves nothing behind in the layout.
        TouchLayoutPlacement placement;
        if (!entry.is_object() || !ReadNumber(entry, "x", placement.offset.x) ||
            !ReadNumber(entry, "y", placement.offset.y) || !ReadNumber(entry, "size", placement.size)) {
            read.faults.push_back(name + " has no numbers x, y and size; it keeps its default place");
            continue;
        }
        if (placement.size <= 0) {
            read.faults.push_back(name + " has a size of zero or less; it keeps its default place");
            continue;
        }
        read.layout.Set(name, placement);
    }
    return read;
}

} // namespace game
