/*
 * Gives ordinary enemies differing looks and names without drawing random numbers. Choose turns
 * level, wave and place into three list indices, and Apply stores them on the fighter's component,
 * adjusts them for a woman and calls Dress. Dress recolours the figure's slots and hangs primitive
 * parts on its bones, while Name and Key read the same stored choice later. The choice must
 * therefore be set before any of those three is called.
 */
#include "game/fighter/fighter_variation.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/figure.h"
#include "game/data/config.h"
#include "game/fighter/character_control.h"

#include <array>

namespace game {

namespace {

using engine::Color;
using engine::Vec3;
using Slot = engine::FigureSlot;

// Muted street colours with one accent each: shirt, trousers, hair, accent (shoes, cap, jacket).
struct Palette {
    Color primary, secondary, hair, accent;
};
// Indexed by the wrapped palette number, so reordering the rows changes which enemy wears which
// colours.
constexpr std::array<Palette, FighterVariation::Palettes> StreetPalettes{{
    {{0.42f, 0.45f, 0.26f, 1}, {0.22f, 0.24f, 0.3f, 1}, {0.12f, 0.08f, 0.05f, 1}, {0.85f, 0.5f, 0.15f, 1}},
    {{0.25f, 0.36f, 0.55f, 1}, {0.18f, 0.18f, 0.2f, 1}, {0.3f, 0.2f, 0.1f, 1}, {0.8f, 0.15f, 0.15f, 1}},
    {{0.55f, 0.55f, 0.55f, 1}, {0.12f, 0.2f, 0.35f, 1}, {0.08f, 0.06f, 0.05f, 1}, {0.95f, 0.8f, 0.2f, 1}},
    {{0.45f, 0.3f, 0.2f, 1}, {0.35f, 0.32f, 0.25f, 1}, {0.15f, 0.1f, 0.06f, 1}, {0.2f, 0.6f, 0.55f, 1}},
    {{0.5f, 0.18f, 0.2f, 1}, {0.2f, 0.2f, 0.22f, 1}, {0.05f, 0.05f, 0.05f, 1}, {0.9f, 0.9f, 0.85f, 1}},
    {{0.16f, 0.2f, 0.34f, 1}, {0.4f, 0.36f, 0.28f, 1}, {0.55f, 0.4f, 0.2f, 1}, {0.95f, 0.55f, 0.1f, 1}},
    {{0.62f, 0.56f, 0.4f, 1}, {0.28f, 0.22f, 0.16f, 1}, {0.1f, 0.07f, 0.05f, 1}, {0.3f, 0.5f, 0.2f, 1}},
    {{0.22f, 0.22f, 0.24f, 1}, {0.3f, 0.38f, 0.5f, 1}, {0.35f, 0.25f, 0.15f, 1}, {0.85f, 0.25f, 0.5f, 1}},
}};
constexpr std::array<Color, 3> SkinTones{
    {{0.86f, 0.66f, 0.52f, 1}, {0.62f, 0.44f, 0.3f, 1}, {0.4f, 0.27f, 0.18f, 1}}};

// One primitive of an accessory; its colour comes from the figure's slot, so it follows the
// palette.
struct Part {
    const char* bone; // under the figure's root
    engine::PrimitiveMesh shape;
    Vec3 size, offset;
    Slot slot;
};
constexpr const char* Head = "Hips/Spine/Head";
constexpr const char* Chest = "Hips/Spine/Chest";
using Mesh = engine::PrimitiveMesh;
// Each accessory's parts, in the bones' own space (the face looks along +z).
const std::array<std::vector<Part>, FighterVariation::Accessories>& AccessoryParts() {
    // The outer order must match the Accessory enum: cap, bandana, glasses, jacket, beard. The
    // lists are built once, on the first call, and shared by all figures.
    static const std::array<std::vector<Part>, FighterVariation::Accessories> parts{{
        {{Head, Mesh::Sphere, {0.27f, 0.14f, 0.28f}, {0, 0.23f, -0.01f}, Slot::Accent},
         {Head, Mesh::Box, {0.22f, 0.025f, 0.15f}, {0, 0.215f, 0.15f}, Slot::Accent}},
        {{Head, Mesh::Box, {0.265f, 0.05f, 0.265f}, {0, 0.22f, 0}, Slot::Accent},
         {Head, Mesh::Box, {0.07f, 0.12f, 0.03f}, {0, 0.16f, -0.14f}, Slot::Accent}},
        {{Head, Mesh::Box, {0.2f, 0.05f, 0.03f}, {0, 0.15f, 0.125f}, Slot::Hair},
         {Head, Mesh::Box, {0.26f, 0.015f, 0.2f}, {0, 0.155f, 0.03f}, Slot::Hair}},
        {{Chest, Mesh::Box, {0.16f, 0.46f, 0.26f}, {-0.13f, 0.26f, 0}, Slot::Accent},
         {Chest, Mesh::Box, {0.16f, 0.46f, 0.26f}, {0.13f, 0.26f, 0}, Slot::Accent},
         {Chest, Mesh::Box, {0.3f, 0.08f, 0.12f}, {0, 0.5f, -0.08f}, Slot::Accent}},
        {{Head, Mesh::Box, {0.2f, 0.1f, 0.08f}, {0, 0.04f, 0.09f}, Slot::Hair},
         {Head, Mesh::Box, {0.12f, 0.025f, 0.03f}, {0, 0.1f, 0.125f}, Slot::Hair}},
    }};
    return parts;
}

// Steps through the lists by amounts that share no factor with their lengths, so the places of one
// wave run through every palette, accessory and name before any comes back.
constexpr int PaletteStep = 3, AccessoryStep = 2, NameStep = 5;
// Brings any index into 0 to count - 1, negative ones too: for -3 and 8 the remainder is -3,
// adding 8 gives 5. The count must not be zero.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

} // namespace

// The indices pass through without a range check; Dress and Name wrap them on use.
void FighterVariation::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_palette", _choice.palette);
    visitor.Field("_accessory", _choice.accessory);
    visitor.Field("_nameIndex", _choice.nameIndex);
}

// Level 1, wave 2 gives base 13: places 0, 1 and 2 get palettes 5, 0 and 3 and accessories 3, 0
// and 2. Palettes recur after 8 places and accessories after 5, so a pair of both recurs only
// after 40.
VariationChoice FighterVariation::Choose(int level, int wave, int place) {
    const int base = level * 7 + wave * 3;
    VariationChoice chosen;
    chosen.palette = Wrap(base + place * PaletteStep, Palettes);
    chosen.accessory = Wrap(level + wave + place * AccessoryStep, Accessories);
    // Wrapped to the male list's length whatever the fighter's gender; Name wraps again for the
    // list it uses.
    chosen.nameIndex = Wrap(base + place * NameStep, static_cast<int>(Config::MaleNames.size()));
    return chosen;
}

// The figure is checked first, so a fighter without one gets no component. An existing component
// is reused and its choice overwritten.
FighterVariation* FighterVariation::Apply(engine::GameObject& fighter, const VariationChoice& chosen) {
    auto* look = fighter.GetComponentInChildren<engine::FigureLook>(true);
    KA_FAIL_NULL_V_MSG(look, nullptr, "a fighter with variations needs a FigureLook on its figure");
    auto* variation = fighter.GetComponent<FighterVariation>();
    if (variation == nullptr) {
        variation = fighter.AddComponent<FighterVariation>();
    }
    variation->_choice = chosen;
    // No beard on a woman: she wears a cap instead.
    const auto* fighterControl = fighter.GetComponent<CharacterControl>();
    // Tests the index as given, which Choose keeps within 0 to 4. Without a CharacterControl the
    // gender is unknown and the choice stays as it is. The swap must come before Dress, which
    // builds from the stored choice.
    if (fighterControl != nullptr && fighterControl->_cinsiyet == cinsiyet::Female &&
        chosen.accessory == static_cast<int>(Accessory::Beard)) {
        variation->_choice.accessory = static_cast<int>(Accessory::Cap);
    }
    variation->Dress(fighter, true);
    return variation;
}

// Each call adds new parts and removes none, so a figure should be dressed once; a second call
// would stack another set on the same bones.
void FighterVariation::Dress(engine::GameObject& root, bool live) const {
    auto* look = root.GetComponentInChildren<engine::FigureLook>(true);
    KA_FAIL_NULL_MSG(look, "a fighter with variations needs a FigureLook on its figure");
    const Palette& palette = StreetPalettes[static_cast<size_t>(Wrap(_choice.palette, Palettes))];
    look->SetSlotColor(Slot::Primary, palette.primary);
    look->SetSlotColor(Slot::Secondary, palette.secondary);
    look->SetSlotColor(Slot::Hair, palette.hair);
    look->SetSlotColor(Slot::Accent, palette.accent);
    // The skin follows from the palette instead of an index of its own: palette 5 takes tone 5 % 3
    // = 2, the third.
    look->SetSlotColor(
        Slot::Skin,
        SkinTones[static_cast<size_t>(Wrap(_choice.palette, static_cast<int>(SkinTones.size())))]);
    engine::GameObject& figure = look->gameObject();
    engine::World& world = figure.GetWorld();
    for (const Part& part : AccessoryParts()[static_cast<size_t>(Wrap(_choice.accessory, Accessories))]) {
        engine::Transform* bone = figure.transform().Find(part.bone);
        // A figure lacking this bone loses only this part; the remaining parts are still tried.
        if (bone == nullptr) {
            continue;
        }
        // Created under construction so that shape, size, offset and slot are all set before the
        // part can awaken.
        engine::GameObject* object = world.CreateUnderConstruction("Variation", &bone->gameObject());
        auto* figurePart = object->AddComponent<engine::FigurePart>();
        figurePart->SetShape(part.shape);
        figurePart->SetSize(part.size);
        figurePart->SetOffset(part.offset);
        figurePart->SetSlot(part.slot);
        // A portrait's parts stay unawakened, since its model is never started.
        if (live) {
            world.Awaken(*object);
        }
    }
}

// Returns a reference into the configured list, which must not be empty. If the lists differ in
// length, the same index can land on a different position in each.
const std::string& FighterVariation::Name(bool female) const {
    const auto& names = female ? Config::FemaleNames : Config::MaleNames;
    return names[static_cast<size_t>(Wrap(_choice.nameIndex, static_cast<int>(names.size())))];
}

// The name index is left out because it does not change the look. Palette 5 with accessory 3 gives
// "v53"; the digits stay unambiguous while both indices are single digits, as Choose makes them.
std::string FighterVariation::Key() const {
    return "v" + std::to_string(_choice.palette) + std::to_string(_choice.accessory);
}

} // namespace game
