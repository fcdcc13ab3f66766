#pragma once

#include "engine/ui/rect.h"

namespace engine {

// The drawable size of the window in pixels (1280×720 until a window or a test says otherwise) and
// the part of it free of notches and rounded corners.
class Screen {
public:
    static int Width();
    static int Height();
    // x, y, width, height in pixels, origin bottom-left; the whole screen unless set.
    static Rect SafeArea();

    // Written by the platform when the window is created or resized (and by tests).
    static void SetSize(int width, int height);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
};

} // namespace engine
