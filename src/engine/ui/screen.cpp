#include "engine/ui/screen.h"

#include "engine/core/camera.h"

#include <optional>

namespace engine {
namespace {

std::optional<Rect> g_safeArea;

} // namespace

int Screen::Width() {
    return static_cast<int>(Camera::ScreenSize().x);
}

int Screen::Height() {
    return static_cast<int>(Camera::ScreenSize().y);
}

Rect Screen::SafeArea() {
    const Rect whole{0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    if (!g_safeArea) {
        return whole;
    }
    // A safe area left over from a larger window must never reach outside the screen.
    const Vec2 min = glm::clamp(g_safeArea->Min(), whole.Min(), whole.Max());
    const Vec2 max = glm::clamp(g_safeArea->Max(), min, whole.Max());
    return Rect{min.x, min.y, max.x - min.x, max.y - min.y};
}

void Screen::SetSize(int width, int height) {
    Camera::SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
}

void Screen::SetSafeArea(const Rect& area) {
    g_safeArea = area;
}

void Screen::ClearSafeArea() {
    g_safeArea.reset();
}

} // namespace engine
