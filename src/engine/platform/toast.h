#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

// A short system message ("No internet connection!"), shown for about two seconds without taking
// input. The game reaches it through Toast::Current(), which only logs until the platform installs
// an implementation (a UI overlay on desktop, the system toast on Android).
class Toast {
public:
    virtual ~Toast() = default;
    virtual void Show(const std::string& text) = 0;

    static Toast& Current();
    // Not owned; null restores the default, which only logs.
    static void SetCurrent(Toast* toast);
};

// The desktop toast: a dark rounded box with the text near the bottom of the screen, on a canvas of
// its own above every other; messages that come while one shows wait their turn. Installs itself as
// Toast::Current() for the life of the world. The UI must be installed first.
Toast& InstallUiToast(World& world);

// Test double: remembers every message.
class RecordingToast : public Toast {
public:
    void Show(const std::string& text) override { _shown.push_back(text); }
    const std::vector<std::string>& Shown() const { return _shown; }

private:
    std::vector<std::string> _shown;
};

} // namespace engine
