#include "game/menu/tutorial_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_widgets.h"

namespace game {

namespace {

const engine::Color HighlightColour{1.0f, 0.85f, 0.2f, 1};
const engine::Color HandColour{1.0f, 0.93f, 0.8f, 1};

} // namespace

void TutorialController::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("menuManager", menuManager);
    visitor.Field("mainAnim", mainAnim);
    visitor.Field("listButton", listButton);
    visitor.Field("idTutorial", idTutorial);
}

bool TutorialController::Running() const {
    const MenuManager* menu = menuManager.Get();
    return menu != nullptr && menu->isTutorialSkill;
}

void TutorialController::SetSteps(const std::vector<engine::GameObject*>& targets) {
    if (!listButton.empty()) {
        return;
    }
    engine::World& world = GetWorld();
    for (engine::GameObject* target : targets) {
        // A ring a little larger than the control, drawn over it.
        engine::Image* ring = nullptr;
        if (target != nullptr) {
            const auto* rect = target->GetComponent<engine::RectTransform>();
            const engine::Vec2 size =
                rect != nullptr ? rect->SizeDelta() + engine::Vec2(18) : engine::Vec2(120);
            ring = skill_widgets::Box(world, target, "TutorialStep", engine::Vec2(0), size, "Ring",
                                      HighlightColour);
            ring->gameObject().SetActive(false);
        }
        listButton.emplace_back(ring != nullptr ? &ring->gameObject() : nullptr);
    }
    if (!mainAnim) {
        // The pointing hand: a fingertip with its palm below and to the right.
        engine::Image* hand = skill_widgets::Box(world, nullptr, "TutorialHand", engine::Vec2(38, -52),
                                                 engine::Vec2(46, 64), "Rounded", HandColour);
        skill_widgets::Box(world, &hand->gameObject(), "Finger", engine::Vec2(-14, 40), engine::Vec2(16, 40),
                           "Rounded", HandColour);
        hand->gameObject().SetActive(false);
        mainAnim = &hand->gameObject();
    }
}

void TutorialController::ActiveTutorial() {
    const int steps = static_cast<int>(listButton.size());
    if (idTutorial >= steps) {
        menu_shared::SetAllActive(listButton, false);
        menu_shared::SetActive(mainAnim, false);
        if (MenuManager* menu = menuManager.Get()) {
            menu->isTutorialSkill = false;
        }
        gameObject().SetActive(false);
        return;
    }
    for (int i = 0; i < steps; ++i) {
        menu_shared::SetActive(listButton[static_cast<size_t>(i)], i == idTutorial);
    }
    engine::GameObject* shown = listButton[static_cast<size_t>(idTutorial)].Get();
    if (engine::GameObject* hand = mainAnim.Get(); hand != nullptr && shown != nullptr) {
        hand->transform().SetParent(&shown->transform(), false);
        hand->SetActive(true);
    }
    ++idTutorial;
}

} // namespace game
