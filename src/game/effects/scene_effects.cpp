/*
 * Small scene behaviours that set up or change their object without calling each other, plus the
 * registration of the effect components. Layout, scaling and material choice are applied once at
 * start or creation, whereas the timed hiding restarts with each enable and the rotation advances
 * on each update.
 */
#include "game/effects/scene_effects.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/graphics/figure.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/screen.h"
#include "game/effects/color_effects.h"
#include "game/effects/fade_effects.h"
#include "game/effects/flicker.h"

namespace game {

void SafeArea::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("SafeAreaRect", SafeAreaRect);
    visitor.Field("canvas", canvas);
}

void SafeArea::ApplySafeArea() {
    engine::RectTransform* rect = SafeAreaRect.Get();
    if (rect == nullptr) {
        return;
    }
    const engine::Rect safe = engine::Screen::SafeArea();
    const engine::Canvas* c = canvas.Get();
    // The canvas height is preferred as the divisor, with the whole screen as fallback; a height
    // of zero or less leaves the anchors untouched.
    const float pixelHeight =
        c != nullptr ? c->ScreenRect().height : static_cast<float>(engine::Screen::Height());
    if (pixelHeight <= 0) {
        return;
    }
    // Only the top edge follows the safe area; the other anchors span the full parent. A safe area
    // with y 0 and height 2280 on 2400 pixels puts the top anchor at 0.95.
    rect->SetAnchors(engine::Vec2(0, 0), engine::Vec2(1, (safe.y + safe.height) / pixelHeight));
}

void SpriteStretch::Start() {
    // At least 1, so the division below stays defined if the screen reports no height.
    const float height = static_cast<float>(std::max(1, engine::Screen::Height()));
    // The scale grows with width over height and is shared by x and y: a 1080 by 1920 screen gives
    // about 0.288.
    const float k = static_cast<float>(engine::Screen::Width()) * 500.0f / (height * 1024.0f) * 1.05f;
    transform().SetLocalScale(engine::Vec3(k, k, 1.05f));
}

void DeactivateMe::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("LifeTime", LifeTime);
}

void DeactivateMe::OnEnable() {
    Invoke("DAME", LifeTime, [this] { gameObject().SetActive(false); });
}

void DeactivateMe::OnDisable() {
    // Without this, a timer left from an earlier showing could hide the object too soon after it
    // is enabled again.
    CancelInvoke("DAME");
}

void RandomMaterials::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_materials", _materials);
}

void RandomMaterials::Awake() {
    if (_materials.empty()) {
        return;
    }
    // Drawn once, before the kind of body is known, so all parts of a figure get the same
    // material.
    const engine::Material& chosen = _materials[static_cast<size_t>(
        engine::Random::Global().Range(0, static_cast<int>(_materials.size())))];
    // A mesh takes precedence: the first one found is dressed and figure parts are then not
    // considered.
    if (auto* mesh = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        mesh->GetMaterial() = chosen;
        return;
    }
    // A figure is the skinned body here: every part of it wears the chosen material.
    std::vector<engine::FigurePart*> parts;
    gameObject().GetComponentsInChildren(parts, true);
    for (engine::FigurePart* part : parts) {
        part->GetMaterial() = chosen;
    }
}

void RotateAround::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("speed", speed);
}

void RotateAround::Update() {
    // Scaling by the frame time makes the spin independent of frame rate: a speed of 90 turns 1.8
    // degrees in a 0.02 second frame.
    transform().Rotate(engine::Vec3(0, 0, speed * engine::Time::DeltaTime()));
}

void RegisterEffectsComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::RegisterComponent<AnimationCustomImage>();
    ComponentRegistry::RegisterComponent<AnimationCustomObject>();
    ComponentRegistry::RegisterComponent<Flicker>();
    ComponentRegistry::RegisterComponent<ButtonFlicker>();
    ComponentRegistry::RegisterComponent<Shining>();
    // These two are registered as concrete types; their shared template base has no entry of its
    // own.
    ComponentRegistry::RegisterComponent<TextEffect>();
    ComponentRegistry::RegisterComponent<ImageEffectt>();
    ComponentRegistry::RegisterComponent<UIFader>();
    ComponentRegistry::RegisterComponent<SafeArea>();
    ComponentRegistry::RegisterComponent<SpriteStretch>();
    ComponentRegistry::RegisterComponent<DeactivateMe>();
    ComponentRegistry::RegisterComponent<RandomMaterials>();
    ComponentRegistry::RegisterComponent<RotateAround>();
}

} // namespace game
