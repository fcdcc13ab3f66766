#include "engine/ui/screen.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"

#include <optional>

namespace engine {
namespace {

// Set by the platform for its window: it goes with the engine that runs that window.
struct SafeAreaState {
    std::optional<Rect> area;
};

std::optional<Rect>& CurrentSafeArea() {
    return Engine::Current().Service<SafeAreaState>().area;
}

} // namespace

int Screen::Width() {
    return static_cast<int>(Camera::ScreenSize().x);
}

int Screen::Height() {
    return static_cast<int>(Camera::ScreenSize().y);
}

Rect Screen::SafeArea() {
    const Rect whole{0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    const std::optional<Rect>& safeArea = CurrentSafeArea();
    if (!safeArea) {
        return whole;
    }
    // A safe area left over from a larger window must never reach outside the screen.
    const Vec2 min = glm::clamp(safeArea->Min(), whole.Min(), whole.Max());
    const Vec2 max = glm::clamp(safeArea->Max(), min, whole.Max());
    return Rect{min.x, min.y, max.x - min.x, max.y - min.y};
}

void Screen::SetSize(int width, int height) {
    Camera::SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
}

void Screen::SetSafeArea(const Rect& area) {
    CurrentSafeArea() = area;
}

void Screen::ClearSafeArea() {
    CurrentSafeArea().reset();
}

} // namespace engine
