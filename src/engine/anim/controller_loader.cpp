/*
 * Turns a controller's JSON document into an AnimatorController asset, or into null with a
 * recorded error. The resource system gets a callback that builds a new reader for each document
 * and runs it once. The reader fills one data block in dependency order: skeleton, parameters and
 * slots come first, because layers, states and transitions look up names in them. Helpers report a
 * problem together with its JSON path and return a failure, which ends the chain of calls. The
 * state machine relies on several of the ranges and orderings enforced here without testing them
 * again.
 */
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/private/anim_json.h"
#include "engine/anim/private/loaders.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/state_behaviour.h"
#include "engine/resources/json_fields.h"

#include <climits>
#include <cmath>

namespace engine {

namespace {

// The int range as exact doubles: INT32_MAX itself rounds up to 2^31 as a float, so a threshold of
// 2^31 would pass a float comparison and overflow the int it fills.
constexpr double IntRangeLow = -2147483648.0;
// An exclusive upper bound: the largest float below it is 2147483520, which still fits an int. The
// lower bound is inclusive, since -2^31 is itself both a float and an int.
constexpr double IntRangeHigh = 2147483648.0;

using anim_json::Append;
using nlohmann::json;

// Reads one controller document; every reference by name (parameter, slot, state, bone, behaviour)
// is resolved here, so a running animator never meets a dangling name.
class ControllerReader {
public:
    // The context is kept beside _read because ReadBehaviour passes it to each behaviour's
    // JsonFieldReader. A reader serves one document, as Read moves _data out at the end.
    ControllerReader(AssetLoadContext& context) : _context(context), _read(context) {}

    // The order of the calls matters: masks in ReadLayers need the skeleton, and its states need
    // the parameter and slot lists complete, so the layers cannot be moved ahead of them.
    std::unique_ptr<Asset> Read(const json& doc) {
        if (!_read.OnlyKeys(doc, "", {"kind", "skeleton", "parameters", "slots", "layers"}) ||
            !ReadSkeleton(doc) || !ReadParameters(doc) || !ReadSlots(doc) || !ReadLayers(doc)) {
            return nullptr;
        }
        return std::make_unique<AnimatorController>(std::move(_data));
    }

private:
    // Gives no result of its own: on failure out becomes null and the error is recorded against
    // path, so the caller has to ask _read.Failed() before going on.
    template <typename T>
    void LoadNested(const std::string& resource, const std::string& path, const T*& out, const char* what) {
        Result<T*> nested = Resources::TryLoad<T>(resource);
        out = nested ? *nested : nullptr;
        if (!nested) {
            _read.Fail(path, std::string("cannot load ") + what + " '" + resource +
                                 "': " + nested.GetError().ToString());
        }
    }

    // The skeleton is optional; an absent or empty path leaves it unset, and ReadLayer then
    // rejects bone masks.
    bool ReadSkeleton(const json& doc) {
        std::string path;
        if (!_read.String(doc, "", "skeleton", path)) {
            return false;
        }
        if (!path.empty()) {
            LoadNested<Skeleton>(path, "/skeleton", _data.skeleton, "skeleton");
        }
        return !_read.Failed();
    }

    // A parameter's position in this list becomes the index that states and conditions store. A
    // null list can mean an absent key or a wrong type, so the loop is skipped for either and the
    // closing Failed() tells them apart.
    bool ReadParameters(const json& doc) {
        const json* list = _read.Array(doc, "", "parameters");
        for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
            const json& p = (*list)[i];
            const std::string path = Append("/parameters", i);
            AnimatorParameter parameter;
            std::string type;
            if (!_read.IsObject(p, path) || !_read.OnlyKeys(p, path, {"name", "type", "default"}) ||
                !_read.String(p, path, "name", parameter.name, true) ||
                !_read.String(p, path, "type", type, true)) {
                return false;
            }
            if (ParameterIndex(parameter.name) >= 0) {
                return _read.Fail(path + "/name", "parameter '" + parameter.name + "' is declared twice");
            }
            if (type == "float") {
                parameter.type = AnimatorParameterType::Float;
                if (!_read.Float(p, path, "default", parameter.defaultFloat)) {
                    return false;
                }
            } else if (type == "int") {
                parameter.type = AnimatorParameterType::Int;
                if (!_read.Int(p, path, "default", parameter.defaultInt)) {
                    return false;
                }
            } else if (type == "bool" || type == "trigger") {
                // Bools and triggers share the same default field and, at run time, the same flag;
                // just the type tells EvaluateTransitions to clear a trigger after use.
                parameter.type =
                    type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
                if (!_read.Bool(p, path, "default", parameter.defaultBool)) {
                    return false;
                }
            } else {
                return _read.Fail(path + "/type", "expected \"float\", \"int\", \"bool\" or \"trigger\"");
            }
            _data.parameters.push_back(std::move(parameter));
        }
        return !_read.Failed();
    }

    // Slot order matters: the index found by SlotIndex picks both the controller's slot and the
    // animator's override for it.
    bool ReadSlots(const json& doc) {
        const json* list = _read.Array(doc, "", "slots");
        for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
            const json& s = (*list)[i];
            const std::string path = Append("/slots", i);
            AnimatorSlot slot;
            if (!_read.IsObject(s, path) || !_read.OnlyKeys(s, path, {"name", "clip"}) ||
                !_read.String(s, path, "name", slot.name, true)) {
                return false;
            }
            if (SlotIndex(slot.name) >= 0) {
                return _read.Fail(path + "/name", "slot '" + slot.name + "' is declared twice");
            }
            // A missing clip and an explicit null both leave the slot empty, which is legal: an
            // override can fill it at run time, and until then CycleSeconds counts it as one
            // second long.
            if (auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
                if (!clip->is_string()) {
                    return _read.Fail(path + "/clip", "expected a clip path or null");
                }
                LoadNested<AnimationClip>(clip->get<std::string>(), path + "/clip", slot.clip, "clip");
                if (_read.Failed()) {
                    return false;
                }
            }
            _data.slots.push_back(std::move(slot));
        }
        return !_read.Failed();
    }

    bool ReadLayers(const json& doc) {
        const json* list = _read.Array(doc, "", "layers", true);
        if (list == nullptr) {
            return false;
        }
        if (list->empty()) {
            return _read.Fail("/layers", "a controller needs at least one layer");
        }
        for (size_t i = 0; i < list->size(); ++i) {
            if (!ReadLayer((*list)[i], Append("/layers", i))) {
                return false;
            }
        }
        return true;
    }

    // The layer is built in place, so a failed read leaves a partial one in _data; it goes away
    // with the reader, as Read then returns null. The reference stays valid because no other layer
    // is added during the call.
    bool ReadLayer(const json& l, const std::string& path) {
        AnimatorLayer& layer = _data.layers.emplace_back();
        if (!_read.IsObject(l, path) ||
            !_read.OnlyKeys(l, path, {"name", "weight", "mask", "defaultState", "states", "anyState"}) ||
            !_read.String(l, path, "name", layer.name, true) ||
            !_read.Float(l, path, "weight", layer.defaultWeight)) {
            return false;
        }
        // An absent mask and an empty list both leave layer.mask empty. Bones are checked against
        // the skeleton here but kept by name, not by index.
        if (const json* mask = _read.Array(l, path, "mask"); mask != nullptr) {
            if (_data.skeleton == nullptr) {
                return _read.Fail(path + "/mask", "a bone mask needs the controller's skeleton");
            }
            for (size_t b = 0; b < mask->size(); ++b) {
                const json& bone = (*mask)[b];
                // The type test must come first, since get<std::string>() throws on a number or
                // null.
                if (!bone.is_string() || _data.skeleton->BoneIndex(bone.get<std::string>()) < 0) {
                    return _read.Fail(Append(path + "/mask", b), "skeleton '" +
                                                                     _data.skeleton->ResourcePath() +
                                                                     "' has no bone " + bone.dump());
                }
                layer.mask.push_back(bone.get<std::string>());
            }
        }
        if (_read.Failed()) {
            return false;
        }
        const json* states = _read.Array(l, path, "states", true);
        if (states == nullptr) {
            return false;
        }
        if (states->empty()) {
            return _read.Fail(path + "/states", "a layer needs at least one state");
        }
        // Names first, so transitions may point forward.
        for (size_t s = 0; s < states->size(); ++s) {
            const std::string statePath = Append(path + "/states", s);
            std::string name;
            if (!_read.IsObject((*states)[s], statePath) ||
                !_read.String((*states)[s], statePath, "name", name, true)) {
                return false;
            }
            for (const AnimatorState& earlier : layer.states) {
                if (earlier.name == name) {
                    return _read.Fail(statePath + "/name", "state '" + name + "' is declared twice");
                }
            }
            // Adding all states before ReadState runs also fixes the vector's size, so the
            // references into layer.states handed out in the second pass cannot be invalidated by
            // growth.
            layer.states.emplace_back().name = name;
        }
        // Without a defaultState key the first listed state is used, as the read then leaves this
        // value alone.
        std::string defaultState = layer.states.front().name;
        if (!_read.String(l, path, "defaultState", defaultState)) {
            return false;
        }
        layer.defaultState = StateIndex(layer, defaultState);
        if (layer.defaultState < 0) {
            return _read.Fail(path + "/defaultState", "no state named '" + defaultState + "'");
        }
        for (size_t s = 0; s < states->size(); ++s) {
            if (!ReadState((*states)[s], Append(path + "/states", s), layer, layer.states[s])) {
                return false;
            }
        }
        return ReadTransitions(l, path, "anyState", layer, layer.anyStateTransitions);
    }

    // Fills in a state whose name was stored by the first pass, which is why "name" is an accepted
    // key but is not read again. The layer is needed just to look up transition targets.
    bool ReadState(const json& s, const std::string& path, const AnimatorLayer& layer, AnimatorState& state) {
        std::string slot, speedParameter, mirrorParameter;
        if (!_read.OnlyKeys(s, path,
                            {"name", "slot", "blendTree", "speed", "speedParameter", "mirror",
                             "mirrorParameter", "behaviours", "transitions"}) ||
            !_read.String(s, path, "slot", slot) || !_read.Float(s, path, "speed", state.speed) ||
            !_read.String(s, path, "speedParameter", speedParameter) ||
            !_read.Bool(s, path, "mirror", state.mirror) ||
            !_read.String(s, path, "mirrorParameter", mirrorParameter)) {
            return false;
        }
        const bool hasTree = s.contains("blendTree");
        // Equal sides mean both keys or neither: slot "Run" with a tree gives false == false and
        // fails, no slot and no tree gives true == true and fails. An empty slot string counts as
        // no slot.
        if (slot.empty() == !hasTree) {
            return _read.Fail(path, "a state plays either a \"slot\" or a \"blendTree\"");
        }
        // Past the check above, an empty slot proves that the tree key exists. The const lookup of
        // "blendTree" needs that, since it cannot add a missing key.
        if (!slot.empty()) {
            AnimatorMotion motion;
            motion.slot = SlotIndex(slot);
            if (motion.slot < 0) {
                return _read.Fail(path + "/slot", "no slot named '" + slot + "'");
            }
            // A plain slot becomes a single motion, which RefreshInstance gives full weight
            // without reading a threshold or blend parameter.
            state.motions.push_back(motion);
        } else if (!ReadBlendTree(s["blendTree"], path + "/blendTree", state)) {
            return false;
        }
        // An empty name skips the lookup and keeps the field's default. A failed lookup gives -1
        // and must end the read, because RefreshInstance ignores negative indices and a misspelt
        // name would go unnoticed.
        if (!speedParameter.empty() &&
            (state.speedParameter =
                 Parameter(speedParameter, AnimatorParameterType::Float, path + "/speedParameter")) < 0) {
            return false;
        }
        if (!mirrorParameter.empty() &&
            (state.mirrorParameter =
                 Parameter(mirrorParameter, AnimatorParameterType::Bool, path + "/mirrorParameter")) < 0) {
            return false;
        }
        if (const json* behaviours = _read.Array(s, path, "behaviours"); behaviours != nullptr) {
            for (size_t b = 0; b < behaviours->size(); ++b) {
                if (!ReadBehaviour((*behaviours)[b], Append(path + "/behaviours", b), state)) {
                    return false;
                }
            }
        }
        return !_read.Failed() && ReadTransitions(s, path, "transitions", layer, state.transitions);
    }

    // Motions keep their listed order, which has to follow their thresholds, because the runtime
    // blends neighbours in the list.
    bool ReadBlendTree(const json& tree, const std::string& path, AnimatorState& state) {
        std::string parameter;
        if (!_read.IsObject(tree, path) || !_read.OnlyKeys(tree, path, {"parameter", "motions"}) ||
            !_read.String(tree, path, "parameter", parameter, true)) {
            return false;
        }
        if ((state.blendParameter = Parameter(parameter, AnimatorParameterType::Float, path + "/parameter")) <
            0) {
            return false;
        }
        const json* motions = _read.Array(tree, path, "motions", true);
        if (motions == nullptr) {
            return false;
        }
        if (motions->empty()) {
            return _read.Fail(path + "/motions", "a blend tree needs at least one motion");
        }
        for (size_t m = 0; m < motions->size(); ++m) {
            const json& entry = (*motions)[m];
            const std::string motionPath = Append(path + "/motions", m);
            AnimatorMotion motion;
            std::string slot;
            if (!_read.IsObject(entry, motionPath) ||
                !_read.OnlyKeys(entry, motionPath, {"slot", "threshold", "speed"}) ||
                !_read.String(entry, motionPath, "slot", slot, true) ||
                !_read.Float(entry, motionPath, "threshold", motion.threshold, true) ||
                !_read.Float(entry, motionPath, "speed", motion.speed)) {
                return false;
            }
            if ((motion.slot = SlotIndex(slot)) < 0) {
                return _read.Fail(motionPath + "/slot", "no slot named '" + slot + "'");
            }
            // Equal or falling thresholds are refused because RefreshInstance takes the first and
            // last motions as the ends of the range: with 0, 5, 3 a value of 4 would count as past
            // the end and give the last motion full weight.
            if (!state.motions.empty() && motion.threshold <= state.motions.back().threshold) {
                return _read.Fail(motionPath + "/threshold",
                                  "thresholds must increase from motion to motion");
            }
            state.motions.push_back(motion);
        }
        return true;
    }

    // The registry picks the class by name, and the new object then reads its own settings through
    // Fields, so this method knows nothing about particular behaviours.
    bool ReadBehaviour(const json& b, const std::string& path, AnimatorState& state) {
        std::string type;
        if (!_read.IsObject(b, path) || !_read.OnlyKeys(b, path, {"type", "fields"}) ||
            !_read.String(b, path, "type", type, true)) {
            return false;
        }
        std::unique_ptr<StateBehaviour> behaviour = StateBehaviourRegistry::Create(type);
        if (behaviour == nullptr) {
            return _read.Fail(path + "/type", "unknown state behaviour '" + type + "'");
        }
        // Static, so a reference to it outlives the call. Both branches of the choice below are
        // const lvalues, so neither is copied into a temporary.
        static const json noFields = json::object();
        auto fields = b.find("fields");
        JsonFieldReader reader(fields == b.end() ? noFields : *fields, path + "/fields", _context);
        behaviour->Fields(reader);
        reader.Finish();
        state.behaviours.push_back(std::move(behaviour));
        return !_read.Failed();
    }

    // Serves a state's own transitions and the layer's any-state list. The order in out is the
    // order EvaluateTransitions tries them, so the first listed wins when several are ready.
    bool ReadTransitions(const json& owner, const std::string& ownerPath, const char* key,
                         const AnimatorLayer& layer, std::vector<AnimatorTransition>& out) {
        const json* list = _read.Array(owner, ownerPath, key);
        if (_read.Failed()) {
            return false;
        }
        for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
            const json& t = (*list)[i];
            const std::string path = Append(Append(ownerPath, key), i);
            AnimatorTransition transition;
            std::string to;
            if (!_read.IsObject(t, path) ||
                !_read.OnlyKeys(
                    t, path, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}) ||
                !_read.String(t, path, "to", to, true) ||
                !_read.Float(t, path, "duration", transition.duration) ||
                !_read.Float(t, path, "offset", transition.offset) ||
                !_read.Bool(t, path, "canTransitionToSelf", transition.canTransitionToSelf)) {
                return false;
            }
            // Targets are found within the same layer alone, and may come later in the list or be
            // the state itself.
            if ((transition.destination = StateIndex(layer, to)) < 0) {
                return _read.Fail(path + "/to", "no state named '" + to + "' in layer '" + layer.name + "'");
            }
            // Presence of the key counts, not its value: 0 is a real exit time, which a looping
            // clip played forwards meets each time it wraps.
            transition.hasExitTime = t.contains("exitTime");
            if (!_read.Float(t, path, "exitTime", transition.exitTime)) {
                return false;
            }
            // Zero is allowed for both; a duration of 0 makes EvaluateTransitions cut to the
            // destination with no blend.
            if (transition.duration < 0 || (transition.hasExitTime && transition.exitTime < 0)) {
                return _read.Fail(path, "durations and exit times cannot be negative");
            }
            // An offset of 0.5 enters the destination halfway through its cycle. 1 is refused, as
            // in a loop it is the same point as 0.
            if (transition.offset < 0 || transition.offset >= 1) {
                return _read.Fail(path + "/offset", "the offset is a normalized time in [0, 1)");
            }
            if (const json* conditions = _read.Array(t, path, "conditions"); conditions != nullptr) {
                for (size_t c = 0; c < conditions->size(); ++c) {
                    if (!ReadCondition((*conditions)[c], Append(path + "/conditions", c), transition)) {
                        return false;
                    }
                }
            }
            if (_read.Failed()) {
                return false;
            }
            // With neither, exitTimeMet and conditionsHold would both be true at every check, so
            // the state would be left as soon as it was looked at.
            if (!transition.hasExitTime && transition.conditions.empty()) {
                return _read.Fail(path, "a transition needs an exit time or a condition");
            }
            out.push_back(std::move(transition));
        }
        return true;
    }

    // Makes sure that the mode suits the parameter's type, because EvaluateTransitions picks the
    // flag or the number by mode alone.
    bool ReadCondition(const json& c, const std::string& path, AnimatorTransition& transition) {
        std::string name, mode;
        AnimatorCondition condition;
        if (!_read.IsObject(c, path) || !_read.OnlyKeys(c, path, {"parameter", "mode", "threshold"}) ||
            !_read.String(c, path, "parameter", name, true) || !_read.String(c, path, "mode", mode) ||
            !_read.Float(c, path, "threshold", condition.threshold)) {
            return false;
        }
        condition.parameter = ParameterIndex(name);
        if (condition.parameter < 0) {
            return _read.Fail(path + "/parameter", "no parameter named '" + name + "'");
        }
        const AnimatorParameterType type = _data.parameters[static_cast<size_t>(condition.parameter)].type;
        struct ModeName {
            const char* name;
            AnimatorConditionMode mode;
        };
        static constexpr ModeName modes[] = {
            {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
        // Leaving the mode out suits bools and triggers; for a float or int it then fails the fit
        // test below as "if".
        if (mode.empty()) {
            mode = "if";
        }
        bool found = false;
        for (const ModeName& m : modes) {
            if (mode == m.name) {
                condition.mode = m.mode;
                found = true;
            }
        }
        using M = AnimatorConditionMode;
        // An unknown mode leaves condition.mode at its default, so found has to be part of the
        // test. After that the type decides: "equals" on a float is refused, and so is "ifNot" on
        // a trigger.
        const bool fits = found && (type == AnimatorParameterType::Trigger ? condition.mode == M::If
                                    : type == AnimatorParameterType::Bool
                                        ? (condition.mode == M::If || condition.mode == M::IfNot)
                                    : type == AnimatorParameterType::Float
                                        ? (condition.mode == M::Greater || condition.mode == M::Less)
                                        : (condition.mode != M::If && condition.mode != M::IfNot));
        if (!fits) {
            return _read.Fail(path + "/mode",
                              "mode '" + mode + "' does not fit parameter '" + name +
                                  "' (triggers: if; bools: if, ifNot; floats: greater, less; ints: "
                                  "greater, less, equals, notEqual)");
        }
        // EvaluateTransitions casts the threshold to int for equals and notEqual, so 2.5 would be
        // compared as 2. The test applies when a threshold is given; without one the default is
        // kept.
        if (type == AnimatorParameterType::Int && c.contains("threshold") &&
            (condition.threshold != std::floor(condition.threshold) || condition.threshold < IntRangeLow ||
             condition.threshold >= IntRangeHigh)) {
            return _read.Fail(path + "/threshold",
                              "an integer condition needs a whole threshold in the int range");
        }
        transition.conditions.push_back(condition);
        return true;
    }

    // Records the error itself, against the field that named the parameter, so callers just treat
    // -1 as a failure. They ask for Float or Bool, which is why the message knows two type names.
    int Parameter(const std::string& name, AnimatorParameterType type, const std::string& path) {
        const int index = ParameterIndex(name);
        if (index < 0) {
            _read.Fail(path, "no parameter named '" + name + "'");
            return -1;
        }
        if (_data.parameters[static_cast<size_t>(index)].type != type) {
            _read.Fail(path, "parameter '" + name + "' has the wrong type (expected a " +
                                 (type == AnimatorParameterType::Float ? "float" : "bool") + ")");
            return -1;
        }
        return index;
    }

    // A miss is not an error at this level: ReadParameters wants -1 to rule out duplicates, while
    // Parameter and ReadCondition turn it into a failure.
    int ParameterIndex(const std::string& name) const {
        for (size_t i = 0; i < _data.parameters.size(); ++i) {
            if (_data.parameters[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int SlotIndex(const std::string& name) const {
        for (size_t i = 0; i < _data.slots.size(); ++i) {
            if (_data.slots[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Searches a single layer, so two layers may each have a state "Idle". ReadLayer stores all
    // names before the first lookup, so -1 means that the name is absent.
    static int StateIndex(const AnimatorLayer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    AssetLoadContext& _context;
    anim_json::Reader _read;
    AnimatorController::Data _data;
};

} // namespace

// The callback builds a fresh reader per document, so no parameters, slots or layers carry over
// from one load to the next.
void RegisterAnimatorControllerKind() {
    Resources::RegisterKind(AnimatorController::AssetKind, [](const json& doc, AssetLoadContext& context) {
        return ControllerReader(context).Read(doc);
    });
}

} // namespace engine
