/*
 * Builds and drives the screen objects that stand in for an advertisement: one root canvas with a
 * banner strip and a full-screen panel. Build makes them at the first need and leaves both hidden;
 * later calls only switch them on and off and change their texts. For a full-screen advertisement
 * the order is ShowFullScreen, then repeated SetCountdown, then HideFullScreen, and the time scale
 * is held at 0 in between. ShownAdvertisement works from outside and finds the panel by object
 * names alone, so those names tie it to Build.
 */
#include "game/services/ad_overlay.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_cover.h"
#include "engine/ui/text.h"

#include <cmath>

namespace game {
namespace {

// Above the game's canvases, below the system toast.
constexpr int OverlaySortOrder = 31000;

// Makes a white text of 900 by 80 units pinned to one anchor point, since both anchors are the
// same. Callers change the colour or size afterwards where they need to.
engine::Text* AddText(engine::World& world, engine::GameObject* parent, const char* name, float size,
                      const engine::Vec2& anchor, const engine::Vec2& position) {
    engine::GameObject* object = world.CreateGameObject(name, parent);
    auto* text = object->AddComponent<engine::Text>();
    text->SetFontSize(size);
    text->SetColor(engine::Color{1, 1, 1, 1});
    // A label must not catch touches, or the "X" would take the press meant for the close button
    // beneath it.
    text->SetRaycastTarget(false);
    engine::RectTransform& rect = text->GetRectTransform();
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(engine::Vec2(900, 80));
    return text;
}

} // namespace

const engine::GameObject* ShownAdvertisement(const engine::World& world) {
    // Asked every frame by the bot and the menus: a walk over the objects that builds no strings.
    for (const engine::GameObject* object : world.AllObjects()) {
        // The checks for a root object and for destruction come before the name comparison, so
        // child objects are passed over without comparing text.
        if (object->transform().Parent() != nullptr || object->IsDestroyed() ||
            object->Name() != "AdOverlay") {
            continue;
        }
        const engine::Transform* panel = object->transform().Find("FullScreen");
        // The panel object stays in place between advertisements, so finding it is not enough:
        // being active is what tells that one shows.
        if (panel != nullptr && panel->gameObject().ActiveInHierarchy()) {
            return &panel->gameObject();
        }
    }
    return nullptr;
}

AdOverlay::~AdOverlay() {
    // The root survives scene changes, so it has to be destroyed here; the null check covers a
    // world that has already removed it.
    if (engine::GameObject* root = _root.Get()) {
        _world.Destroy(root);
    }
}

// Does nothing while the root lives, so each show method can call it first. If the root has been
// destroyed, the next call builds a new set.
void AdOverlay::Build() {
    if (_root.Get() != nullptr) {
        return;
    }
    engine::GameObject* root = _world.CreateGameObject("AdOverlay");
    _world.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution(engine::Vec2(1920, 1080));
    canvas->SetSortOrder(OverlaySortOrder);

    // The banner comes first, so a full-screen advertisement is drawn over it, as on a phone.
    engine::GameObject* banner = _world.CreateGameObject("Banner", root);
    auto* strip = banner->AddComponent<engine::Image>();
    strip->SetColor(engine::Color{0.95f, 0.85f, 0.3f, 1});
    strip->SetRaycastTarget(true);
    // The strip is the screen's lost bottom: the game's controls lay out above it while it shows.
    banner->AddComponent<engine::ScreenCover>();
    engine::RectTransform& stripRect = strip->GetRectTransform();
    // Anchors and pivot at the bottom centre make the strip grow upwards from the screen's edge:
    // in the 1920 by 1080 reference it covers x from 410 to 1510 and y from 0 to 96.
    stripRect.SetAnchors(engine::Vec2(0.5f, 0), engine::Vec2(0.5f, 0));
    stripRect.SetPivot(engine::Vec2(0.5f, 0));
    stripRect.SetSizeDelta(engine::Vec2(1100, 96));
    _bannerText = AddText(_world, banner, "Label", 34, engine::Vec2(0.5f, 0.5f), engine::Vec2(0, 0));
    _bannerText.Get()->SetColor(engine::Color{0.15f, 0.1f, 0.05f, 1});
    banner->SetActive(false);

    engine::GameObject* panel = _world.CreateGameObject("FullScreen", root);
    auto* shade = panel->AddComponent<engine::Image>();
    shade->SetColor(engine::Color{0.05f, 0.06f, 0.1f, 0.97f});
    shade->SetRaycastTarget(true); // nothing behind the advertisement takes a touch
    // Anchors at opposite corners with a zero size delta stretch the shade over the whole canvas
    // at any resolution.
    shade->GetRectTransform().SetAnchors(engine::Vec2(0, 0), engine::Vec2(1, 1));
    shade->GetRectTransform().SetSizeDelta(engine::Vec2(0, 0));
    _title = AddText(_world, panel, "Title", 64, engine::Vec2(0.5f, 0.6f), engine::Vec2(0, 0));
    _countdown = AddText(_world, panel, "Countdown", 44, engine::Vec2(0.5f, 0.45f), engine::Vec2(0, 0));

    engine::GameObject* close = _world.CreateGameObject("Close", panel);
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->SetSprite("Rounded");
    closeImage->SetColor(engine::Color{0.9f, 0.9f, 0.9f, 1});
    engine::RectTransform& closeRect = closeImage->GetRectTransform();
    closeRect.SetAnchors(engine::Vec2(1, 1), engine::Vec2(1, 1));
    closeRect.SetAnchoredPosition(engine::Vec2(-90, -90));
    closeRect.SetSizeDelta(engine::Vec2(110, 110));
    _close = close->AddComponent<engine::Button>();
    engine::Text* x = AddText(_world, close, "Label", 60, engine::Vec2(0.5f, 0.5f), engine::Vec2(0, 0));
    x->SetColor(engine::Color{0.1f, 0.1f, 0.1f, 1});
    x->SetText("X");
    x->GetRectTransform().SetSizeDelta(engine::Vec2(110, 110));
    // Added once per build. It reads _onClose at the press, so a new advertisement only has to
    // replace the callback. The press itself hides nothing; that is left to the callback.
    _close.Get()->AddClickHandler([this] {
        if (_onClose) {
            _onClose();
        }
    });
    close->SetActive(false);
    panel->SetActive(false);

    _root = root;
    _panel = panel;
    _banner = banner;
}

void AdOverlay::ShowFullScreen(const std::string& title, std::function<void()> onClose) {
    Build();
    _onClose = std::move(onClose);
    _title.Get()->SetText(title);
    _panel.Get()->SetActive(true);
    _close.Get()->gameObject().SetActive(false);
    _closeShown = false;
    // No countdown value is negative, so -1 makes the first SetCountdown write its text even if
    // the last advertisement ended on the same number.
    _shownSecond = -1;
    // A second call while one is showing must not save the scale again: it would read 0, and
    // HideFullScreen would then leave the game frozen.
    if (!_fullScreenShown) {
        _timeScaleBefore = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0);
    }
    _fullScreenShown = true;
}

void AdOverlay::SetCountdown(float secondsLeft, bool closeAllowed) {
    if (!_fullScreenShown) {
        return;
    }
    // The text changes once a second, so a countdown allocates nothing in between.
    const int second = static_cast<int>(std::ceil(secondsLeft > 0 ? secondsLeft : 0));
    // Rounded up, so 4.2 s left reads "5", 0.3 s reads "1", and "0" appears once nothing is left;
    // negative times count as 0.
    if (second != _shownSecond) {
        _shownSecond = second;
        _countdown.Get()->SetText(std::to_string(second));
    }
    if (closeAllowed != _closeShown) {
        _closeShown = closeAllowed;
        _close.Get()->gameObject().SetActive(closeAllowed);
    }
}

void AdOverlay::HideFullScreen() {
    if (!_fullScreenShown) {
        return;
    }
    _fullScreenShown = false;
    _onClose = nullptr;
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
    // Whoever set another scale meanwhile keeps it.
    if (engine::Time::TimeScale() == 0) {
        // A game that was already paused at 0 when the advertisement opened gets 0 back and stays
        // paused.
        engine::Time::SetTimeScale(_timeScaleBefore);
    }
}

// Acts on a change of visibility alone: a new label for a banner already showing is ignored, and
// hiding one that was never shown builds nothing.
void AdOverlay::SetBanner(bool visible, const std::string& label) {
    if (visible == _bannerShown) {
        return;
    }
    Build();
    _bannerShown = visible;
    _bannerText.Get()->SetText(label);
    _banner.Get()->SetActive(visible);
}

std::string AdOverlay::CountdownText() const {
    const engine::Text* text = _countdown.Get();
    return text != nullptr ? text->GetText() : std::string();
}

// Null while closing is not yet allowed, so a caller cannot press the button before SetCountdown
// has shown it.
engine::Button* AdOverlay::CloseButton() const {
    return _closeShown ? _close.Get() : nullptr;
}

} // namespace game
