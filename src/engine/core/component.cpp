/*
 * Tracks when a component becomes active, and hands its delayed calls and sequences to the world
 * with the component as their owner. The last reported state is stored, so OnEnable and OnDisable
 * run only when it changes. Apart from setting the enabled flag, these methods need an attached
 * game object.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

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
    // Before attachment only the flag is stored, because the refresh reads the game object.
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
    // Recorded before the callback, so a callback that changes the enabled flag re-enters with the
    // current state and triggers the matching opposite call.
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
