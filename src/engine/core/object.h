#pragma once

#include "engine/core/error.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// Base of everything a handle can point at (game objects and components). Each live Object owns a
// slot in its engine's handle table; destroying the object bumps the slot's generation, so every Ref
// to it reads as null from then on. Every table has an identity of its own, never reused in the
// process: a Ref kept past its engine's stop reads as null under the next engine, whose table starts
// again at generation 1.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t HandleTable() const { return _handleTable; }
    uint32_t HandleIndex() const { return _handleIndex; }
    uint32_t HandleGeneration() const { return _handleGeneration; }

    // Resolves a slot of the current engine's table to its live object, or nullptr when the handle
    // came from another table or the generation no longer matches.
    static Object* Resolve(uint32_t table, uint32_t index, uint32_t generation);

private:
    uint32_t _handleTable;
    uint32_t _handleIndex;
    uint32_t _handleGeneration;
};

// Non-owning generational handle. Reads as null once the target is destroyed.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            const Object* object = target;
            _table = object->HandleTable();
            _index = object->HandleIndex();
            _generation = object->HandleGeneration();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (_generation == 0) {
            return nullptr;
        }
        // The handle was made from a T*, and a slot of the same table at the same generation is still
        // that object, so the downcast is exact (a handle of another engine never resolves).
        return static_cast<T*>(Object::Resolve(_table, _index, _generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    uint32_t _table = 0;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

} // namespace engine
