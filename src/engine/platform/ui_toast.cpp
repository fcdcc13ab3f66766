/*
 * Queues short messages and shows them one at a time in an overlay that is built on first need.
 * Show() only logs and queues; AfterLateUpdate() counts down the visible message, hides the
 * overlay when its time is up and takes the next message from the queue. The system makes itself
 * the current toast when constructed and hands back to the logging one when destroyed.
 */
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/toast.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <deque>

namespace engine {
namespace {

class LoggingToast : public Toast {
public:
    void Show(const std::string& text) override { Log::Line("toast: " + text); }
};

LoggingToast g_loggingToast;
Toast* g_toast = &g_loggingToast;

constexpr float ShowSeconds = 2.0f;
constexpr size_t MaxWaiting = 8;

class UiToast : public Toast, public EngineSystem {
public:
    explicit UiToast(World& world) : _world(world) { Toast::SetCurrent(this); }
    ~UiToast() override {
        // Another toast may have been made current since; clearing only our own pointer leaves
        // that one in place.
        if (&Toast::Current() == this) {
            Toast::SetCurrent(nullptr);
        }
    }

    void Show(const std::string& text) override {
        Log::Line("toast: " + text);
        // The oldest waiting message gives way: with eight queued, a ninth drops the first. The
        // message on screen has already left the queue, so it is not counted or cut short.
        if (_waiting.size() >= MaxWaiting) {
            _waiting.pop_front();
        }
        _waiting.push_back(text);
    }

    // Runs after LateUpdate, so a message asked for in this frame's Update is on screen this frame.
    void AfterLateUpdate(World& world) override {
        if (_showing) {
            // Unscaled time keeps the countdown independent of the game's time scale.
            _left -= world.GetTime().unscaledDeltaTime;
            if (_left > 0) {
                return;
            }
            // There is no return after hiding, so a waiting message replaces the expired one
            // within the same call.
            _showing = false;
            if (GameObject* root = _root.Get()) {
                root->SetActive(false);
            }
        }
        if (_waiting.empty()) {
            return;
        }
        // This must come before _root is used below, since it creates the overlay or replaces one
        // that is gone.
        Text* text = EnsureOverlay();
        text->SetText(std::move(_waiting.front()));
        _waiting.pop_front();
        _root.Get()->SetActive(true);
        _showing = true;
        _left = ShowSeconds;
    }

private:
    Text* EnsureOverlay() {
        // Both handles are checked because the caller uses the root as well as the text; if either
        // is null, a whole new overlay is built.
        if (Text* text = _text.Get(); text != nullptr && _root.Get() != nullptr) {
            return text;
        }
        GameObject* root = _world.CreateGameObject("Toast");
        _world.DontDestroyOnLoad(root);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->SetSortOrder(32000);
        GameObject* box = _world.CreateGameObject("Box", root);
        auto* image = box->AddComponent<Image>();
        image->SetSprite("Rounded");
        image->SetColor(Color{0.1f, 0.1f, 0.1f, 0.85f});
        // Neither the box nor the label is a raycast target, so the overlay does not catch input
        // meant for the UI beneath it.
        image->SetRaycastTarget(false);
        RectTransform& boxRect = image->GetRectTransform();
        // Anchors and pivot share the bottom centre, so the 720 by 90 box sits centred with its
        // lower edge 120 units above the bottom.
        boxRect.SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
        boxRect.SetPivot(Vec2(0.5f, 0));
        boxRect.SetAnchoredPosition(Vec2(0, 120));
        boxRect.SetSizeDelta(Vec2(720, 90));
        GameObject* label = _world.CreateGameObject("Text", box);
        auto* text = label->AddComponent<Text>();
        text->SetFontSize(40);
        text->SetColor(Color{1, 1, 1, 1});
        text->SetRaycastTarget(false);
        RectTransform& textRect = text->GetRectTransform();
        // Anchors at opposite corners with a zero size delta make the label fill the box.
        textRect.SetAnchors(Vec2(0, 0), Vec2(1, 1));
        textRect.SetSizeDelta(Vec2(0, 0));
        _root = root;
        _text = text;
        return text;
    }

    World& _world;
    Ref<GameObject> _root;
    Ref<Text> _text;
    std::deque<std::string> _waiting;
    bool _showing = false;
    float _left = 0;
};

} // namespace

Toast& Toast::Current() {
    return *g_toast;
}

void Toast::SetCurrent(Toast* toast) {
    g_toast = toast != nullptr ? toast : &g_loggingToast;
}

Toast& InstallUiToast(World& world) {
    return world.AddSystem<UiToast>(world);
}

} // namespace engine
