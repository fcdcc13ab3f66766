/*
 * Keeps one entry per event name and calls its handler when a clip event of that name arrives.
 * Registering goes through Slot, which finds or adds the entry with its callables empty, so at
 * most one of the four is set afterwards. Dispatch runs the one that is set and hands it the event
 * parameter of its type. Names are compared exactly, in a linear scan.
 */
#include "engine/anim/animation_event_receiver.h"

#include "engine/anim/animation_clip.h"

namespace engine {

// The reference points into _handlers, so it is good only until another registration grows the
// vector; the Register methods assign through it at once.
AnimationEventReceiver::Handler& AnimationEventReceiver::Slot(std::string name) {
    for (Handler& handler : _handlers) {
        if (handler.name == name) {
            // A method is offered once: registering again replaces it, whatever argument it takes.
            handler = Handler{std::move(name)};
            return handler;
        }
    }
    return _handlers.emplace_back(Handler{std::move(name)});
}

void AnimationEventReceiver::RegisterAnimationEvent(std::string name, std::function<void()> handler) {
    Slot(std::move(name)).none = std::move(handler);
}
void AnimationEventReceiver::RegisterAnimationEventString(std::string name,
                                                          std::function<void(const std::string&)> handler) {
    Slot(std::move(name)).text = std::move(handler);
}
void AnimationEventReceiver::RegisterAnimationEventFloat(std::string name,
                                                         std::function<void(float)> handler) {
    Slot(std::move(name)).real = std::move(handler);
}
void AnimationEventReceiver::RegisterAnimationEventInt(std::string name, std::function<void(int)> handler) {
    Slot(std::move(name)).integer = std::move(handler);
}

bool AnimationEventReceiver::OffersAnimationEvent(std::string_view name) const {
    for (const Handler& handler : _handlers) {
        if (handler.name == name) {
            return true;
        }
    }
    return false;
}

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& event) {
    for (const Handler& handler : _handlers) {
        if (handler.name != event.functionName) {
            continue;
        }
        // Copy the callable (not the name, whose long forms would allocate): the handler may
        // re-register methods on this receiver while it runs.
        if (handler.none) {
            const std::function<void()> call = handler.none;
            call();
        } else if (handler.text) {
            const std::function<void(const std::string&)> call = handler.text;
            call(event.stringParameter);
        } else if (handler.real) {
            const std::function<void(float)> call = handler.real;
            call(event.floatParameter);
        } else if (handler.integer) {
            const std::function<void(int)> call = handler.integer;
            call(event.intParameter);
        }
        // Return without touching `handler` again: the call may have grown _handlers and left the
        // reference dangling. A matching entry whose callable is empty also counts as received.
        return true;
    }
    return false;
}

} // namespace engine
