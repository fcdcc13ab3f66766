/*
 * Runs a world: it owns the game objects, takes them through the phases of each frame and keeps
 * the records of delayed calls and sequences. Game code runs in the middle of these walks, so
 * destruction, cancelled calls and stopped sequences are mostly just marked, and removed once the
 * walk is over. The phase lists hold plain pointers to components, which must leave every list
 * before their owner is freed. g_current is the world that static access reaches; Frame sets it to
 * this world and puts the former one back.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/private/sequence_run.h"
#include "engine/core/spares.h"

#include <algorithm>

namespace engine {

namespace {
World* g_current = nullptr;
// Every world alive, in creation order: the current one falls back to the newest survivor.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
constexpr double TimeEpsilon = 1e-7;
constexpr size_t ScheduledRoom = 128;
constexpr size_t InvokeNameRoom = 48;
// A subtree snapshot's first room: a fighter with its bones and effects.
constexpr size_t SubtreeRoom = 128;
// Snapshots under way at once: an OnEnable that switches another tree, which switches a third, ...
constexpr size_t SpareSubtreeLists = 8;
} // namespace

struct World::InvokeEntry {
    // The Ref tells whether the component still lives when the call is due. The plain pointer
    // beside it serves for comparison in CancelInvoke and IsInvoking.
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    std::string name;
    double due = 0;
    // A rate of 0 also runs once, since RunInvokes repeats a call only for a rate above 0.
    double rate = -1; // < 0: once
    std::function<void()> call;
    uint64_t order = 0;
    // A record counts as cancelled until ScheduleInvoke has filled it in.
    bool cancelled = true;
};

World::World() {
    LiveWorlds().push_back(this);
    g_current = this;
    // The lists the frame fills with delayed calls and sequences start at a busy scene's size, and the
    // records and snapshot lists they lend are made now: a new high mid-play then takes no memory.
    _invokes.reserve(ScheduledRoom);
    _spareInvokes.reserve(ScheduledRoom);
    _dueInvokes.reserve(ScheduledRoom);
    _sequences.reserve(ScheduledRoom);
    // Half the reserved room is filled with finished records, 64 of them; beyond that TakeSpare
    // allocates, and the record joins the spares after use.
    for (size_t i = 0; i < ScheduledRoom / 2; ++i) {
        _spareInvokes.push_back(std::make_unique<InvokeEntry>());
        _spareInvokes.back()->name.reserve(InvokeNameRoom);
    }
    _spareObjectLists.reserve(SpareSubtreeLists);
    for (size_t i = 0; i < SpareSubtreeLists / 2; ++i) {
        _spareObjectLists.emplace_back().reserve(SubtreeRoom);
    }
}

World::~World() {
    // Sequences and delayed calls go first, while the objects that their frames and captures may
    // refer to still exist.
    for (auto& run : _sequences) {
        run->stopped = true;
    }
    _sequences.clear();
    _invokes.clear();
    g_current = this;
    {
        // OnDestroy may destroy other objects: that waits until every root below is gone.
        CallbackScope scope(*this);
        // A copy is needed because DestroyNow removes objects from _objects during the walk. Going
        // backwards destroys the newest root first.
        std::vector<GameObject*> roots = Roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            if (!(*it)->_dying) {
                DestroyNow(**it);
            }
        }
    }
    _owned.clear();
    // The systems go after the objects, so that the destruction callbacks above still run with
    // them in place.
    _systems.clear();
    std::erase(LiveWorlds(), this);
    g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

CurrentWorldScope::CurrentWorldScope() : _previous(g_current) {}

CurrentWorldScope::CurrentWorldScope(World& world) : _previous(g_current) {
    g_current = &world;
}

CurrentWorldScope::~CurrentWorldScope() {
    // The previous world may have been destroyed within the scope. Its address is only compared
    // with the live ones here, never followed, and the newest survivor takes its place if it is
    // gone.
    const bool alive = std::find(LiveWorlds().begin(), LiveWorlds().end(), _previous) != LiveWorlds().end();
    if (alive) {
        g_current = _previous;
    } else {
        g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
    }
}

World& World::Current() {
    KA_ASSERT(g_current != nullptr, "no world exists");
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

GameObject* World::NewObject(std::string name, GameObject* parent, bool underConstruction) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* object = owned.get();
    object->_underConstruction = underConstruction;
    _owned.push_back(std::move(owned));
    _objects.push_back(object);
    MakeUpChanged();
    if (parent != nullptr) {
        // The links are set directly and not through SetParent: a new object has no former parent
        // and no pose to convert, and its world cache starts out dirty. Only the active state has
        // to be derived from the parent.
        object->_transform._parent = &parent->_transform;
        parent->_transform._children.push_back(&object->_transform);
        object->UpdateActiveInHierarchy();
    }
    return object;
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* World::CreateUnderConstruction(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, true);
}

// Brings a subtree made under construction to life in one go. The construction flag is cleared on
// all its objects before the first Awake, so no callback meets a half-made sibling. Each component
// is awakened and then has its enabled state refreshed before the next one's turn.
void World::Awaken(GameObject& root) {
    CallbackScope scope(*this);
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        subtree.push_back(object);
        const auto& children = object->_transform.Children();
        // Pushing the children backwards makes the stack give them out in sibling order: a root A
        // with children B and C is visited as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* object : subtree) {
        object->_underConstruction = false;
    }
    root.UpdateActiveInHierarchy();
    for (GameObject* object : subtree) {
        // Tested when the object's turn comes, so one that an earlier Awake switched off or asked
        // to destroy is passed over.
        if (!object->_activeInHierarchy || object->_destroyRequested) {
            continue;
        }
        // Awake may add components to this object; the index and the size read anew each round
        // take those in as well.
        for (size_t i = 0; i < object->_components.size(); ++i) {
            Component* component = object->_components[i].get();
            if (!component->_awoken) {
                component->_awoken = true;
                component->Awake();
            }
            component->RefreshEnabledState();
        }
    }
}

std::vector<GameObject*> World::BorrowObjectList() {
    if (_spareObjectLists.empty()) {
        std::vector<GameObject*> list;
        list.reserve(SubtreeRoom);
        return list;
    }
    // The list is moved out to the borrower, so a nested walk gets another one. ReturnObjectList
    // empties it but keeps its room for the next.
    std::vector<GameObject*> list = std::move(_spareObjectLists.back());
    _spareObjectLists.pop_back();
    return list;
}

void World::ReturnObjectList(std::vector<GameObject*> list) {
    list.clear();
    _spareObjectLists.push_back(std::move(list));
}

World::SearchResult& World::SearchFor(const void* type, bool includeInactive) const {
    // The answer differs with includeInactive, so each pair of type and flag has its own entry;
    // the first request for a pair adds an empty one.
    for (SearchResult& search : _searches) {
        if (search.type == type && search.includeInactive == includeInactive) {
            return search;
        }
    }
    _searches.push_back({type, includeInactive, 0, {}});
    return _searches.back();
}

void World::RegisterComponent(Component& component) {
    MakeUpChanged();
    component._startFrame = _framesBegun;
    // The component joins all phase lists at once, but CallEach passes it over until RunStarts has
    // marked it started.
    _components.push_back(&component);
    _fixedUpdaters.push_back(&component);
    _updaters.push_back(&component);
    _lateUpdaters.push_back(&component);
    _pendingStart.push_back(&component);
}

void World::Destroy(GameObject* object) {
    if (object == nullptr || object->_dying ||
        std::find(_pendingDestroy.begin(), _pendingDestroy.end(), object) != _pendingDestroy.end()) {
        return;
    }
    // Each request is remembered, even for a child whose parent is going too: the child may still be
    // taken out of that parent before the frame ends.
    _pendingDestroy.push_back(object);
    MarkDestroyRequested(*object);
    // Within a frame or a callback some walk may still be using the object, so the request waits.
    // Outside both it is carried out before this call returns.
    if (!_inFrame && _callbackDepth == 0) {
        DestroyPending();
    }
}

// Works the flag out afresh from the parent's flag and the list of requests, so it can also clear
// it: a child that SetParent moves out of a doomed parent is spared, unless it was requested
// itself. The object comes before its children because they read its flag.
void World::MarkDestroyRequested(GameObject& object) {
    MakeUpChanged();
    const Transform* parent = object._transform.Parent();
    object._destroyRequested =
        (parent != nullptr && parent->gameObject()._destroyRequested) ||
        std::find(_pendingDestroy.begin(), _pendingDestroy.end(), &object) != _pendingDestroy.end();
    for (Transform* child : object._transform.Children()) {
        MarkDestroyRequested(child->gameObject());
    }
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->_destroyed || component->_destroyRequested) {
        return;
    }
    component->_destroyRequested = true;
    _pendingComponentDestroy.push_back(component);
    if (!_inFrame && _callbackDepth == 0) {
        DestroyPending();
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        // The mark goes on the root because ClearSceneObjects looks at roots alone; the whole tree
        // around the object stays with it.
        object->_transform.Root()->gameObject()._persistent = true;
    }
}

GameObject* World::Find(const std::string& name) const {
    for (GameObject* object : _objects) {
        if (!object->_destroyRequested && object->ActiveInHierarchy() && object->Name() == name) {
            return object;
        }
    }
    return nullptr;
}

GameObject* World::FindByPath(const std::string& path, bool includeInactive) const {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    // Several roots may bear the name. One whose remaining path leads nowhere, or to an inactive
    // object that is not wanted, does not end the search.
    for (GameObject* object : _objects) {
        if (object->_transform.Parent() != nullptr || object->_destroyRequested ||
            object->Name() != rootName) {
            continue;
        }
        GameObject* found = object;
        if (slash != std::string::npos) {
            Transform* t = object->_transform.Find(std::string_view(path).substr(slash + 1));
            found = t != nullptr ? &t->gameObject() : nullptr;
        }
        if (found != nullptr && (includeInactive || found->ActiveInHierarchy())) {
            return found;
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (GameObject* object : _objects) {
        if (!object->_destroyRequested && object->ActiveInHierarchy() && object->_tag == tag) {
            return object;
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> result;
    for (GameObject* object : _objects) {
        if (!object->_destroyRequested && object->ActiveInHierarchy() && object->_tag == tag) {
            result.push_back(object);
        }
    }
    return result;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (GameObject* object : _objects) {
        if (object->_transform.Parent() == nullptr) {
            roots.push_back(object);
        }
    }
    return roots;
}

// ---- the frame ----

// The phases of a frame, in their fixed order, read as one list. NOLINTNEXTLINE(readability-function-size)
void World::Frame(float realDeltaTime) {
    World* previous = g_current;
    g_current = this;
    _inFrame = true;
    ++_framesBegun;

    TimeState& t = _time;
    // A negative delta counts as 0, so real time never runs backwards.
    const double real = std::max(0.0f, realDeltaTime);
    t.unscaledDeltaTime = static_cast<float>(real);
    t.unscaledTime += real;
    // The cap applies before the time scale and to scaled time alone. With the default cap of 0.1,
    // a frame of 0.5 seconds adds 0.5 to unscaledTime but 0.1 to time, or 0.05 at time scale 0.5.
    t.deltaTime = static_cast<float>(std::min(real, static_cast<double>(t.maximumDeltaTime)) * t.timeScale);
    t.time += t.deltaTime;

    // 1. Platform events and input, then Start for everything due to start.
    for (auto& entry : _systems) {
        entry.system->BeginFrame(*this);
    }
    RunStarts();

    // 2. Fixed steps.
    int steps = 0;
    // From 0, a frame that brings time to 0.05 with steps of 0.02 runs two steps, and the
    // remaining 0.01 carries over to the next frame. The epsilon keeps rounding in the sums from
    // putting off a step that is due.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + TimeEpsilon && steps < t.maxFixedStepsPerFrame) {
        t.inFixedStep = true;
        CallEach<&Component::FixedUpdate, &Component::_emptyFixedUpdate>(_fixedUpdaters);
        for (auto& entry : _systems) {
            entry.system->FixedStep(*this, t.fixedDeltaTime);
        }
        t.inFixedStep = false;
        t.fixedTime += t.fixedDeltaTime;
        ++steps;
    }
    // True only when the step cap ended the loop. At time scale 2 a capped frame adds 0.2 seconds,
    // five steps of 0.02 cover 0.1 of them, and the other 0.1 is given up here.
    if (t.fixedTime + t.fixedDeltaTime <= t.time) {
        t.fixedTime = t.time; // too far behind: drop the backlog rather than spiral
    }

    // 3. Update.
    CallEach<&Component::Update, &Component::_emptyUpdate>(_updaters);

    // 4. Delayed calls, then sequences.
    RunInvokes();
    RunSequences();

    // 5. Animation.
    for (auto& entry : _systems) {
        entry.system->Animate(*this, t.deltaTime);
    }

    // 6. LateUpdate, then tweens.
    CallEach<&Component::LateUpdate, &Component::_emptyLateUpdate>(_lateUpdaters);
    for (auto& entry : _systems) {
        entry.system->AfterLateUpdate(*this);
    }

    // 7. UI and render, destruction, scene change.
    for (auto& entry : _systems) {
        entry.system->EndFrame(*this);
    }
    // Destruction waits until the systems have ended their frame, so they still see what was
    // destroyed during it.
    DestroyPending();
    SweepSequences();
    ++t.frameCount;
    _inFrame = false;
    // The scene changes only now that the frame's walks are over and pending destruction is done,
    // so the old objects can go at once.
    if (_pendingScene) {
        auto build = std::move(_pendingScene);
        _pendingScene = nullptr;
        CallbackScope scope(*this);
        ClearSceneObjects();
        build(*this);
        for (auto& entry : _systems) {
            entry.system->SceneChanged(*this);
        }
    }
    g_current = previous == nullptr ||
                        std::find(LiveWorlds().begin(), LiveWorlds().end(), previous) == LiveWorlds().end()
                    ? this
                    : previous;
}

// Calls one phase method on the started and enabled components of a list. Empty names a flag on
// the component that is read after the call; those that have it set are dropped from this list
// after the loop, and later frames no longer visit them.
template <void (Component::*Call)(), bool Component::*Empty>
void World::CallEach(std::vector<Component*>& list) {
    // Components made during the loop join the list's end and wait for a later frame; none leaves
    // it during the loop (destruction waits for the frame's end).
    bool emptied = false;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->_started && c->_enabledCalled) {
            (c->*Call)();
            emptied = emptied || c->*Empty;
        }
    }
    if (emptied) {
        std::erase_if(list, [](const Component* c) { return c->*Empty; });
    }
}

void World::RunStarts() {
    const int frame = CurrentFrame();
    // Start may create components; they join the list but are not due until a later frame.
    std::vector<Component*>& due = _dueStarts;
    due.clear();
    for (Component* c : _pendingStart) {
        if (c->_startFrame <= frame && c->_enabledCalled && !c->_started) {
            due.push_back(c);
        }
    }
    if (due.empty()) {
        return;
    }
    // The whole batch is marked and taken off _pendingStart before the first Start runs, because a
    // Start that makes components appends to that list.
    for (Component* c : due) {
        c->_started = true;
    }
    std::erase_if(_pendingStart, [](Component* c) { return c->_started; });
    for (Component* c : due) {
        if (!c->_destroyed && c->_enabledCalled) {
            c->Start();
        }
    }
}

void World::SetApplicationPaused(bool paused) {
    if (_applicationPaused == paused) {
        return;
    }
    _applicationPaused = paused;
    World* previous = g_current;
    g_current = this;
    CallbackScope scope(*this);
    // With the count taken beforehand, components made by a callback are not told of this change,
    // and indexing holds up when the list grows.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c->_awoken && c->_gameObject->ActiveInHierarchy()) {
            c->OnApplicationPause(paused);
        }
    }
    g_current = previous;
}

// ---- destruction ----

void World::DestroyComponentNow(Component& component) {
    if (component._destroyed) {
        return;
    }
    // OnDisable goes only to a component that counts as enabled, OnDestroy only to one that has
    // awoken. The flag is cleared first, so the component no longer counts as enabled during its
    // own OnDisable.
    if (component._enabledCalled) {
        component._enabledCalled = false;
        component.OnDisable();
    }
    if (component._awoken) {
        component.OnDestroy();
    }
    component._destroyed = true;
    MakeUpChanged();
    // Done after the callbacks, so that a sequence or delayed call begun in OnDisable or OnDestroy
    // is stopped too.
    StopSequencesOf(component);
    CancelInvoke(component, nullptr);
}

// Destroys an object with its subtree in stages: mark everything dying, run the components'
// callbacks while all the objects still exist, take them out of the lists, and free them last. The
// dying mark makes Destroy ignore further requests for these objects from the callbacks.
void World::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        o->_destroyRequested = true;
        o->_dying = true;
        for (Transform* child : o->_transform.Children()) {
            stack.push_back(&child->gameObject());
        }
    }
    MakeUpChanged();
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            DestroyComponentNow(*o->_components[i]);
        }
    }
    // Only the top object needs unlinking from a parent that lives on; the links below it vanish
    // with the subtree.
    object._transform.DetachFromParent();
    for (std::vector<Component*>* list : {&_components, &_fixedUpdaters, &_updaters, &_lateUpdaters}) {
        std::erase_if(*list, [](Component* c) { return c->_destroyed; });
    }
    std::erase_if(_pendingStart, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingComponentDestroy, [](Component* c) { return c->_destroyed; });
    std::erase_if(_objects, [](GameObject* o) { return o->_dying; });
    MakeUpChanged();
    std::erase_if(_pendingDestroy, [](GameObject* o) { return o->_dying; });
    SweepSequences();
    // This frees the objects, so it must come last: the clean-up of the other lists reads _dying
    // and _destroyed through plain pointers into them.
    std::erase_if(_owned, [](const std::unique_ptr<GameObject>& o) { return o->_dying; });
}

void World::DestroyPending() {
    // OnDisable/OnDestroy may destroy more; the loop takes those too, so no nested flush is needed.
    ++_callbackDepth;
    while (!_pendingComponentDestroy.empty() || !_pendingDestroy.empty()) {
        // Components go before objects, and the outer loop comes back here after each object,
        // since its callbacks may have asked for more.
        while (!_pendingComponentDestroy.empty()) {
            Component* c = _pendingComponentDestroy.back();
            _pendingComponentDestroy.pop_back();
            DestroyComponentNow(*c);
            GameObject& owner = c->gameObject();
            for (std::vector<Component*>* list :
                 {&_components, &_fixedUpdaters, &_updaters, &_lateUpdaters}) {
                std::erase(*list, c);
            }
            std::erase(_pendingStart, c);
            // The owner's entry goes after the plain pointers in the phase lists, since it is what
            // holds the component.
            std::erase_if(owner._components, [c](const auto& p) { return p.get() == c; });
        }
        if (!_pendingDestroy.empty()) {
            // The entry is not removed here: DestroyNow erases everything dying from
            // _pendingDestroy, this object included, and that moves the loop on.
            GameObject* o = _pendingDestroy.front();
            // An object whose ancestor is also pending goes with the ancestor.
            DestroyNow(*o);
        }
    }
    --_callbackDepth;
}

void World::RequestSceneChange(std::function<void(World&)> build) {
    if (_inFrame) {
        // Only the latest request of a frame survives, as each one replaces the one before.
        _pendingScene = std::move(build);
        return;
    }
    CallbackScope scope(*this);
    ClearSceneObjects();
    build(*this);
    for (auto& entry : _systems) {
        entry.system->SceneChanged(*this);
    }
}

void World::ClearSceneObjects() {
    std::vector<GameObject*> roots = Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if (!(*it)->_persistent) {
            DestroyNow(**it);
        }
    }
}

// ---- delayed calls ----

void World::ScheduleInvoke(Component& owner, std::string_view name, double delay, double rate,
                           std::function<void()> call) {
    std::unique_ptr<InvokeEntry> entry = TakeSpare(_spareInvokes);
    entry->owner = Ref<Component>(&owner);
    entry->ownerKey = &owner;
    entry->name.assign(name); // a reused record keeps its string's room
    // A negative delay counts as none.
    entry->due = _time.time + std::max(0.0, delay);
    entry->rate = rate;
    entry->call = std::move(call);
    // The running number settles the order of calls due at the same time and lets RunInvokes tell
    // the calls scheduled during its own pass.
    entry->order = _nextInvokeOrder++;
    entry->cancelled = false;
    _invokes.push_back(std::move(entry));
}

// Cancels the owner's calls of the given name, or all of them when name is null. Records are only
// marked, because a running call may cancel itself or others; RunInvokes takes them out after its
// pass.
void World::CancelInvoke(const Component& owner, const std::string_view* name) {
    for (auto& entry : _invokes) {
        if (entry->ownerKey == &owner && (name == nullptr || entry->name == *name)) {
            entry->cancelled = true;
        }
    }
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const auto& entry) {
        return !entry->cancelled && entry->ownerKey == &owner && entry->name == name;
    });
}

void World::RunInvokes() {
    if (_invokes.empty()) {
        return;
    }
    // Calls scheduled during this pass wait for the next frame, even with no delay. Entries are
    // heap records that stay put while calls schedule or cancel others, and are only removed after
    // the pass, so each call runs in place.
    const uint64_t limit = _nextInvokeOrder;
    const double now = _time.time + TimeEpsilon;
    std::vector<InvokeEntry*>& due = _dueInvokes;
    due.clear();
    for (auto& entry : _invokes) {
        if (!entry->cancelled && entry->order < limit && entry->due <= now) {
            due.push_back(entry.get());
        }
    }
    std::sort(due.begin(), due.end(), [](const InvokeEntry* a, const InvokeEntry* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (InvokeEntry* entry : due) {
        // An earlier call in this pass may have cancelled this one after it was picked.
        if (entry->cancelled) {
            continue;
        }
        if (!entry->owner) {
            entry->cancelled = true;
            continue;
        }
        // The next time is counted from the planned one, so late frames do not add up: due at 1.0
        // with a rate of 0.5 and run at 1.03, it is next due at 1.5. An entry runs once per pass,
        // so missed repeats are made up one per frame. All this is settled before the call, which
        // may then cancel its own entry.
        if (entry->rate > 0) {
            entry->due += entry->rate;
        } else {
            entry->cancelled = true;
        }
        entry->call();
    }
    const size_t firstRecycled = _spareInvokes.size();
    size_t kept = 0;
    // Closes the gaps while keeping the order. Cancelled records move to the spares with their
    // captures still in place, so no captured object is destroyed while _invokes is being
    // rearranged.
    for (auto& entry : _invokes) {
        if (entry->cancelled) {
            _spareInvokes.push_back(std::move(entry));
        } else {
            _invokes[kept++] = std::move(entry);
        }
    }
    _invokes.resize(kept);
    // What the finished calls captured goes now, as it did when the records were freed. Letting go of
    // a capture may schedule another call, which takes a spare from the back: hence the index walk.
    for (size_t i = firstRecycled; i < _spareInvokes.size(); ++i) {
        _spareInvokes[i]->owner = nullptr;
        // The capture is moved to a local and dies at the end of the round, when the record is
        // already empty and no longer touched.
        std::function<void()> finished = std::move(_spareInvokes[i]->call);
        _spareInvokes[i]->call = nullptr;
    }
}

// ---- sequences ----

SequenceHandle World::StartSequence(Component& owner, Sequence sequence) {
    if (sequence.Done()) {
        return {};
    }
    if (!owner.gameObject().ActiveInHierarchy() || owner._destroyed) {
        Log::Error("cannot start a sequence on '" + owner.gameObject().Name() + "': the object is inactive");
        return {};
    }
    auto run = std::make_unique<SequenceRun>();
    run->world = this;
    run->owner = &owner;
    run->id = _nextSequenceId++;
    run->root = std::move(sequence);
    // This must be set before the first step: the awaiters find the record through the promise,
    // and a wait made without it would not be recorded.
    run->root.GetHandle().promise().run = run.get();
    run->leaf = run->root.GetHandle();
    SequenceRun* raw = run.get();
    // The handle carries a number and not a pointer, so one kept after its run has gone simply
    // matches nothing in StopSequence.
    const SequenceHandle handle{raw->id};
    _sequences.push_back(std::move(run));
    {
        // The first step may destroy its own object; that waits until the step has returned (and
        // then takes the run with it, so `raw` is not touched again).
        CallbackScope scope(*this);
        Resume(*raw);
    }
    // A run that finished in its first step can go now, unless the sequence pass (or another
    // sequence) is walking the list.
    if (!_inSequencePass &&
        !std::any_of(_sequences.begin(), _sequences.end(), [](const auto& r) { return r->running; })) {
        SweepSequences();
    }
    return handle;
}

void World::Resume(SequenceRun& run) {
    // The old wait is cleared before resuming, because the coroutine writes its next one while it
    // runs. The running flag keeps SweepSequences from destroying a frame that is still executing,
    // and the frame number keeps the sequence pass from resuming the run twice in one frame.
    run.wait = SequenceWait::None;
    run.predicate = nullptr;
    run.running = true;
    run.leaf.resume();
    run.running = false;
    run.resumedInPass = CurrentFrame();
}

void World::RunSequences() {
    const int frame = CurrentFrame();
    _inSequencePass = true;
    // Sequences started during the pass are added behind this count and have already taken their
    // first step. StartSequence does not sweep while _inSequencePass is set, so the indexes keep
    // their meaning.
    const size_t count = _sequences.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceRun& run = *_sequences[i];
        // A sequence never resumes in the frame in which it last ran.
        if (run.done || run.stopped || run.running || run.resumedInPass >= frame) {
            continue;
        }
        bool due = false;
        switch (run.wait) {
        case SequenceWait::ScaledUntil:
            due = _time.time + TimeEpsilon >= run.until;
            break;
        case SequenceWait::RealUntil:
            due = _time.unscaledTime + TimeEpsilon >= run.until;
            break;
        case SequenceWait::NextFrame:
            due = frame > run.frame;
            break;
        case SequenceWait::Predicate:
            due = !run.predicate || run.predicate();
            break;
        // Reached when the coroutine suspended on something that records no wait, such as
        // std::suspend_always; it goes on in the next frame's pass.
        case SequenceWait::None:
            due = true;
            break;
        }
        // The predicate is game code and may have stopped this very run, so the flag is read
        // again.
        if (due && !run.stopped) {
            Resume(run);
        }
    }
    _inSequencePass = false;
    SweepSequences();
}

void World::SweepSequences() {
    // Erasing a run destroys its root coroutine, so one in the middle of a step stays until a
    // later sweep.
    std::erase_if(_sequences, [](const auto& run) { return !run->running && (run->done || run->stopped); });
}

void World::StopSequence(const Component& owner, SequenceHandle handle) {
    for (auto& run : _sequences) {
        // The owner must match as well, so a component cannot stop another's sequence. A run
        // stopped during its own step still goes on to its next suspension.
        if (run->id == handle.id && run->owner == &owner) {
            run->stopped = true;
        }
    }
}

void World::StopSequencesOf(const Component& owner) {
    for (auto& run : _sequences) {
        if (run->owner == &owner) {
            run->stopped = true;
        }
    }
}

int World::RunningSequenceCount() const {
    // Finished and stopped runs may still be in the list until the next sweep, so they are left
    // out of the count.
    return static_cast<int>(std::count_if(_sequences.begin(), _sequences.end(),
                                          [](const auto& run) { return !run->done && !run->stopped; }));
}

} // namespace engine
