#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/key_codes.h"

#include <vector>

namespace engine {

class Button;
class InputState;
class UiSystem;
class World;

// Keyboard and controller navigation of every screen: the arrows (also a controller's stick and
// pad, which press them) move a visible focus between the buttons a finger could tap now, Enter or
// a controller's A presses the focused one, and Escape or B presses the screen's "cancel" button.
// The first arrow or Enter shows the focus on the largest button (the screen's main action); a
// pointer press hides it again. Buttons under a popup are out of reach, as they are for a finger.
class UiNavigation {
public:
    UiNavigation();
    // Key codes a controller's A and B buttons press besides their game keys.
    static constexpr int SubmitPadKey = KeyCode::JoystickButton0;     // South
    static constexpr int CancelPadKey = KeyCode::JoystickButton0 + 1; // East

    void Update(World& world, UiSystem& ui, const InputState& state);
    // A pointer went down: the player uses a finger or the mouse again.
    void PointerUsed();
    Button* Focused() const;
    // This frame's Escape (or B) pressed a screen's cancel button; a back key's other uses leave it be.
    bool CancelTaken() const { return _cancelTaken; }

private:
    void CollectCandidates(World& world, UiSystem& ui);
    void Focus(Button* button);
    Button* Largest() const;
    Button* Nearest(const Vec2& from) const;
    Button* Toward(const Vec2& direction) const;
    Button* CancelButton() const;

    Ref<Button> _focused;
    Vec2 _focusedAt{0, 0};
    bool _navigating = false;
    bool _cancelTaken = false;
    // Kept between frames, so navigating does not allocate.
    std::vector<Button*> _found;
    std::vector<Button*> _candidates;
};

} // namespace engine
