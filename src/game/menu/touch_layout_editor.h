#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"
#include "game/control/touch_layout_slot.h"
#include "game/data/touch_layout.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class ObjectTemplate;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class TouchLayoutEditor;

// A control's stand-in in the touch layout editor (or, with `resize`, the knob on the chosen one's
// corner): a finger or the mouse drags it.
class TouchLayoutHandle : public engine::Behaviour, public engine::PointerHandler {
    KA_COMPONENT(TouchLayoutHandle)
public:
    // Content: "resize".
    void Fields(engine::FieldVisitor& visitor) override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data, bool overSelf) override;

    engine::Ref<TouchLayoutEditor> _editor;
    int _index = -1;
    bool resize = false;
};

// The settings' touch layout editor: the fight's on-screen controls (the joystick, the fight
// buttons, the skill places, pause) laid out over the screen as the fight shows them, to be dragged
// and sized within the safe area, with the layout's opacity and a reset. A finger or the mouse drags
// a control and the knob on its corner sizes it; with keys or a controller the arrows pick a control,
// Enter (A) takes it to move with the arrows, Enter again to size it (up and right larger), Enter
// once more or Escape (B) puts it down. Every change is saved at once for this screen's shape.
class TouchLayoutEditor : public engine::Behaviour {
    KA_COMPONENT(TouchLayoutEditor)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // What the handles report: a press chooses, a drag (screen pixels since the press) moves or sizes.
    void Choose(int index);
    // Enter (A) on a stand-in: takes it to move, then to size, then puts it down.
    void Submit(int index);
    void DragTo(int index, const engine::Vec2& sincePress, bool resize);
    void EndDrag();

    // The layout as edited now.
    TouchLayout Edited() const;
    int Selected() const { return _selected; }
    float Opacity() const { return _opacity; }

    engine::Ref<engine::RectTransform> _handles; // where the stand-ins go: the whole safe area
    engine::ObjectTemplate* _handleTemplate = nullptr;
    engine::Ref<engine::RectTransform> _knob;
    engine::Ref<engine::Text> _status;
    engine::Ref<engine::Text> _opacityText;
    engine::Ref<engine::Button> _smaller, _bigger, _fainter, _stronger, _reset, _done;

private:
    enum class KeyMode { None, Move, Size };
    struct Entry {
        engine::Ref<TouchLayoutSlot> slot;
        TouchLayoutFrame frame;
        TouchLayoutPlacement content;
        TouchLayoutPlacement placement;
        engine::Ref<engine::GameObject> handle;
    };

    engine::Rect Area() const;
    void Open();
    void Show(size_t index);
    void ShowAll();
    void Save();
    void Resize(float step);
    void ChangeOpacity(float step);
    void Reset();
    void SetKeyMode(KeyMode mode);
    void KeyStep(float seconds);

    std::vector<Entry> _entries;
    float _opacity = 1;
    int _selected = -1;
    TouchLayoutPlacement _dragStart;
    KeyMode _keyMode = KeyMode::None;
    float _heldFor = 0;
    std::string _aspect;
    struct SavedButton {
        engine::Ref<engine::Button> button;
        bool navigable;
        bool cancel;
    };
    std::vector<SavedButton> _keyModeButtons;
};

} // namespace game
