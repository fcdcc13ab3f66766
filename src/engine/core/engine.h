#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// The engine object: it owns every service the process would otherwise keep in globals (the handle
// table, resources and asset kinds, the component registry, scenes, preference stores, the game's
// random numbers, layer names, platform services). The app creates one, starts it, and stops it at the
// end of the run; a stop destroys every service, so a second start in the same process (an Android
// activity coming back to a live process) begins exactly like a fresh one.
//
// The static facades (Resources::Load, Random::Global(), Time::..., Physics::...) resolve through the
// current engine. Code that never starts one (tests, tools) uses a default engine that lives as long
// as the process.
class Engine {
public:
    Engine() = default;
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Makes this the current engine. One engine runs at a time.
    void Start();
    // Destroys every service (newest first) and gives the current slot back to the default engine.
    // Call it after the worlds of the run are gone.
    void Stop();
    bool Running() const { return _running; }

    static Engine& Current();
    // Grows whenever the current engine changes or one of its services goes: a service looked up
    // while this count had a value is still the current engine's while the count keeps it.
    static uint64_t ServiceChanges() { return s_serviceChanges.load(std::memory_order_acquire); }

    // The service of type T, made on first use. T is a module's private state struct.
    template <typename T> T& Service() {
        const size_t index = IndexOf<T>();
        if (index >= _slots.size()) {
            _slots.resize(index + 1);
        }
        if (!_slots[index]) {
            _slots[index] = std::make_unique<Holder<T>>();
            _created.push_back(index);
        }
        return static_cast<Holder<T>&>(*_slots[index]).value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T> struct Holder : HolderBase { T value{}; };
    static size_t NextIndex();
    template <typename T> static size_t IndexOf() {
        static const size_t index = NextIndex();
        return index;
    }
    void DestroyServices();

    static void NoteServiceChange() { s_serviceChanges.fetch_add(1, std::memory_order_acq_rel); }
    static inline std::atomic<uint64_t> s_serviceChanges{0};

    std::vector<std::unique_ptr<HolderBase>> _slots;
    std::vector<size_t> _created; // creation order, destroyed in reverse
    bool _running = false;
};

} // namespace engine
