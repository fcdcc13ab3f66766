/*
 * Carries field values between JSON and the typed fields a FieldVisitor walk names. The reader
 * keeps a stack of frames, one for each object or array now open, and takes values through Lookup,
 * which marks them as seen and notes their place. A Field overload then checks the type and
 * assigns only on success, so a faulty value leaves the caller's variable as it was. Keys nobody
 * took are reported when their object closes, or by Finish for the outermost one, so Finish
 * belongs after the walk. The writer mirrors this with a stack of pointers into the tree it is
 * building. In both, a null name means the next array element.
 */
#include "engine/resources/json_fields.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

using nlohmann::json;

// Room past the appended token for one more short one ("/fields") without another allocation.
constexpr size_t PathSlack = 8;

std::string JsonPathAppend(const std::string& path, const std::string& token) {
    // One allocation: paths are spelled out for every node a tree builder reads.
    std::string appended;
    // The 1 is for the '/' separator. An escaped character takes one byte more than is counted
    // here, which the slack normally absorbs; beyond that the string simply grows.
    appended.reserve(path.size() + 1 + token.size() + PathSlack);
    appended += path;
    appended += '/';
    // Escaping keeps a key that contains '/' from reading as two path steps: the token "a/b~c"
    // appended to "/x" gives "/x/a~1b~0c".
    for (char c : token) {
        if (c == '~') {
            appended += "~0";
        } else if (c == '/') {
            appended += "~1";
        } else {
            appended += c;
        }
    }
    return appended;
}

std::string JsonPathAppend(const std::string& path, size_t index) {
    // A 64-bit index has at most 20 digits, so to_chars cannot run out of room. It writes no
    // terminator, which is why the length is taken from `end`.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string appended;
    appended.reserve(path.size() + 1 + static_cast<size_t>(end - digits) + PathSlack);
    appended += path;
    appended += '/';
    appended.append(digits, static_cast<size_t>(end - digits));
    return appended;
}

// ---- reader ----

JsonFieldReader::JsonFieldReader(const json& fields, std::string jsonPath, AssetLoadContext& context,
                                 const ObjectResolver* resolver)
    : _context(context), _resolver(resolver) {
    if (!fields.is_object()) {
        Fail(jsonPath, "expected an object of fields");
        static const json empty = json::object();
        Push(&empty, std::move(jsonPath));
        return;
    }
    Push(&fields, std::move(jsonPath));
}

void JsonFieldReader::Push(const json* node, std::string path) {
    // Frames are kept when left, so a list of records reuses one frame's room for each.
    if (_depth == _frames.size()) {
        // Growing the vector can move the frames, which invalidates any Frame reference and any
        // Place pointing at a frame's path. Callers therefore spell out the new path before they
        // call Push.
        _frames.emplace_back();
    }
    Frame& frame = _frames[_depth++];
    frame.node = node;
    frame.path = std::move(path);
    frame.nextIndex = 0;
    // A reused frame still holds the addresses from its last node; left in place, they could hide
    // an unknown field of the new one.
    frame.seen.clear();
    frame.seen.reserve(node->is_object() ? node->size() : 0);
}

// Returns false in every case, so that a bool method can report a fault and leave in one
// statement.
bool JsonFieldReader::Fail(const std::string& path, const std::string& message) {
    _context.Fail(path, message);
    return false;
}

void JsonFieldReader::Reject(const char* name, const std::string& message) {
    Fail(name != nullptr ? JsonPathAppend(Top().path, name) : Top().path, message);
}

std::string JsonFieldReader::Place::Path() const {
    if (_parent == nullptr) {
        return {};
    }
    return _name != nullptr ? JsonPathAppend(*_parent, _name) : JsonPathAppend(*_parent, _index);
}

// Compares addresses rather than names, which works because the nodes are not changed while they
// are read. It stops at the first unknown key, so an object yields at most one such fault per
// check.
void JsonFieldReader::CheckUnknown(const Frame& frame) {
    if (!frame.node->is_object()) {
        return;
    }
    for (auto it = frame.node->begin(); it != frame.node->end(); ++it) {
        if (std::find(frame.seen.begin(), frame.seen.end(), &*it) == frame.seen.end()) {
            Fail(JsonPathAppend(frame.path, it.key()), "unknown field '" + it.key() + "'");
            return;
        }
    }
}

void JsonFieldReader::Finish() {
    if (_depth > 0) {
        // Nested objects were already checked by EndObject; only the outermost frame, which
        // nothing closes, is left.
        CheckUnknown(_frames.front());
    }
}

const json* JsonFieldReader::Lookup(const char* name, Place& place) {
    Frame& frame = Top();
    if (name == nullptr) {
        if (!frame.node->is_array() || frame.nextIndex >= frame.node->size()) {
            return nullptr;
        }
        // The place must take the index before the next line advances it. An exhausted array
        // returned null above, just as an absent field does.
        place = Place(&frame.path, nullptr, frame.nextIndex);
        return &(*frame.node)[frame.nextIndex++];
    }
    if (!frame.node->is_object()) {
        return nullptr;
    }
    auto it = frame.node->find(name);
    if (it == frame.node->end()) {
        return nullptr;
    }
    // Marked before the caller checks the type, so a field with a wrong type is reported once for
    // that and not again as unknown.
    frame.seen.push_back(&*it);
    place = Place(&frame.path, name, 0);
    return &*it;
}

void JsonFieldReader::Field(const char* name, bool& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        v->is_boolean() ? void(value = v->get<bool>()) : void(Fail(path, "expected true or false"));
    }
}

void JsonFieldReader::Field(const char* name, int& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        if (v->is_number_integer()) {
            const auto raw = v->get<int64_t>();
            // Unsigned values past the signed range would read back wrapped.
            if ((v->is_number_unsigned() && v->get<uint64_t>() > INT32_MAX) || raw < INT32_MIN ||
                raw > INT32_MAX) {
                Fail(path, "integer out of range");
                return;
            }
            value = static_cast<int>(raw);
        } else {
            Fail(path, "expected an integer");
        }
    }
}

void JsonFieldReader::Field(const char* name, float& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        if (v->is_number()) {
            const auto raw = v->get<double>();
            // Tested after narrowing, since a number such as 1e39 is finite as a double but too
            // large for a float.
            if (!std::isfinite(static_cast<float>(raw))) {
                Fail(path, "expected a finite number");
                return;
            }
            value = static_cast<float>(raw);
        } else {
            Fail(path, "expected a number");
        }
    }
}

void JsonFieldReader::Field(const char* name, std::string& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        v->is_string() ? void(value = v->get<std::string>()) : void(Fail(path, "expected a string"));
    }
}

// Accepts from minCount to N numbers. Elements the array does not supply keep what the caller put
// in `out`, which is how defaults for a fourth component work. On a fault `out` may be partly
// overwritten, so callers use it only when this returns true.
template <int N>
bool JsonFieldReader::ReadFloats(const json& v, const Place& place, float (&out)[N], int minCount) {
    if (!v.is_array() || static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > N) {
        return Fail(place, minCount == N ? "expected an array of " + std::to_string(N) + " numbers"
                                         : "expected an array of " + std::to_string(minCount) + " to " +
                                               std::to_string(N) + " numbers");
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<float>())) {
            return Fail(JsonPathAppend(place.Path(), i), "expected a number");
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

void JsonFieldReader::Field(const char* name, Vec2& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        float f[2];
        if (ReadFloats(*v, path, f, 2)) {
            value = {f[0], f[1]};
        }
    }
}

void JsonFieldReader::Field(const char* name, Vec3& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        float f[3];
        if (ReadFloats(*v, path, f, 3)) {
            value = {f[0], f[1], f[2]};
        }
    }
}

void JsonFieldReader::Field(const char* name, Quat& value) {
    Place path;
    if (const json* v = Lookup(name, path)) {
        float f[4] = {0, 0, 0, 1};
        if (ReadFloats(*v, path, f, 3)) {
            // Three numbers are Euler angles; four are x, y, z, w, the order the writer uses,
            // while the Quat constructor takes w first. [0, 0, 0, 1] thus becomes Quat(1, 0, 0,
            // 0), the identity. Four numbers are normalized, so hand-written values need not have
            // unit length.
            value = v->size() == 3 ? QuatFromEuler({f[0], f[1], f[2]})
                                   : glm::normalize(Quat(f[3], f[0], f[1], f[2]));
        }
    }
}

void JsonFieldReader::Field(const char* name, Color& value) {
    Place path;
    const json* v = Lookup(name, path);
    if (v == nullptr) {
        return;
    }
    if (v->is_string()) {
        // "#RRGGBB" or "#RRGGBBAA".
        const std::string text = v->get<std::string>();
        // Checking the length and every digit here means the std::stoi calls below cannot throw.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        auto channel = [&](size_t at) {
            return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        // Each channel is two hex digits scaled from 0..255 to 0..1: "#FF8000" gives 1, 128/255
        // (about 0.502) and 0, with alpha 1 because the text has only 7 characters.
        value = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    if (ReadFloats(*v, path, f, 3)) {
        value = {f[0], f[1], f[2], f[3]};
    }
}

// Has three outcomes: null when the field is absent or faulty, so the caller leaves its value
// alone; the JSON null with `object` null, so the caller clears its reference; or the path string
// with `object` set.
const json* JsonFieldReader::LookupObject(const char* name, GameObject*& object, Place& path) {
    object = nullptr;
    const json* v = Lookup(name, path);
    if (v == nullptr || v->is_null()) {
        return v;
    }
    if (!v->is_string()) {
        Fail(path, "expected an object path or null");
        return nullptr;
    }
    // A missing resolver and an empty std::function are treated alike: calling an empty one would
    // throw, so both count as an object not found.
    object = _resolver != nullptr && *_resolver ? (*_resolver)(v->get_ref<const std::string&>()) : nullptr;
    if (object == nullptr) {
        Fail(path, "no object at path '" + v->get<std::string>() + "'");
        return nullptr;
    }
    return v;
}

void JsonFieldReader::Field(const char* name, Ref<GameObject>& value) {
    Place path;
    GameObject* object = nullptr;
    if (LookupObject(name, object, path) != nullptr) {
        value = object;
    }
}

void JsonFieldReader::ComponentRef(const char* name, Ref<Component>& value, ComponentFinder finder) {
    Place path;
    GameObject* object = nullptr;
    const json* v = LookupObject(name, object, path);
    if (v == nullptr) {
        return;
    }
    if (object == nullptr) {
        value = nullptr;
        return;
    }
    // The finder picks the component of the field's type from the object. An object without one is
    // a fault, unlike an explicit null, which clears the reference.
    Component* component = finder(*object);
    if (component == nullptr) {
        Fail(path, "object '" + v->get<std::string>() + "' has no component of the field's type");
        return;
    }
    value = component;
}

void JsonFieldReader::AssetRef(const char* name, Asset*& value, const char* kind) {
    Place path;
    const json* v = Lookup(name, path);
    if (v == nullptr) {
        return;
    }
    if (v->is_null()) {
        value = nullptr;
        return;
    }
    if (!v->is_string()) {
        Fail(path, "expected a resource path or null");
        return;
    }
    const std::string resource = v->get<std::string>();
    Result<Asset*> loaded = Resources::TryLoadAny(resource);
    if (!loaded) {
        Fail(path, "cannot load '" + resource + "' (" + loaded.GetError().ToString() + ")");
        return;
    }
    Asset* asset = *loaded;
    // Building a string makes this compare the text of the two kind names and not their pointers.
    // The check has to precede the assignment, as the field holds only an Asset pointer and would
    // accept any kind.
    if (std::string(asset->Kind()) != kind) {
        Fail(path, "'" + resource + "' is a " + asset->Kind() + ", expected a " + kind);
        return;
    }
    value = asset;
}

bool JsonFieldReader::BeginArray(const char* name, size_t& size) {
    Place path;
    const json* v = Lookup(name, path);
    if (v == nullptr) {
        return false;
    }
    if (!v->is_array()) {
        return Fail(path, "expected an array");
    }
    size = v->size();
    // Only a true result opens a frame. Calling EndArray after a false one would close the
    // enclosing frame instead.
    Push(v, path.Path());
    return true;
}

// Unlike EndObject this checks nothing, so elements left unread are not reported. The frame itself
// stays in _frames for the next Push to reuse.
void JsonFieldReader::EndArray() {
    --_depth;
}

bool JsonFieldReader::BeginObject(const char* name) {
    Place path;
    const json* v = Lookup(name, path);
    if (v == nullptr) {
        return false;
    }
    if (!v->is_object()) {
        return Fail(path, "expected an object");
    }
    Push(v, path.Path());
    return true;
}

void JsonFieldReader::EndObject() {
    // Must run before the depth drops, while Top() is still the object being closed.
    CheckUnknown(Top());
    --_depth;
}

// ---- writer ----

JsonFieldWriter::JsonFieldWriter() : _root(json::object()) {
    _stack.push_back(&_root);
}

void JsonFieldWriter::Put(const char* name, json value) {
    json& top = *_stack.back();
    // Without a name the open node has to be an array, with one an object; nlohmann's json throws
    // a type error when the two do not match.
    if (name == nullptr) {
        top.push_back(std::move(value));
    } else {
        top[name] = std::move(value);
    }
}

void JsonFieldWriter::Field(const char* name, Vec3& value) {
    Put(name, json::array({value.x, value.y, value.z}));
}
void JsonFieldWriter::Field(const char* name, Quat& value) {
    // Four numbers, w last: the reader takes three as Euler angles, so the count is what tells the
    // forms apart.
    Put(name, json::array({value.x, value.y, value.z, value.w}));
}
void JsonFieldWriter::Field(const char* name, Color& value) {
    Put(name, json::array({value.r, value.g, value.b, value.a}));
}
void JsonFieldWriter::Field(const char* name, Ref<GameObject>& value) {
    GameObject* target = value.Get();
    Put(name, target != nullptr ? json(target->Path()) : json(nullptr));
}

void JsonFieldWriter::ComponentRef(const char* name, Ref<Component>& value, ComponentFinder) {
    Component* target = value.Get();
    Put(name, target != nullptr ? json(target->gameObject().Path()) : json(nullptr));
}

void JsonFieldWriter::AssetRef(const char* name, Asset*& value, const char*) {
    Put(name, value != nullptr ? json(value->ResourcePath()) : json(nullptr));
}

bool JsonFieldWriter::BeginArray(const char* name, size_t&) {
    Put(name, json::array());
    json& top = *_stack.back();
    // Points at the copy stored in the parent, since the array passed to Put was moved. The
    // pointer stays good while the child is open because writes go only to the innermost node; the
    // parent can grow again only after EndArray has popped it.
    _stack.push_back(name == nullptr ? &top.back() : &top[name]);
    return true;
}

void JsonFieldWriter::EndArray() {
    _stack.pop_back();
}

bool JsonFieldWriter::BeginObject(const char* name) {
    Put(name, json::object());
    json& top = *_stack.back();
    _stack.push_back(name == nullptr ? &top.back() : &top[name]);
    return true;
}

void JsonFieldWriter::EndObject() {
    _stack.pop_back();
}

} // namespace engine
