#pragma once

#include "engine/core/component.h"

namespace engine {

// Marks a UI element that covers an edge of the screen, such as an advertisement banner along the
// bottom. While it is active its strip is taken out of the UI's safe area, as a phone's own insets
// are, so canvases that keep to the safe area lay their controls out clear of it and get them back
// when it hides. Only a rectangle touching the bottom or the top of the safe area trims it; one in
// the middle leaves it whole. A cover inside a canvas that keeps to the safe area is not counted, as
// it would be laid out against the very area it trims.
class ScreenCover : public Behaviour {
    KA_COMPONENT(ScreenCover)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace engine
