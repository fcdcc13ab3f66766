/*
 * Keeps an object's active state and its components' lifecycle in step. An activation change first
 * recomputes the active-in-hierarchy flags of the whole subtree, then wakes and refreshes
 * components from a snapshot of it, so the first callback already sees updated flags. AddComponent
 * does the same for a single component at once, but leaves Awake for later when the object is
 * inactive or under construction.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : _world(&world), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    _layer = layer;
}

std::string GameObject::Path() const {
    if (const Transform* parent = _transform.Parent()) {
        return parent->gameObject().Path() + "/" + _name;
    }
    return _name;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* added = component.get();
    added->_gameObject = this;
    _components.push_back(std::move(component));
    _world->RegisterComponent(*added);
    if (!_underConstruction && _activeInHierarchy) {
        World::CallbackScope scope(*_world);
        // Set before the call, so an activation change made inside Awake cannot run it a second
        // time.
        added->_awoken = true;
        added->Awake();
        added->RefreshEnabledState();
    }
    return added;
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) {
        return;
    }
    // Under an inactive parent, SetActive(true) changes _activeSelf but the hierarchy flag stays
    // false, so no callbacks run.
    const bool wasActive = _activeInHierarchy;
    _activeSelf = active;
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool active = _activeSelf && (parent == nullptr || parent->gameObject()._activeInHierarchy);
    if (active != _activeInHierarchy) {
        _world->MakeUpChanged();
    }
    // Stored before descending, because each child reads its parent's flag.
    _activeInHierarchy = active;
    for (Transform* child : _transform.Children()) {
        child->gameObject().UpdateActiveInHierarchy();
    }
}

namespace {

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().Children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

} // namespace

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy) {
    UpdateActiveInHierarchy();
    if (_activeInHierarchy == wasActiveInHierarchy || _underConstruction) {
        return;
    }
    // Callbacks may change the hierarchy, so walk a snapshot and re-check each object.
    World::CallbackScope scope(*_world);
    std::vector<GameObject*> subtree = _world->BorrowObjectList();
    CollectSubtree(*this, subtree);
    for (GameObject* object : subtree) {
        if (object->_underConstruction || object->_destroyRequested) {
            continue;
        }
        // Goes by index and rereads the size each pass: Awake may add components, which can
        // reallocate the vector and would invalidate iterators.
        for (size_t i = 0; i < object->_components.size(); ++i) {
            Component* component = object->_components[i].get();
            if (object->_activeInHierarchy && !component->_awoken) {
                component->_awoken = true;
                component->Awake();
            }
            component->RefreshEnabledState();
            if (!object->_activeInHierarchy) {
                _world->StopSequencesOf(*component);
            }
        }
    }
    _world->ReturnObjectList(std::move(subtree));
}

} // namespace engine
