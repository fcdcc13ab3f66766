/*
 * Builds a small UI world for tests to derive from: a screen, the UI system and one canvas, with
 * helpers that place elements and feed in pointers. A test queues a pointer, steps _world so that
 * it takes effect, and reads the result through Input().
 */
#pragma once

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace ui_testing {

// Layouts come out in fractional pixels: rectangles are equal to a hundredth of a pixel.
inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

// A 1280×720 screen with the UI installed and one canvas at a 1280×720 reference resolution.
class UiFixture : public ::testing::Test {
protected:
    // The screen size is set before the canvas is made and equals its reference resolution, so one
    // canvas unit is one pixel.
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        _ui = &engine::InstallUi(_world.world());
        _canvas = MakeCanvas("Canvas", 0);
    }
    // The size is set through a static call and outlives the fixture, so a test that changes it
    // must not pass it on to the next.
    void TearDown() override { engine::Screen::SetSize(1280, 720); }

    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        engine::GameObject* object = _world->CreateGameObject(name);
        object->AddComponent<engine::RectTransform>();
        auto* canvas = object->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution(engine::Vec2(1280, 720));
        canvas->SetSortOrder(sortOrder);
        return canvas;
    }

    // An element with an image (so pointers can hit it), anchored at one point.
    engine::GameObject* Element(engine::GameObject* parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size) {
        engine::GameObject* object = _world->CreateGameObject(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(position);
        // With both anchors at one point the size delta is the full size, not an addition to a
        // stretched one.
        rect->SetSizeDelta(size);
        object->AddComponent<engine::Image>();
        return object;
    }
    engine::GameObject* CanvasObject() { return &_canvas->gameObject(); }

    void Pointer(int64_t id, engine::PointerPhase phase, engine::Vec2 position) {
        _ui->QueuePointer(engine::PointerEvent{id, phase, position});
    }
    const engine::InputState& Input() { return _world->GetSystem<engine::InputSystem>()->State(); }

    testing_support::TestWorld _world;
    engine::UiSystem* _ui = nullptr;
    engine::Canvas* _canvas = nullptr;
};

} // namespace ui_testing
