#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationEvent;

// Mixed into a component on the animated object to receive clip events by method name:
//     class AnimationEvents : public engine::Behaviour, public engine::AnimationEventReceiver { ... };
//     RegisterAnimationEvent("ToIdle", [this] { ToIdle(); });
//     RegisterAnimationEventString("PlaySFX", [this](const std::string& name) { PlaySFX(name); });
// Every receiver on the animated object that offers the method is called.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;

    void RegisterAnimationEvent(std::string name, std::function<void()> handler);
    void RegisterAnimationEventString(std::string name, std::function<void(const std::string&)> handler);
    void RegisterAnimationEventFloat(std::string name, std::function<void(float)> handler);
    void RegisterAnimationEventInt(std::string name, std::function<void(int)> handler);

    bool OffersAnimationEvent(std::string_view name) const;
    // Calls the handler for the event's method with the argument it takes; false when none is offered.
    bool ReceiveAnimationEvent(const AnimationEvent& event);

private:
    struct Handler {
        std::string name;
        std::function<void()> none;
        std::function<void(const std::string&)> text;
        std::function<void(float)> real;
        std::function<void(int)> integer;
    };
    Handler& Slot(std::string name);
    std::vector<Handler> _handlers;
};

} // namespace engine
