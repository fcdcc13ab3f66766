/*
 * Builds the JSON scene of a street from a fixed palette of colours and props plus a seeded number
 * stream. StreetTemplate looks the palette up by name, seeds one Dice from its position in the
 * table, and lays out light, ground, buildings, props and skyline along z. Shape makes the single
 * meshes, and Group and MakeProp gather them into larger pieces. The stages share that one Dice,
 * so the order and number of draws decide the result: an extra draw early on changes whatever is
 * drawn after it.
 */
#include "levelgen/streets.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace levelgen {

namespace {

using json = nlohmann::ordered_json;
using Rgb = std::array<double, 3>;

// MakeProp needs a case for each value here; one without a case ends in its logic_error.
enum class Prop { Bin, Crate, Lamp, Fence, Car, ShopFront, Barrel, Bench, Container, Pillar, Vent, Pallet };

// The table fills this by position, so the member order is part of its format: two colours swapped
// in a row still compile and merely paint the wrong surfaces. A prop listed twice in `props` is
// drawn twice as often, as Bin is in BackAlley with two of six entries.
struct Palette {
    std::string name;
    Rgb floor, kerb, building, building2, accent, window, skyline, sky, light, ambient;
    double lightIntensity;
    std::vector<Prop> props;
};

// A table of the streets. NOLINTNEXTLINE(readability-function-size)
const std::vector<Palette>& Palettes() {
    // Each street: one dominant hue and one accent, a plain floor so fighters stand out.
    static const std::vector<Palette> palettes = {
        {"BackAlley",
         {0.30, 0.28, 0.27},
         {0.40, 0.36, 0.33},
         {0.55, 0.22, 0.17},
         {0.45, 0.18, 0.15},
         {1.00, 0.62, 0.20},
         {1.00, 0.70, 0.35},
         {0.22, 0.14, 0.16},
         {0.16, 0.10, 0.14},
         {1.0, 0.85, 0.70},
         {0.42, 0.36, 0.36},
         1.0,
         {Prop::Bin, Prop::Crate, Prop::Lamp, Prop::Fence, Prop::Bin, Prop::Pallet}},
        {"MarketStreet",
         {0.52, 0.47, 0.38},
         {0.62, 0.56, 0.45},
         {0.86, 0.70, 0.32},
         {0.78, 0.58, 0.26},
         {0.85, 0.20, 0.18},
         {1.00, 0.92, 0.60},
         {0.55, 0.50, 0.42},
         {0.62, 0.74, 0.86},
         {1.0, 0.96, 0.86},
         {0.55, 0.52, 0.46},
         1.05,
         {Prop::ShopFront, Prop::Crate, Prop::Lamp, Prop::ShopFront, Prop::Bench}},
        {"Docks",
         {0.32, 0.36, 0.40},
         {0.42, 0.44, 0.46},
         {0.26, 0.40, 0.56},
         {0.20, 0.32, 0.46},
         {0.70, 0.32, 0.14},
         {0.80, 0.88, 1.00},
         {0.20, 0.26, 0.34},
         {0.40, 0.52, 0.64},
         {0.92, 0.96, 1.0},
         {0.44, 0.48, 0.54},
         1.0,
         {Prop::Container, Prop::Barrel, Prop::Crate, Prop::Lamp, Prop::Pallet}},
        {"SubwayPlatform",
         {0.46, 0.48, 0.44},
         {0.90, 0.80, 0.20},
         {0.24, 0.50, 0.38},
         {0.30, 0.58, 0.44},
         {0.92, 0.96, 0.94},
         {0.95, 1.00, 0.98},
         {0.12, 0.16, 0.15},
         {0.08, 0.10, 0.10},
         {0.92, 1.0, 0.96},
         {0.50, 0.54, 0.52},
         1.0,
         {Prop::Pillar, Prop::Bench, Prop::Bin, Prop::Pillar, Prop::Vent}},
        {"Rooftop",
         {0.34, 0.31, 0.38},
         {0.44, 0.40, 0.48},
         {0.38, 0.26, 0.48},
         {0.30, 0.20, 0.40},
         {0.20, 0.95, 0.90},
         {1.00, 0.40, 0.80},
         {0.26, 0.18, 0.34},
         {0.46, 0.28, 0.52},
         {1.0, 0.80, 0.86},
         {0.46, 0.40, 0.50},
         0.95,
         {Prop::Vent, Prop::Fence, Prop::Crate, Prop::Lamp, Prop::Vent}},
        {"FactoryYard",
         {0.44, 0.44, 0.43},
         {0.95, 0.78, 0.10},
         {0.56, 0.56, 0.54},
         {0.48, 0.48, 0.47},
         {0.98, 0.80, 0.08},
         {1.00, 0.92, 0.55},
         {0.34, 0.34, 0.36},
         {0.66, 0.68, 0.70},
         {1.0, 0.96, 0.90},
         {0.52, 0.52, 0.52},
         1.0,
         {Prop::Barrel, Prop::Pallet, Prop::Fence, Prop::Container, Prop::Lamp}},
    };
    // The table is built on the first call and lives until the program ends, so pointers and
    // references into it stay valid. Its order matters too: a palette's index seeds its street, so
    // moving a row changes that street's layout.
    return palettes;
}

// Keeps two decimals, which drops floating-point tails from the written JSON: -1.6 + 0.8 * 3 comes
// out a hair above 0.8 and is stored as 0.8.
double Round(double v) {
    return std::round(v * 100.0) / 100.0;
}

json Vec(double x, double y, double z) {
    return json::array({Round(x), Round(y), Round(z)});
}

// The scale darkens or brightens the three channels alike, and the cap at 1 keeps a scale above 1
// from leaving the colour range. Grey's 0.38 at scale 1.3 gives 0.494, stored as 0.49. The fourth
// value, alpha, stays at 1.
json Colour(const Rgb& c, double scale = 1.0) {
    return json::array({Round(std::min(1.0, c[0] * scale)), Round(std::min(1.0, c[1] * scale)),
                        Round(std::min(1.0, c[2] * scale)), 1});
}

// A deterministic stream of choices, so a setting is the same every time it is generated.
class Dice {
public:
    // Unsigned arithmetic wraps at 32 bits by definition, so the stream is the same on every
    // platform. The multiplication spreads neighbouring small seeds, such as 7 and 8, far apart.
    explicit Dice(uint32_t seed) : _state(seed * 2654435761u + 1) {}
    // Advances the state, then divides its upper 24 bits by 2^24, which gives a value from 0 up to
    // but not including 1.
    double Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<double>(_state >> 8) / static_cast<double>(1u << 24);
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }
    // Scales a draw to 0 .. count - 1: with count 6, a draw of 0.5 picks index 3. The count must
    // not be zero, since the remainder would then divide by zero.
    int Index(size_t count) {
        return static_cast<int>(Next() * static_cast<double>(count)) % static_cast<int>(count);
    }

private:
    uint32_t _state;
};

// Makes a node that is only drawn; a caller that needs collision adds the component itself, as the
// floor does. The size goes into the renderer's fields, not into a scale on the node. Heights
// assume a centred mesh, so a box 0.8 tall stands on the ground at y = 0.4.
json Shape(const std::string& name, const char* mesh, json position, json size, const Rgb& colour,
           double shade = 1.0, bool glow = false, bool shadows = false) {
    json material = {{"color", Colour(colour, shade)}};
    // The glow takes 0.9 of the unshaded colour, so `shade` darkens the surface without dimming
    // its emission.
    if (glow) {
        material["emission"] = Colour(colour, 0.9);
    }
    json renderer = {
        {"mesh", mesh}, {"size", std::move(size)}, {"castShadows", shadows}, {"material", material}};
    return {{"name", name},
            {"position", std::move(position)},
            {"components", json::array({{{"type", "MeshRenderer"}, {"fields", renderer}}})}};
}

// The group sits at y = 0, so its children give their heights from the ground and their x and z
// from the group's centre.
json Group(const std::string& name, double x, double z, json children) {
    return {{"name", name}, {"position", Vec(x, 0, z)}, {"children", std::move(children)}};
}

// Builds the prop around its own origin, with its long side along z and its front details towards
// +x, away from the buildings. Some props draw from `dice` and others do not, so the kind chosen
// also shifts the draws that follow.
json MakeProp(Prop prop, const std::string& name, double x, double z, const Palette& p, Dice& dice) {
    const Rgb grey{0.35, 0.36, 0.38};
    const Rgb wood{0.55, 0.40, 0.24};
    switch (prop) {
    case Prop::Bin:
        return Group(name, x, z,
                     {Shape("Body", "Box", Vec(0, 0.45, 0), Vec(0.9, 0.9, 1.3), {0.22, 0.36, 0.26}),
                      Shape("Lid", "Box", Vec(0, 0.93, 0), Vec(0.95, 0.08, 1.35), {0.18, 0.28, 0.20})});
    case Prop::Crate:
        // The lower crate's top is at 0.8, and the upper one, 0.6 tall and centred at 1.1, starts
        // exactly there.
        return Group(name, x, z,
                     {Shape("Crate", "Box", Vec(0, 0.4, 0), Vec(0.8, 0.8, 0.8), wood),
                      Shape("Crate2", "Box", Vec(0.1, 1.1, 0.15), Vec(0.6, 0.6, 0.6), wood, 0.85)});
    case Prop::Lamp:
        return Group(
            name, x, z,
            {Shape("Post", "Box", Vec(0, 1.7, 0), Vec(0.14, 3.4, 0.14), grey),
             Shape("Arm", "Box", Vec(0.45, 3.35, 0), Vec(0.9, 0.1, 0.12), grey),
             Shape("Light", "Sphere", Vec(0.85, 3.2, 0), Vec(0.35, 0.3, 0.35), p.window, 1.0, true)});
    case Prop::Fence: {
        json parts = json::array();
        // Five posts 0.8 apart run from z = -1.6 to 1.6, matching the ends of the 3.2 long mesh.
        for (int i = 0; i < 5; ++i) {
            parts.push_back(Shape("Post" + std::to_string(i), "Box", Vec(0, 0.8, -1.6 + 0.8 * i),
                                  Vec(0.08, 1.6, 0.08), grey));
        }
        parts.push_back(Shape("Mesh", "Box", Vec(0, 0.85, 0), Vec(0.03, 1.4, 3.2), grey, 1.3));
        return Group(name, x, z, std::move(parts));
    }
    case Prop::Car: {
        const Rgb body{dice.Range(0.2, 0.7), dice.Range(0.2, 0.5), dice.Range(0.2, 0.6)};
        return Group(
            name, x, z,
            {Shape("Body", "Box", Vec(0, 0.6, 0), Vec(1.7, 0.7, 3.8), body),
             Shape("Cabin", "Box", Vec(0, 1.2, -0.2), Vec(1.5, 0.55, 2.0), body, 0.8),
             Shape("WheelF", "Sphere", Vec(0.8, 0.32, 1.2), Vec(0.3, 0.62, 0.62), {0.1, 0.1, 0.1}),
             Shape("WheelB", "Sphere", Vec(0.8, 0.32, -1.2), Vec(0.3, 0.62, 0.62), {0.1, 0.1, 0.1})});
    }
    case Prop::ShopFront: {
        json parts =
            json::array({Shape("Window", "Box", Vec(-0.3, 1.3, 0), Vec(0.1, 1.6, 3.2), p.window, 0.8, true),
                         Shape("Counter", "Box", Vec(0.2, 0.45, 0), Vec(0.8, 0.9, 3.0), wood)});
        // Four strips 0.8 wide, centred from -1.2 to 1.2, join without gaps into a 3.2 long awning
        // as wide as the window, alternating accent and off-white.
        for (int i = 0; i < 4; ++i) {
            parts.push_back(Shape("Awning" + std::to_string(i), "Box", Vec(0.5, 2.6, -1.2 + 0.8 * i),
                                  Vec(1.4, 0.1, 0.8), i % 2 == 0 ? p.accent : Rgb{0.95, 0.93, 0.88}));
        }
        return Group(name, x, z, std::move(parts));
    }
    case Prop::Barrel:
        return Group(
            name, x, z,
            {Shape("Barrel", "Capsule", Vec(0, 0.55, 0), Vec(0.7, 1.1, 0.7), p.accent, 0.8),
             Shape("Barrel2", "Capsule", Vec(0.2, 0.55, 0.8), Vec(0.7, 1.1, 0.7), {0.25, 0.35, 0.45})});
    case Prop::Bench:
        return Group(name, x, z,
                     {Shape("Seat", "Box", Vec(0, 0.5, 0), Vec(0.6, 0.1, 2.2), wood),
                      Shape("Back", "Box", Vec(-0.28, 0.85, 0), Vec(0.08, 0.6, 2.2), wood),
                      Shape("Legs", "Box", Vec(0, 0.25, 0), Vec(0.5, 0.5, 1.8), grey, 0.7)});
    case Prop::Container:
        // The container is 2.4 deep, so it is set 0.6 further back: placed at x = -4.4 its centre
        // lands at -5.0 and its front at -3.8. The door at 1.22 stands slightly proud of the front
        // face at 1.2, so it stays visible.
        return Group(name, x - 0.6, z,
                     {Shape("Box", "Box", Vec(0, 1.3, 0), Vec(2.4, 2.6, 6.0), p.accent, dice.Range(0.7, 1.0)),
                      Shape("Door", "Box", Vec(1.22, 1.3, 0), Vec(0.05, 2.4, 5.6), p.accent, 0.6)});
    case Prop::Pillar:
        return Group(name, x, z,
                     {Shape("Pillar", "Box", Vec(0, 2.5, 0), Vec(0.7, 5.0, 0.7), p.building2, 1.2),
                      Shape("Stripe", "Box", Vec(0.36, 1.6, 0), Vec(0.02, 0.25, 0.72), p.kerb),
                      Shape("Tube", "Box", Vec(0.4, 3.2, 0), Vec(0.12, 0.1, 1.6), p.accent, 1.0, true)});
    case Prop::Vent:
        return Group(name, x, z,
                     {Shape("Unit", "Box", Vec(0, 0.6, 0), Vec(1.2, 1.2, 1.6), grey, 1.2),
                      Shape("Fan", "Sphere", Vec(0.61, 0.6, 0), Vec(0.05, 0.9, 0.9), grey, 0.6),
                      Shape("Neon", "Box", Vec(-0.2, 1.4, 0), Vec(0.1, 0.12, 1.6), p.accent, 1.0, true)});
    case Prop::Pallet:
        return Group(name, x, z,
                     {Shape("Pallet", "Box", Vec(0, 0.08, 0), Vec(1.1, 0.16, 1.1), wood, 0.9),
                      Shape("Sacks", "Capsule", Vec(0, 0.45, 0), Vec(0.9, 0.6, 0.9), {0.75, 0.68, 0.52})});
    }
    throw std::logic_error("unknown prop");
}

} // namespace

const std::vector<std::string>& StreetNames() {
    // The lambda runs once, on the first call, and copies the names in table order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Palette& p : Palettes()) {
            n.push_back(p.name);
        }
        return n;
    }();
    return names;
}

// Throws std::invalid_argument for a name that is not in the table. The length affects more than
// the extent: more buildings use up more draws, so the props and skyline of the same street differ
// between lengths.
json StreetTemplate(const std::string& name, double length) {
    const Palette* found = nullptr;
    uint32_t index = 0;
    for (const Palette& p : Palettes()) {
        if (p.name == name) {
            found = &p;
            break;
        }
        ++index;
    }
    if (found == nullptr) {
        throw std::invalid_argument("no street setting named " + name);
    }
    const Palette& p = *found;
    // The seed depends only on the palette's index, for example 9 for Docks at index 2.
    Dice dice(index + 7);
    const double start = -25;
    const double end = start + length;
    const double mid = (start + end) / 2;
    json children = json::array();
    children.push_back({{"name", "Sun"},
                        {"rotation", Vec(50, -60, 0)},
                        {"components", json::array({{{"type", "Light"},
                                                     {"fields",
                                                      {{"color", Colour(p.light)},
                                                       {"intensity", p.lightIntensity},
                                                       {"ambient", Colour(p.ambient)}}}}})}});
    // One unit thick and centred at y = -0.5, the floor has its top at y = 0, the ground level the
    // other pieces are measured from. The collider repeats the mesh size, so change both together.
    json floor = Shape("Floor", "Box", Vec(0, -0.5, mid), Vec(16, 1, length), p.floor);
    floor["layer"] = "Environment";
    floor["components"].push_back({{"type", "BoxCollider"}, {"fields", {{"size", Vec(16, 1, length)}}}});
    children.push_back(std::move(floor));
    // The kerb covers x from -4.0 to -3.0 and the pavement -5.3 to -3.9, so they overlap by 0.1
    // and show no gap.
    children.push_back(Shape("Kerb", "Box", Vec(-3.5, 0.08, mid), Vec(1.0, 0.16, length), p.kerb));
    children.push_back(Shape("Pavement", "Box", Vec(-4.6, 0.04, mid), Vec(1.4, 0.08, length), p.kerb, 0.8));
    children.push_back(Shape("Sky", "Box", Vec(-70, 20, mid), Vec(1, 90, length + 200), p.sky));

    // Low shop fronts and houses behind the props, with a few lit windows in the accent light: low
    // enough that the far skyline and the sky show above them.
    json buildings = json::array();
    int count = 0;
    // One house per 8 units, its 7.8 long wall leaving a narrow gap to the next. A length of 50
    // gives seven, from z = -25 to 23, and the last one reaches past the floor's end.
    for (double z = start; z < end; z += 8.0, ++count) {
        const double height = Round(dice.Range(3.2, 5.6));
        const Rgb& tone = count % 2 == 0 ? p.building : p.building2;
        json parts = json::array(
            {Shape("Wall", "Box", Vec(0, height / 2, 0), Vec(3, height, 7.8), tone, dice.Range(0.85, 1.05))});
        for (int w = 0; w < 2; ++w) {
            const bool lit = dice.Next() < 0.5;
            // The wall's front is at x = 1.5, so a pane at 1.52 stands just clear of it. Its
            // centre lies between half and three quarters of the wall's height, which keeps it
            // below the roof even at the lowest height, 3.2.
            parts.push_back(Shape("Window" + std::to_string(w), "Box",
                                  Vec(1.52, Round(height * dice.Range(0.5, 0.75)), -2 + 4 * w),
                                  Vec(0.05, 0.8, 1.0), lit ? p.window : Rgb{0.12, 0.12, 0.14},
                                  lit ? 0.9 : 1.0, lit));
        }
        buildings.push_back(Group("Building" + std::to_string(count), -7.0, z + 4, std::move(parts)));
    }
    children.push_back({{"name", "Buildings"}, {"children", std::move(buildings)}});

    // Props along the back edge of the floor, clear of the fighters' depth limits.
    json props = json::array();
    count = 0;
    // Each round draws the kind, then whatever MakeProp needs, then the step to the next prop.
    // Props keep 3 units from both ends, so a length of 6 or less gets none.
    for (double z = start + 3; z < end - 3; z += dice.Range(4.5, 7.5), ++count) {
        const Prop prop = p.props[static_cast<size_t>(dice.Index(p.props.size()))];
        props.push_back(MakeProp(prop, "Prop" + std::to_string(count), -4.4, z, p, dice));
    }
    children.push_back({{"name", "Props"}, {"children", std::move(props)}});

    // The far skyline: big, dark shapes that drift slowly past as the camera walks.
    json skyline = json::array();
    count = 0;
    // The towers start 40 units before the street and run up to 40 past it, so the view beyond
    // either end is not empty. Steps of 9 to 15 against widths of 6 to 11 leave irregular gaps and
    // now and then a slight overlap.
    for (double z = start - 40; z < end + 40; z += dice.Range(9, 15), ++count) {
        const double height = Round(dice.Range(10, 26));
        const double width = Round(dice.Range(6, 11));
        skyline.push_back(Shape("Tower" + std::to_string(count), "Box", Vec(-34, height / 2, z),
                                Vec(6, height, width), p.skyline, dice.Range(0.8, 1.15)));
    }
    children.push_back({{"name", "Skyline"}, {"children", std::move(skyline)}});

    // The ordered JSON type keeps keys in the order they were inserted, so the same name and
    // length give the same text when written out.
    return {{"kind", "Template"}, {"root", {{"name", p.name}, {"children", std::move(children)}}}};
}

} // namespace levelgen
