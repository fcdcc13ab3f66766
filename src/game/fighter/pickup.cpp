#include "game/fighter/pickup.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "game/data/config.h"
#include "game/fighter/fight_stage.h"

#include <algorithm>

namespace game {

namespace {
constexpr float UpwardPush = 1.5f;
constexpr float SidePush = 0.2f;
constexpr float EffectSeconds = 0.6f;
// How far a pickup lying under an on-screen control is moved at a time, and at most how often.
constexpr float ClearStep = 0.3f;
constexpr int ClearSteps = 16;
} // namespace

void Pickup::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_gamePlayManager", _gamePlayManager);
    visitor.Field("_pickUpRange", _pickUpRange);
    visitor.RequireRange("_pickUpRange", _pickUpRange, 0.0f, 10.0f);
    visitor.Field("_pickUpEffect", _pickUpEffect);
    if (visitor.IsReading() && !_pickUpEffect) {
        visitor.Reject("_pickUpEffect",
                       "a pickup needs the effect it shows when collected (its second child)");
    }
    visitor.Field("_myRigidBody", _myRigidBody);
    visitor.Field("_pickable", _pickable);
}

void Pickup::Awake() {
    if (!_gamePlayManager) {
        _gamePlayManager = FindFightStage();
    }
    _myTransform = &transform();
    _myRigidBody = GetComponent<engine::Rigidbody>();
    if (!_pickUpEffect && transform().ChildCount() > 1) {
        _pickUpEffect = &transform().GetChild(1)->gameObject();
    }
    if (engine::GameObject* effect = _pickUpEffect.Get()) {
        effect->SetActive(false);
    }
}

void Pickup::SpawnAt(const engine::Vec3& position, const engine::Vec2& depthRange, float depthSign) {
    gameObject().SetActive(true);
    _pickable = false;
    transform().SetPosition(position);
    // The depth push is drawn after the side push, with or without a body, so a seed replays alike.
    engine::Random& random = engine::Random::Global();
    const float x = random.Range(-SidePush, SidePush);
    const float z = random.Range(depthRange.x, depthRange.y) * depthSign;
    if (engine::Rigidbody* body = _myRigidBody.Get()) {
        const float scale = engine::Time::FixedDeltaTime() * Config::FORCE_MULTIPLYER;
        body->SetVelocity(engine::Vec3(0));
        body->AddForce(engine::Vec3(x, UpwardPush, z) * scale, engine::ForceMode::Force);
    }
    CancelInvoke("SetPickable");
    Invoke("SetPickable", PickableDelay, [this] {
        _pickable = true;
        KeepClearOfControls();
    });
}

void Pickup::KeepClearOfControls() {
    const engine::Camera* camera = engine::Camera::Main();
    const auto* ui = GetWorld().GetSystem<engine::UiSystem>();
    const FightStage* stage = _gamePlayManager.Get();
    if (camera == nullptr || ui == nullptr || stage == nullptr) {
        return;
    }
    // The controls sit in the screen's bottom corners: towards the back of the floor (up the screen)
    // and along the level towards the middle of the view is out from under them.
    engine::Vec3 position = transform().Position();
    const float back = std::min(stage->_up, stage->_down);
    const float towardsMiddle = camera->transform().Position().z >= position.z ? 1.0f : -1.0f;
    bool moved = false;
    for (int step = 0; step < ClearSteps; ++step) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(position);
        if (screen.z <= 0 || !ui->ControlCovers(engine::Vec2(screen.x, screen.y))) {
            break;
        }
        if (step % 2 == 0 && position.x - ClearStep >= back) {
            position.x -= ClearStep;
        } else {
            position.z += towardsMiddle * ClearStep;
        }
        moved = true;
    }
    if (moved) {
        transform().SetPosition(position);
        // Still rolling, it would roll straight back under the control.
        if (engine::Rigidbody* body = _myRigidBody.Get(); body != nullptr && !body->IsKinematic()) {
            body->SetVelocity(engine::Vec3(0));
            body->SetAngularVelocity(engine::Vec3(0));
        }
    }
}

void Pickup::Update() {
    FightStage* manager = _gamePlayManager.Get();
    if (manager == nullptr) {
        return;
    }
    const engine::Vec3 before = transform().Position();
    const engine::Vec3 inside = manager->InsidePlayArea(before, manager->SpecialBossScene(), EdgeMargin());
    if (inside != before) {
        transform().SetPosition(inside);
    }
    if (_pickable) {
        // A pickup may still roll when it becomes pickable, back under a control as well.
        KeepClearOfControls();
    }
    const engine::Transform* hero = _pickable ? manager->CollectingHero() : nullptr;
    if (hero == nullptr) {
        return;
    }
    if (glm::length(hero->Position() - transform().Position()) > _pickUpRange) {
        return;
    }
    Collected(*manager);
    Taken();
}

void Pickup::Taken() {
    if (engine::GameObject* effect = _pickUpEffect.Get()) {
        // The effect plays on where the pickup was, after the pickup itself is gone.
        effect->transform().SetParent(nullptr, true);
        effect->SetActive(false);
        effect->SetActive(true);
        // Delayed calls run on while the pickup is switched off.
        Invoke("HideEffect", EffectSeconds, [this] {
            if (engine::GameObject* shown = _pickUpEffect.Get()) {
                shown->SetActive(false);
            }
        });
    }
    gameObject().SetActive(false);
}

} // namespace game
