#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class MenuManager;

// The skill tutorial: one step per call, each showing the control to use next ringed, with the
// pointing hand on it and the rest of the screen dimmed around it; the call after the last step ends
// the tutorial. The dim and the hand sit on a canvas of their own just above the menu's, so they lie
// over every panel; they only darken, and never catch a tap.
class TutorialController : public engine::Behaviour {
    KA_COMPONENT(TutorialController)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    // The dim and the hand follow the lit control wherever the menu lays it out.
    void LateUpdate() override;
    void OnDisable() override;

    void ActiveTutorial();
    // Puts a highlight with the pointing hand on each of `targets`, the controls in step order.
    void SetSteps(const std::vector<engine::GameObject*>& targets);
    bool Running() const;

    engine::Ref<MenuManager> menuManager;
    engine::Ref<engine::GameObject> mainAnim;
    std::vector<engine::Ref<engine::GameObject>> listButton;
    int idTutorial = 0;
    // The dim around the lit control and the tutorial's banner, in pieces "Dim0".."Dim8".
    engine::Ref<engine::GameObject> dim;

private:
    void BuildDim();
    void PlaceDim();
    engine::GameObject* Lit() const;
};

} // namespace game
