#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Asset;

class FieldVisitor;

// A record (a plain struct of editor data) lists its fields with `void Fields(FieldVisitor&)`.
template <typename T>
concept FieldRecord = requires(T& record, FieldVisitor& visitor) {
    record.Fields(visitor);
};

// Walks the registered fields of a component or record. The same `Fields` function drives loading
// from content (a reader), validation and the state dump (a writer); each field is listed once with
// its content name. Elements of arrays are visited with a null name.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vec2& value) = 0;
    virtual void Field(const char* name, Vec3& value) = 0;
    virtual void Field(const char* name, Quat& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    // A reference to an object of the same tree, written in content as a path from the tree's root.
    virtual void Field(const char* name, Ref<GameObject>& value) = 0;

    // A layer mask or other set of bits, written in content as an integer.
    void Field(const char* name, uint32_t& value) {
        int raw = static_cast<int>(value);
        Field(name, raw);
        value = static_cast<uint32_t>(raw);
    }

    template <typename E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        int raw = static_cast<int>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }

    template <typename C>
    requires(std::is_base_of_v<Component, C>) void Field(const char* name, Ref<C>& value) {
        ComponentRef(name, value, [](GameObject& object) -> Component* { return FindOn<C>(object); });
    }

    // An asset (a template, controller, clip or data asset) by resource path.
    template <typename A>
    requires(std::is_base_of_v<Asset, A>) void Field(const char* name, A*& value) {
        Asset* raw = value;
        AssetRef(name, raw, A::AssetKind);
        value = static_cast<A*>(raw);
    }

    template <FieldRecord R> void Field(const char* name, R& record) {
        if (BeginObject(name)) {
            record.Fields(*this);
            EndObject();
        }
    }

    template <typename T> void Field(const char* name, std::vector<T>& values) {
        size_t size = values.size();
        if (!BeginArray(name, size)) {
            return;
        }
        if constexpr (std::is_same_v<T, bool>) {
            // vector<bool> has no element references; go through a temporary.
            values.resize(size);
            for (size_t i = 0; i < size; ++i) {
                bool element = values[i];
                Field(nullptr, element);
                values[i] = element;
            }
        } else {
            values.resize(size);
            for (T& element : values) {
                Field(nullptr, element);
            }
        }
        EndArray();
    }

    // True while loading: a component may then derive state from its fields afterwards.
    virtual bool IsReading() const { return false; }
    // A value read for `name` that the component cannot accept: while loading it is a content error
    // at that field's JSON path; other visitors ignore it.
    virtual void Reject(const char* name, const std::string& message) {
        (void)name;
        (void)message;
    }
    // Rejects `value` of `name` unless it lies in [low, high].
    template <typename T> void RequireRange(const char* name, T value, T low, T high) {
        if (IsReading() && !(value >= low && value <= high)) {
            Reject(name, "must lie within " + NumberText(low) + " and " + NumberText(high));
        }
    }
    static std::string NumberText(double value);

protected:
    using ComponentFinder = Component* (*)(GameObject&);
    virtual void ComponentRef(const char* name, Ref<Component>& value, ComponentFinder finder) = 0;
    virtual void AssetRef(const char* name, Asset*& value, const char* kind) = 0;
    // Arrays: a reader sets `size` from content and returns false when the field is absent.
    virtual bool BeginArray(const char* name, size_t& size) = 0;
    virtual void EndArray() = 0;
    virtual bool BeginObject(const char* name) = 0;
    virtual void EndObject() = 0;

private:
    template <typename C> static Component* FindOn(GameObject& object);

    template <typename C> void ComponentRef(const char* name, Ref<C>& value, ComponentFinder finder) {
        Ref<Component> erased(value.Get());
        ComponentRef(name, erased, finder);
        value = Ref<C>(static_cast<C*>(erased.Get()));
    }
};

} // namespace engine
