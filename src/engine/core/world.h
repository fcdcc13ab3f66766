#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class World;

// An engine service that takes part in the frame (input, physics, animation, tweens, UI, render).
// Each hook runs for every system in the order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // 1. Platform events and input.
    virtual void BeginFrame(World& world) { (void)world; }
    // 2. Once per fixed step, after every FixedUpdate: the physics tick and its contact callbacks.
    virtual void FixedStep(World& world, float fixedDeltaTime) { (void)world, (void)fixedDeltaTime; }
    // 5. After delayed calls and sequences: animation.
    virtual void Animate(World& world, float deltaTime) { (void)world, (void)deltaTime; }
    // 6. After LateUpdate: tweens.
    virtual void AfterLateUpdate(World& world) { (void)world; }
    // 7. UI layout and rendering, before end-of-frame destruction.
    virtual void EndFrame(World& world) { (void)world; }
    // Called when the world changes scene, after the old scene's objects are gone.
    virtual void SceneChanged(World& world) { (void)world; }
};

// Keeps the current world (World::Current, which the static facades and Camera::Main resolve
// through) for the life of the scope and gives it back at its end; given a world, makes that one
// current meanwhile. For a world of its own (a preview stage) built, stepped or destroyed in the
// middle of another world's frame: creating a world makes it current, destroying one hands the slot
// to the newest survivor, and neither may leak into the frame that runs around it.
class CurrentWorldScope {
public:
    CurrentWorldScope();
    explicit CurrentWorldScope(World& world);
    ~CurrentWorldScope();
    CurrentWorldScope(const CurrentWorldScope&) = delete;
    CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

private:
    World* _previous;
};

// The running game: every game object, the clock, delayed calls, sequences and engine systems.
// One frame runs in this order:
//   1. systems' BeginFrame (platform events, input); Start for components due to start;
//   2. fixed steps while scaled time allows: FixedUpdate, then systems' FixedStep;
//   3. Update;
//   4. delayed calls that are due, then sequences that are due;
//   5. systems' Animate;
//   6. LateUpdate, then systems' AfterLateUpdate;
//   7. systems' EndFrame, end-of-frame destruction, a requested scene change.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running (or the last one created).
    static World& Current();
    static World* CurrentOrNull();

    // Creates an active object; it starts on the next frame.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Builds an object without lifecycle calls: a loader fills the tree, then calls Awaken(root).
    GameObject* CreateUnderConstruction(std::string name, GameObject* parent);
    void Awaken(GameObject& root);

    // Deferred to the end of the frame; the object's children go with it.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its subtree) alive across scene changes.
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(const std::string& name) const;
    // A slash path from a root ("Root/Child"); only active objects unless asked.
    GameObject* FindByPath(const std::string& path, bool includeInactive = true) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        // The first an object-order search finds is the first object's first T, as the walk below.
        if constexpr (std::is_base_of_v<Component, T>) {
            const std::vector<Component*>& found = Search<T>(includeInactive);
            return found.empty() ? nullptr : static_cast<T*>(found.front());
        }
        for (GameObject* object : _objects) {
            if (object->_destroyRequested || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> result;
        FindObjectsOfType(result, includeInactive);
        return result;
    }
    // The same into `out` (cleared first), for searches made every frame: a kept vector does not
    // allocate once it has grown to the scene's count.
    template <typename T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        if constexpr (std::is_base_of_v<Component, T>) {
            for (Component* component : Search<T>(includeInactive)) {
                out.push_back(static_cast<T*>(component));
            }
            return;
        }
        for (GameObject* object : _objects) {
            if (!object->_destroyRequested && (includeInactive || object->ActiveInHierarchy())) {
                object->GetComponents(out);
            }
        }
    }
    // Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    const std::vector<GameObject*>& AllObjects() const { return _objects; }

    // Runs one frame of `realDeltaTime` seconds (headless runs pass a fixed 1/60).
    void Frame(float realDeltaTime);
    // Focus loss (true) and return (false): OnApplicationPause on every active component.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return _applicationPaused; }

    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    // Index of the frame running now (0 for the first), or of the next one between frames.
    int CurrentFrame() const { return _framesBegun - (_inFrame ? 1 : 0); }
    bool InFrame() const { return _inFrame; }

    template <typename T, typename... Args> T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        _systems.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    template <typename T> T* GetSystem() const {
        for (const auto& entry : _systems) {
            if (entry.type == std::type_index(typeid(T))) {
                return static_cast<T*>(entry.system.get());
            }
        }
        return nullptr;
    }

    // Asks for the scene objects to be replaced at the end of this frame (or at once between frames).
    // `build` creates the new scene's objects; persistent objects stay.
    void RequestSceneChange(std::function<void(World&)> build);
    // Destroys every non-persistent object now (used when a scene is replaced).
    void ClearSceneObjects();

    // Delayed calls and sequences (see Component).
    void ScheduleInvoke(Component& owner, std::string_view name, double delay, double rate,
                        std::function<void()> call);
    void CancelInvoke(const Component& owner, const std::string_view* name);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    SequenceHandle StartSequence(Component& owner, Sequence sequence);
    void StopSequence(const Component& owner, SequenceHandle handle);
    void StopSequencesOf(const Component& owner);
    int RunningSequenceCount() const;

private:
    // What a search of the scene for one component type found, kept until the scene's make-up changes:
    // several systems look for the same fighters every frame.
    struct SearchResult {
        const void* type = nullptr;
        bool includeInactive = false;
        uint64_t version = 0;
        std::vector<Component*> found;
    };
    template <typename T> static constexpr char SearchTag = 0;
    SearchResult& SearchFor(const void* type, bool includeInactive) const;
    template <typename T> const std::vector<Component*>& Search(bool includeInactive) const {
        SearchResult& search = SearchFor(&SearchTag<T>, includeInactive);
        if (search.version != _makeUp) {
            search.found.clear();
            for (GameObject* object : _objects) {
                if (object->_destroyRequested || (!includeInactive && !object->ActiveInHierarchy())) {
                    continue;
                }
                for (const std::unique_ptr<Component>& component : object->Components()) {
                    if (!component->_destroyed && ComponentCast<T>(component.get()) != nullptr) {
                        search.found.push_back(component.get());
                    }
                }
            }
            search.version = _makeUp;
        }
        return search.found;
    }
    // Everything that can change what a search finds bumps this: an object or a component added or
    // taken away, one marked for destruction, a change of what is active.
    void MakeUpChanged() { ++_makeUp; }

    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct SequenceRun;
    friend class Sequence;
    struct InvokeEntry;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    // Lifecycle callbacks run between frames (Awake, OnEnable, ...) may destroy objects that the
    // caller is still walking: destruction then waits until the outermost callback returns.
    class CallbackScope {
    public:
        explicit CallbackScope(World& world) : _world(world) { ++_world._callbackDepth; }
        ~CallbackScope() {
            if (--_world._callbackDepth == 0 && !_world._inFrame) {
                _world.DestroyPending();
            }
        }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        World& _world;
    };

    GameObject* NewObject(std::string name, GameObject* parent, bool underConstruction);
    void RegisterComponent(Component& component);
    void RunStarts();
    // One of the per-frame calls for each started and enabled component of `list`, in its order;
    // those found to keep the empty call leave the list afterwards.
    template <void (Component::*Call)(), bool Component::*Empty>
    static void CallEach(std::vector<Component*>& list);
    void RunInvokes();
    void RunSequences();
    void Resume(SequenceRun& run);
    void SweepSequences();
    void DestroyPending();
    // Whether an object goes at the end of the frame follows its own request or its parent's, so a
    // child taken out of a doomed parent in time survives (called again after every re-parenting).
    void MarkDestroyRequested(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    std::vector<GameObject*> BorrowObjectList();
    void ReturnObjectList(std::vector<GameObject*> list);

    std::vector<GameObject*> _objects; // creation order
    uint64_t _makeUp = 1;
    mutable std::vector<SearchResult> _searches;
    std::vector<std::unique_ptr<GameObject>> _owned;
    std::vector<Component*> _components; // creation order, the order of every per-frame call
    // _components less those whose type keeps the empty FixedUpdate, Update or LateUpdate.
    std::vector<Component*> _fixedUpdaters, _updaters, _lateUpdaters;
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _pendingDestroy;
    std::vector<Component*> _pendingComponentDestroy;
    std::vector<std::unique_ptr<InvokeEntry>> _invokes;
    // Records of calls that have run or were cancelled, reused by the next Invoke.
    std::vector<std::unique_ptr<InvokeEntry>> _spareInvokes;
    std::vector<InvokeEntry*> _dueInvokes;
    std::vector<Component*> _dueStarts;
    // Lists lent to activation changes for their snapshot of a subtree, kept for the next one: a pooled
    // effect switched on and off every few frames then walks its subtree without allocating. More than
    // one is out while an OnEnable switches other objects.
    std::vector<std::vector<GameObject*>> _spareObjectLists;
    uint64_t _nextInvokeOrder = 1;
    std::vector<std::unique_ptr<SequenceRun>> _sequences;
    uint64_t _nextSequenceId = 1;
    std::vector<SystemEntry> _systems;
    std::function<void(World&)> _pendingScene;
    TimeState _time;
    int _framesBegun = 0;
    int _callbackDepth = 0;
    bool _inSequencePass = false;
    bool _inFrame = false;
    bool _applicationPaused = false;
};

} // namespace engine
