/*
 * Carries out what a component needs its object and world for: it announces changes of the active
 * state, hands delayed calls and sequences to the world, and numbers concrete types for
 * ComponentCast.
 */
#include "engine/core/component.h"

#include "engine/core/component_cast.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}
World& Component::GetWorld() const {
    return _gameObject->GetWorld();
}

void Component::SetEnabledFlag(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // Without an object there is no hierarchy to ask, so only the flag is stored.
    if (_gameObject != nullptr) {
        RefreshEnabledState();
    }
}

void Component::RefreshEnabledState() {
    const bool want = !_destroyed && _awoken && _enabled && _gameObject->ActiveInHierarchy() &&
                      !_gameObject->_underConstruction;
    if (want == _enabledCalled) {
        return;
    }
    // Recorded before the callback, which may come back here: an OnEnable that disables its own
    // component finds true recorded, and OnDisable runs before OnEnable returns.
    _enabledCalled = want;
    if (want) {
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> call) {
    GetWorld().ScheduleInvoke(*this, name, seconds, -1.0, std::move(call));
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> call) {
    GetWorld().ScheduleInvoke(*this, name, delay, rate, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    GetWorld().CancelInvoke(*this, &name);
}
void Component::CancelInvoke() {
    GetWorld().CancelInvoke(*this, nullptr);
}
bool Component::IsInvoking(std::string_view name) const {
    return GetWorld().IsInvoking(*this, name);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return GetWorld().StartSequence(*this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) {
    GetWorld().StopSequence(*this, handle);
}
void Component::StopAllSequences() {
    GetWorld().StopSequencesOf(*this);
}

} // namespace engine

namespace engine {

// Threads racing here store the same number, so relaxed order is enough. A -1 is stored too and
// keeps the type from being looked up again.
int32_t Component::AssignCastSlot() const {
    const int32_t slot = detail::CastSlotOf(typeid(*this));
    _castSlot.store(slot, std::memory_order_relaxed);
    return slot;
}

namespace detail {

int32_t CastSlotOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, int32_t> slots;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so the first type gets 0 and a known type keeps its
    // number. The 513th gets 512, which is answered as -1.
    auto [it, added] = slots.try_emplace(std::type_index(type), static_cast<int32_t>(slots.size()));
    return it->second < CastSlots ? it->second : -1;
}

} // namespace detail
} // namespace engine
