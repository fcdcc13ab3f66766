#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {

// The one instance of T that the game keeps for a whole run (the services object's parts): a slot
// held by the current engine, so it is gone with the engine's stop instead of outliving it in a
// static, and a second run in the same process starts without one.
template <typename T> Ref<T>& EngineInstance() {
    struct Slot {
        Ref<T> instance;
    };
    return Engine::Current().Service<Slot>().instance;
}

} // namespace engine
