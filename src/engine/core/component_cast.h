#pragma once

#include "engine/core/component.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {

// What dynamic_cast answered for each concrete component type asked about, so a scene search pays
// for the class-hierarchy walk (and its type-name compares) once per type instead of once per
// component. Fixed size and open-addressed: it never allocates, and once full, types it has no room
// for are simply asked again.
class CastMemo {
public:
    enum class Answer { Unknown, Yes, No };

    Answer Find(const std::type_info* type) const {
        for (size_t i = Home(type), probes = 0; probes < Slots; i = (i + 1) % Slots, ++probes) {
            const uintptr_t entry = _entries[i];
            if (entry == 0) {
                return Answer::Unknown;
            }
            if ((entry & ~YesBit) == reinterpret_cast<uintptr_t>(type)) {
                return (entry & YesBit) != 0 ? Answer::Yes : Answer::No;
            }
        }
        return Answer::Unknown;
    }
    void Remember(const std::type_info* type, bool yes) {
        for (size_t i = Home(type), probes = 0; probes < Slots; i = (i + 1) % Slots, ++probes) {
            if (_entries[i] == 0) {
                _entries[i] = reinterpret_cast<uintptr_t>(type) | (yes ? YesBit : 0);
                return;
            }
        }
    }

private:
    static constexpr size_t Slots = 64;
    // type_info objects are word aligned, which leaves the lowest bit free for the answer.
    static constexpr uintptr_t YesBit = 1;
    static_assert(alignof(std::type_info) > 1);
    static size_t Home(const std::type_info* type) {
        return (reinterpret_cast<uintptr_t>(type) >> 4) % Slots;
    }
    std::array<uintptr_t, Slots> _entries{};
};

// Concrete component types get dense numbers as casts first meet them; this many are kept apart, the
// rest take the memo above.
constexpr int32_t CastSlots = 512;
// The number of `type` (a concrete component type), or -1 once CastSlots are taken.
int32_t CastSlotOf(const std::type_info& type);

} // namespace detail

// dynamic_cast<T*>(component) with the answer remembered per concrete type. A T that is not itself
// a component (an interface mixed in beside Component) always takes the plain dynamic_cast.
template <typename T> T* ComponentCast(Component* component) {
    if (component == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        // Scene searches ask every component of the scene each frame: the answer for its concrete
        // type is one indexed load. One table per thread: the software renderer's workers may look
        // components up too. 0: not asked yet, 1: a T, 2: not a T.
        if (const int32_t slot = component->CastSlot(); slot >= 0) {
            thread_local std::array<uint8_t, detail::CastSlots> answers{};
            uint8_t& answer = answers[static_cast<size_t>(slot)];
            if (answer == 0) {
                answer = dynamic_cast<T*>(component) != nullptr ? 1 : 2;
            }
            // Every component of the slot is of the one concrete type; Component is a plain base, so
            // the cast is exact.
            return answer == 1 ? static_cast<T*>(component) : nullptr;
        }
        thread_local detail::CastMemo memo;
        const std::type_info* type = &typeid(*component);
        switch (memo.Find(type)) {
        case detail::CastMemo::Answer::Yes:
            // The walk said this concrete type is a T; Component is a plain base, so the cast is exact.
            return static_cast<T*>(component);
        case detail::CastMemo::Answer::No:
            return nullptr;
        case detail::CastMemo::Answer::Unknown:
            break;
        }
        T* typed = dynamic_cast<T*>(component);
        memo.Remember(type, typed != nullptr);
        return typed;
    } else {
        return dynamic_cast<T*>(component);
    }
}

} // namespace engine
