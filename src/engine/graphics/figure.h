#pragma once

#include "engine/graphics/material.h"
#include "engine/graphics/primitive_mesh.h"
#include "engine/graphics/scene_drawable.h"

#include <array>
#include <string>

namespace engine {

// Which of the character's colours a body part wears.
enum class FigureSlot { Primary = 0, Secondary = 1, Skin = 2, Hair = 3, Accent = 4 };
constexpr int FigureSlotCount = 5;

// A character's look, on the figure's root: its colours per slot and its proportions. Every
// FigurePart below reads it, so one template of bones serves every hero and thug.
class FigureLook : public Behaviour {
    KA_COMPONENT(FigureLook)
public:
    const Color& SlotColor(FigureSlot slot) const { return _colors[static_cast<int>(slot)]; }
    void SetSlotColor(FigureSlot slot, const Color& color) { _colors[static_cast<int>(slot)] = color; }
    // Widens (x, z) or lengthens (y) every part: a brute is bulkier, a kickboxer leaner.
    const Vec3& Proportions() const { return _proportions; }
    void SetProportions(const Vec3& proportions) { _proportions = proportions; }
    // Multiplies every part's colour: flicker and hit flashes tint the whole figure at once.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }

    // Content: "primary", "secondary", "skin", "hair", "accent", "proportions", "tint".
    void Fields(FieldVisitor& visitor) override;

private:
    std::array<Color, FigureSlotCount> _colors{Color{0.8f, 0.1f, 0.1f, 1}, Color{0.2f, 0.2f, 0.22f, 1},
                                               Color{0.85f, 0.65f, 0.5f, 1}, Color{0.15f, 0.1f, 0.05f, 1},
                                               Color{1, 0.8f, 0.2f, 1}};
    Vec3 _proportions{1, 1, 1};
    Color _tint{1, 1, 1, 1};
};

// One body part on a skeleton bone: a primitive of `size` placed at `offset` from the bone (so a
// forearm hangs between the elbow and the wrist), coloured by the figure's slot.
class FigurePart : public SceneDrawable {
    KA_COMPONENT(FigurePart)
public:
    PrimitiveMesh Shape() const { return _shape; }
    void SetShape(PrimitiveMesh shape);
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size) { _size = size; }
    const Vec3& Offset() const { return _offset; }
    void SetOffset(const Vec3& offset) { _offset = offset; }
    FigureSlot Slot() const { return _slot; }
    void SetSlot(FigureSlot slot) { _slot = slot; }

    // The look of the nearest figure root above (cached once found; null for a loose part).
    const FigureLook* Look() const;
    // The colour to draw with: slot colour × tint, or white without a look.
    Color DrawColor() const;
    // Unit primitive → world, with the look's proportions applied to size and offset.
    Mat4 PartMatrix() const;
    // Emission and alpha effects on a single part (a glowing fist during a power-up).
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }

    // Content: "shape" by name, "size", "offset", "slot" (0..4).
    void Fields(FieldVisitor& visitor) override;
    void Submit(SceneSink& sink) const override;

private:
    PrimitiveMesh _shape = PrimitiveMesh::Capsule;
    std::string _shapeName = "Capsule";
    Vec3 _size{0.2f, 0.4f, 0.2f};
    Vec3 _offset{0, 0, 0};
    FigureSlot _slot = FigureSlot::Primary;
    Material _material;
    mutable Ref<FigureLook> _look;
};

} // namespace engine
