#include "engine/core/engine.h"

#include "engine/core/log.h"

#include "engine/core/error.h"

namespace engine {
namespace {

Engine* g_started = nullptr;

// Never destroyed: its services' destructors would reach Current() while statics are torn down at exit.
// A global points at it, so the leak checker sees it as reachable.
Engine* const g_default = new Engine();

Engine& DefaultEngine() {
    return *g_default;
}

} // namespace

Engine::~Engine() {
    if (_running) {
        Stop();
    }
    DestroyServices();
}

size_t Engine::NextIndex() {
    static size_t next = 0;
    return next++;
}

void Engine::Start() {
    KA_ASSERT(g_started == nullptr, "one engine runs at a time");
    g_started = this;
    _running = true;
    NoteServiceChange();
}

void Engine::Stop() {
    if (!_running) {
        return;
    }
    DestroyServices();
    Log::OpenFile("");
    _running = false;
    if (g_started == this) {
        g_started = nullptr;
    }
    NoteServiceChange();
}

void Engine::DestroyServices() {
    // One at a time, newest first: a service's destructor may still reach an older one (an asset's
    // objects give back their handles), and whatever it makes on the way is destroyed in turn.
    while (!_created.empty()) {
        const size_t index = _created.back();
        _created.pop_back();
        std::unique_ptr<HolderBase> holder = std::move(_slots[index]);
        NoteServiceChange();
        holder.reset();
        NoteServiceChange();
    }
    _slots.clear();
}

Engine& Engine::Current() {
    return g_started != nullptr ? *g_started : DefaultEngine();
}

} // namespace engine
