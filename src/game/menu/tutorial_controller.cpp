#include "game/menu/tutorial_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_widgets.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace game {

namespace {

const engine::Color HighlightColour{1.0f, 0.85f, 0.2f, 1};
const engine::Color HandColour{1.0f, 0.93f, 0.8f, 1};
const engine::Color DimColour{0, 0, 0, 0.55f};
// Just above the menu's canvas, below the advertisements'.
constexpr int DimSortOrder = 31;
// The dim is cut around two holes, the lit control and the tutorial's banner: at most five bands of
// at most three pieces (1 + 2 + 3 + 2 + 1).
constexpr size_t DimPieces = 9;
// The hand's palm from its fingertip, in canvas units (the finger points up and a little left), and
// where the fingertip rests on the lit control: towards its lower right, so its face stays readable.
const engine::Vec2 HandOffset{38, -52};
const engine::Vec2 PalmFromFingertip{14, -60};
const engine::Vec2 FingertipOnControl{0.3f, -0.25f};

// Lays `rect` over the screen pixels `area` of its canvas, `scale` pixels a unit.
void CoverPixels(engine::RectTransform& rect, const engine::Rect& area, const engine::Vec2& scale) {
    rect.SetAnchors(engine::Vec2(0), engine::Vec2(0));
    rect.SetPivot(engine::Vec2(0));
    rect.SetAnchoredPosition(area.Min() / scale);
    rect.SetSizeDelta(glm::max(area.Size(), engine::Vec2(0)) / scale);
}

// Cuts `screen` into the rectangles that lie outside every one of `holes`: bands between the holes'
// lower and upper edges, each less the holes across it. Returns how many it wrote to `out`.
size_t AroundHoles(const engine::Rect& screen, const std::array<engine::Rect, 2>& holes, size_t holeCount,
                   std::array<engine::Rect, DimPieces>& out) {
    std::array<float, 6> edges{screen.y, screen.Max().y};
    size_t edgeCount = 2;
    for (size_t i = 0; i < holeCount; ++i) {
        edges[edgeCount++] = std::clamp(holes[i].y, screen.y, screen.Max().y);
        edges[edgeCount++] = std::clamp(holes[i].Max().y, screen.y, screen.Max().y);
    }
    // A handful of edges: an insertion sort.
    for (size_t i = 1; i < edgeCount; ++i) {
        for (size_t j = i; j > 0 && edges[j] < edges[j - 1]; --j) {
            std::swap(edges[j], edges[j - 1]);
        }
    }
    size_t count = 0;
    for (size_t band = 0; band + 1 < edgeCount; ++band) {
        const float low = edges[band], high = edges[band + 1];
        if (high <= low) {
            continue;
        }
        // The holes across this band, left to right.
        std::array<engine::Rect, 2> across{};
        size_t acrossCount = 0;
        for (size_t i = 0; i < holeCount; ++i) {
            if (holes[i].y <= low && holes[i].Max().y >= high) {
                across[acrossCount++] = holes[i];
            }
        }
        if (acrossCount == 2 && across[1].x < across[0].x) {
            std::swap(across[0], across[1]);
        }
        float from = screen.x;
        for (size_t i = 0; i <= acrossCount; ++i) {
            const float to = i < acrossCount ? std::max(across[i].x, from) : screen.Max().x;
            if (to > from && count < out.size()) {
                out[count++] = {from, low, to - from, high - low};
            }
            if (i < acrossCount) {
                from = std::max(from, across[i].Max().x);
            }
        }
    }
    return count;
}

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
    BuildDim();
    if (!mainAnim) {
        // The pointing hand: a fingertip with its palm below and to the right.
        engine::Image* hand = skill_widgets::Box(world, dim.Get(), "TutorialHand", HandOffset,
                                                 engine::Vec2(46, 64), "Rounded", HandColour);
        skill_widgets::Box(world, &hand->gameObject(), "Finger", engine::Vec2(-14, 40), engine::Vec2(16, 40),
                           "Rounded", HandColour);
        hand->gameObject().SetActive(false);
        mainAnim = &hand->gameObject();
    }
}

void TutorialController::BuildDim() {
    if (dim) {
        return;
    }
    engine::World& world = GetWorld();
    engine::GameObject* root = world.CreateGameObject("TutorialDim");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution(engine::Vec2(1920, 1080));
    canvas->SetMatchWidthOrHeight(0.5f);
    canvas->SetSortOrder(DimSortOrder);
    for (size_t i = 0; i < DimPieces; ++i) {
        skill_widgets::Box(world, root, "Dim" + std::to_string(i), engine::Vec2(0), engine::Vec2(0), "",
                           DimColour);
    }
    root->SetActive(false);
    dim = root;
}

engine::GameObject* TutorialController::Lit() const {
    if (idTutorial <= 0 || static_cast<size_t>(idTutorial) > listButton.size()) {
        return nullptr;
    }
    engine::GameObject* ring = listButton[static_cast<size_t>(idTutorial - 1)].Get();
    return ring != nullptr && ring->ActiveInHierarchy() ? ring : nullptr;
}

void TutorialController::LateUpdate() {
    PlaceDim();
}

void TutorialController::OnDisable() {
    menu_shared::SetActive(dim, false);
}

void TutorialController::PlaceDim() {
    engine::GameObject* root = dim.Get();
    engine::GameObject* ring = Lit();
    const auto* spot = ring != nullptr ? ring->GetComponent<engine::RectTransform>() : nullptr;
    if (root == nullptr || spot == nullptr || !Running()) {
        menu_shared::SetActive(dim, false);
        return;
    }
    root->SetActive(true);
    const engine::Rect hole = spot->ScreenRect();
    // The tutorial's banner (this object) stays lit too: its message is what the player reads.
    std::array<engine::Rect, 2> holes{hole};
    size_t holeCount = 1;
    if (const auto* banner = GetComponent<engine::RectTransform>(); banner != nullptr) {
        holes[holeCount++] = banner->ScreenRect();
    }
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::Width()),
                              static_cast<float>(engine::Screen::Height())};
    std::array<engine::Rect, DimPieces> pieces{};
    const size_t count = AroundHoles(screen, holes, holeCount, pieces);
    for (size_t i = 0; i < DimPieces; ++i) {
        engine::Transform* piece = root->transform().Find("Dim" + std::to_string(i));
        auto* rect = piece != nullptr ? piece->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        if (rect != nullptr) {
            CoverPixels(*rect, i < count ? pieces[i] : engine::Rect{}, rect->PositionScale());
        }
    }
    if (engine::GameObject* hand = mainAnim.Get()) {
        if (auto* rect = hand->GetComponent<engine::RectTransform>()) {
            const engine::Vec2 scale = rect->PositionScale();
            rect->SetAnchors(engine::Vec2(0), engine::Vec2(0));
            const engine::Vec2 fingertip = hole.Center() + hole.Size() * FingertipOnControl;
            rect->SetAnchoredPosition(fingertip / scale + PalmFromFingertip);
        }
    }
}

void TutorialController::ActiveTutorial() {
    const int steps = static_cast<int>(listButton.size());
    if (idTutorial >= steps) {
        menu_shared::SetAllActive(listButton, false);
        menu_shared::SetActive(mainAnim, false);
        menu_shared::SetActive(dim, false);
        if (MenuManager* menu = menuManager.Get()) {
            menu->isTutorialSkill = false;
        }
        gameObject().SetActive(false);
        return;
    }
    for (int i = 0; i < steps; ++i) {
        menu_shared::SetActive(listButton[static_cast<size_t>(i)], i == idTutorial);
    }
    menu_shared::SetActive(mainAnim, listButton[static_cast<size_t>(idTutorial)].Get() != nullptr);
    ++idTutorial;
    PlaceDim();
}

} // namespace game
