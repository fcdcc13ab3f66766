/*
 * Builds a jointed humanoid from a constant table with one row per bone. A single pass over the
 * table creates each bone's object under its parent, places it, and copies the row's shape into a
 * FigurePart. Colours are not stored per bone: a row names a slot, and the FigureLook on the root
 * holds the colours given for the primary and secondary slots.
 */
#include "engine/graphics/test_figure.h"

#include "engine/core/world.h"
#include "engine/graphics/blob_shadow.h"
#include "engine/graphics/figure.h"

namespace engine {
namespace {

// One row of the table. Rows must stand after their parent's row, because the build loop looks the
// parent up among the bones already made.
struct BoneLayout {
    const char* name;
    int parent; // index into the table, -1 for the hips (child of the root)
    // Joint position in the parent's space, with left at negative x. The values add up along a
    // chain: 0.95 - 0.05 - 0.43 - 0.42 puts the foot joint 0.05 above the root.
    Vec3 position;
    PrimitiveMesh shape;
    Vec3 size;
    // Shifts the shape away from its joint so that limbs hang from where they turn. The foot's
    // -0.01 centres its 0.08 high box at 0.04, which brings the sole to 0, level with the root.
    Vec3 offset;
    FigureSlot slot;
};

// clang-format off
constexpr BoneLayout Bones[] = {
    {"Hips",      -1, {0, 0.95f, 0},       PrimitiveMesh::Box,     {0.34f, 0.18f, 0.2f},  {0, 0, 0},        FigureSlot::Secondary},
    {"Spine",      0, {0, 0.1f, 0},        PrimitiveMesh::Box,     {0.34f, 0.22f, 0.2f},  {0, 0.1f, 0},     FigureSlot::Primary},
    {"Chest",      1, {0, 0.22f, 0},       PrimitiveMesh::Box,     {0.44f, 0.3f, 0.24f},  {0, 0.13f, 0},    FigureSlot::Primary},
    {"Neck",       2, {0, 0.3f, 0},        PrimitiveMesh::Capsule, {0.1f, 0.1f, 0.1f},    {0, 0.03f, 0},    FigureSlot::Skin},
    {"Head",       3, {0, 0.08f, 0},       PrimitiveMesh::Sphere,  {0.24f, 0.28f, 0.25f}, {0, 0.12f, 0.01f}, FigureSlot::Skin},
    {"UpperArmL",  2, {-0.28f, 0.25f, 0},  PrimitiveMesh::Capsule, {0.12f, 0.32f, 0.12f}, {0, -0.14f, 0},   FigureSlot::Primary},
    {"ForearmL",   5, {0, -0.29f, 0},      PrimitiveMesh::Capsule, {0.1f, 0.28f, 0.1f},   {0, -0.13f, 0},   FigureSlot::Skin},
    {"HandL",      6, {0, -0.27f, 0},      PrimitiveMesh::Sphere,  {0.11f, 0.11f, 0.11f}, {0, -0.04f, 0},   FigureSlot::Accent},
    {"UpperArmR",  2, {0.28f, 0.25f, 0},   PrimitiveMesh::Capsule, {0.12f, 0.32f, 0.12f}, {0, -0.14f, 0},   FigureSlot::Primary},
    {"ForearmR",   8, {0, -0.29f, 0},      PrimitiveMesh::Capsule, {0.1f, 0.28f, 0.1f},   {0, -0.13f, 0},   FigureSlot::Skin},
    {"HandR",      9, {0, -0.27f, 0},      PrimitiveMesh::Sphere,  {0.11f, 0.11f, 0.11f}, {0, -0.04f, 0},   FigureSlot::Accent},
    {"ThighL",     0, {-0.1f, -0.05f, 0},  PrimitiveMesh::Capsule, {0.16f, 0.46f, 0.16f}, {0, -0.21f, 0},   FigureSlot::Secondary},
    {"ShinL",     11, {0, -0.43f, 0},      PrimitiveMesh::Capsule, {0.13f, 0.43f, 0.13f}, {0, -0.2f, 0},    FigureSlot::Secondary},
    {"FootL",     12, {0, -0.42f, 0},      PrimitiveMesh::Box,     {0.12f, 0.08f, 0.25f}, {0, -0.01f, 0.05f}, FigureSlot::Accent},
    {"ThighR",     0, {0.1f, -0.05f, 0},   PrimitiveMesh::Capsule, {0.16f, 0.46f, 0.16f}, {0, -0.21f, 0},   FigureSlot::Secondary},
    {"ShinR",     14, {0, -0.43f, 0},      PrimitiveMesh::Capsule, {0.13f, 0.43f, 0.13f}, {0, -0.2f, 0},    FigureSlot::Secondary},
    {"FootR",     15, {0, -0.42f, 0},      PrimitiveMesh::Box,     {0.12f, 0.08f, 0.25f}, {0, -0.01f, 0.05f}, FigureSlot::Accent},
};
// clang-format on

} // namespace

GameObject* BuildTestFigure(World& world, const std::string& name, const Vec3& feetPosition,
                            const Color& primary, const Color& secondary) {
    GameObject* root = world.CreateGameObject(name);
    root->transform().SetPosition(feetPosition);
    auto* look = root->AddComponent<FigureLook>();
    // Skin and Accent are left at whatever FigureLook starts with.
    look->SetSlotColor(FigureSlot::Primary, primary);
    look->SetSlotColor(FigureSlot::Secondary, secondary);
    root->AddComponent<BlobShadow>();
    constexpr int count = static_cast<int>(std::size(Bones));
    // Holds the created objects at the same indices as the table, so a row's parent number can be
    // used directly.
    GameObject* bones[count] = {};
    for (int i = 0; i < count; ++i) {
        const BoneLayout& layout = Bones[i];
        // ForearmL, row 6, names parent 5 and finds UpperArmL already made; the hips' -1 selects
        // the root instead.
        bones[i] = world.CreateGameObject(layout.name, layout.parent < 0 ? root : bones[layout.parent]);
        bones[i]->transform().SetLocalPosition(layout.position);
        auto* part = bones[i]->AddComponent<FigurePart>();
        part->SetShape(layout.shape);
        part->SetSize(layout.size);
        part->SetOffset(layout.offset);
        part->SetSlot(layout.slot);
    }
    return root;
}

} // namespace engine
