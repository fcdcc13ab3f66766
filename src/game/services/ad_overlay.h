#pragma once

#include "engine/core/object.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
class World;
} // namespace engine

namespace game {

// How the desktop draws a simulated advertisement: a full-screen dark panel on top of every canvas
// with the network and format, a countdown and, once allowed, a close button; and the banner, a strip
// along the bottom of the screen. While a full-screen advertisement shows, the game stands still as a
// phone's does behind one: the time scale is 0 and is given back when it closes.
// The full-screen advertisement on screen (its panel, with "Close" below it once allowed) as a player
// sees it, whichever network put it there; null when none shows.
const engine::GameObject* ShownAdvertisement(const engine::World& world);

class AdOverlay {
public:
    explicit AdOverlay(engine::World& world) : _world(world) {}
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    void ShowFullScreen(const std::string& title, std::function<void()> onClose);
    void SetCountdown(float secondsLeft, bool closeAllowed);
    void HideFullScreen();
    void SetBanner(bool visible, const std::string& label);

    bool FullScreenShown() const { return _fullScreenShown; }
    bool BannerShown() const { return _bannerShown; }
    std::string CountdownText() const;
    // The close button, for the bot and tests; null until an advertisement was shown.
    engine::Button* CloseButton() const;

private:
    void Build();

    engine::World& _world;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _countdown;
    engine::Ref<engine::Button> _close;
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::Text> _bannerText;
    std::function<void()> _onClose;
    bool _fullScreenShown = false;
    bool _bannerShown = false;
    float _timeScaleBefore = 1;
    int _shownSecond = -1;
    bool _closeShown = false;
};

} // namespace game
