#pragma once

// Field readers and writers over JSON, shared by templates, scenes, record assets and the state dump.

#include "engine/core/fields.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Finds an object of the tree being loaded by its content path, or null.
using ObjectResolver = std::function<GameObject*(const std::string& path)>;

// Reads fields from a JSON object. Absent fields keep their defaults; an unknown field, a wrong
// type or a dangling reference fails the load context with the field's JSON path.
class JsonFieldReader : public FieldVisitor {
public:
    // `resolver` (none: object paths resolve to nothing) must outlive the reader.
    JsonFieldReader(const nlohmann::json& fields, std::string jsonPath, AssetLoadContext& context,
                    const ObjectResolver* resolver = nullptr);
    // Reports keys that no registered field consumed. Call after the Fields walk.
    void Finish();

    void Field(const char* name, bool& value) override;
    void Field(const char* name, int& value) override;
    void Field(const char* name, float& value) override;
    void Field(const char* name, std::string& value) override;
    void Field(const char* name, Vec2& value) override;
    void Field(const char* name, Vec3& value) override;
    void Field(const char* name, Quat& value) override;
    void Field(const char* name, Color& value) override;
    void Field(const char* name, Ref<GameObject>& value) override;
    using FieldVisitor::Field;
    bool IsReading() const override { return true; }
    void Reject(const char* name, const std::string& message) override;

protected:
    void ComponentRef(const char* name, Ref<Component>& value, ComponentFinder finder) override;
    void AssetRef(const char* name, Asset*& value, const char* kind) override;
    bool BeginArray(const char* name, size_t& size) override;
    void EndArray() override;
    bool BeginObject(const char* name) override;
    void EndObject() override;

private:
    struct Frame {
        const nlohmann::json* node = nullptr;
        std::string path;
        size_t nextIndex = 0;
        // The values read so far, by address: whatever else the node holds is an unknown field.
        std::vector<const nlohmann::json*> seen;
    };
    // Where a value read sits: its path is spelled out only when a fault names it, since nearly every
    // field reads cleanly. Valid while its frame is the current one.
    class Place {
    public:
        Place() = default;
        Place(const std::string* parent, const char* name, size_t index)
            : _parent(parent), _name(name), _index(index) {}
        std::string Path() const;

    private:
        const std::string* _parent = nullptr;
        const char* _name = nullptr; // null for an array element
        size_t _index = 0;
    };
    // The value for `name` in the current frame (or the next array element), with its place.
    const nlohmann::json* Lookup(const char* name, Place& place);
    // An object path (or null) for `name`: the value, with `object` resolved; null on absence or a fault.
    const nlohmann::json* LookupObject(const char* name, GameObject*& object, Place& place);
    void CheckUnknown(const Frame& frame);
    void Push(const nlohmann::json* node, std::string path);
    Frame& Top() { return _frames[_depth - 1]; }
    bool Fail(const std::string& path, const std::string& message);
    bool Fail(const Place& place, const std::string& message) { return Fail(place.Path(), message); }
    template <int N>
    bool ReadFloats(const nlohmann::json& v, const Place& place, float (&out)[N], int minCount);

    std::vector<Frame> _frames; // the first _depth are open, innermost last
    size_t _depth = 0;
    AssetLoadContext& _context;
    const ObjectResolver* _resolver;
};

// Writes fields as JSON: enumerations as integers, references as object paths or null, assets as
// resource paths or null.
class JsonFieldWriter : public FieldVisitor {
public:
    JsonFieldWriter();
    nlohmann::json Take() { return std::move(_root); }

    void Field(const char* name, bool& value) override { Put(name, value); }
    void Field(const char* name, int& value) override { Put(name, value); }
    void Field(const char* name, float& value) override { Put(name, value); }
    void Field(const char* name, std::string& value) override { Put(name, value); }
    void Field(const char* name, Vec2& value) override {
        Put(name, nlohmann::json::array({value.x, value.y}));
    }
    void Field(const char* name, Vec3& value) override;
    void Field(const char* name, Quat& value) override;
    void Field(const char* name, Color& value) override;
    void Field(const char* name, Ref<GameObject>& value) override;
    using FieldVisitor::Field;

protected:
    void ComponentRef(const char* name, Ref<Component>& value, ComponentFinder finder) override;
    void AssetRef(const char* name, Asset*& value, const char* kind) override;
    bool BeginArray(const char* name, size_t& size) override;
    void EndArray() override;
    bool BeginObject(const char* name) override;
    void EndObject() override;

private:
    void Put(const char* name, nlohmann::json value);
    nlohmann::json _root;
    std::vector<nlohmann::json*> _stack;
};

// Appends a JSON pointer token, escaping '~' and '/'.
std::string JsonPathAppend(const std::string& path, const std::string& token);
std::string JsonPathAppend(const std::string& path, size_t index);

} // namespace engine
