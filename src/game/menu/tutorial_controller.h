#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace game {

class MenuManager;

// The skill tutorial: one step per call, each showing the control to use next with the pointing hand
// on it; the call after the last step ends the tutorial.
class TutorialController : public engine::Behaviour {
    KA_COMPONENT(TutorialController)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    void ActiveTutorial();
    // Puts a highlight with the pointing hand on each of `targets`, the controls in step order.
    void SetSteps(const std::vector<engine::GameObject*>& targets);
    bool Running() const;

    engine::Ref<MenuManager> menuManager;
    engine::Ref<engine::GameObject> mainAnim;
    std::vector<engine::Ref<engine::GameObject>> listButton;
    int idTutorial = 0;
};

} // namespace game
