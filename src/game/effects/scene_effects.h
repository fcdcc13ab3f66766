#pragma once

#include "engine/core/component.h"
#include "engine/graphics/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace game {

// Keeps a UI rectangle below the notch: its top anchor follows the top of the screen's safe area.
class SafeArea : public engine::Behaviour {
    KA_COMPONENT(SafeArea)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override { ApplySafeArea(); }
    void ApplySafeArea();

    engine::Ref<engine::RectTransform> SafeAreaRect;
    engine::Ref<engine::Canvas> canvas;
};

// Stretches a background sprite designed for 500×1024 to the screen's aspect.
class SpriteStretch : public engine::Behaviour {
    KA_COMPONENT(SpriteStretch)
public:
    void Start() override;
};

// Hides its object `LifeTime` seconds after it was shown (effects that play once).
class DeactivateMe : public engine::Behaviour {
    KA_COMPONENT(DeactivateMe)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    float LifeTime = 1;
};

// Dresses the object's mesh in one of `_materials`, chosen at random when it is created.
class RandomMaterials : public engine::Behaviour {
    KA_COMPONENT(RandomMaterials)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;

    std::vector<engine::Material> _materials;
};

// Spins the object about its z axis, `speed` degrees per second.
class RotateAround : public engine::Behaviour {
    KA_COMPONENT(RotateAround)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    float speed = 0;
};

// Registers every presentation effect component.
void RegisterEffectsComponents();

} // namespace game
