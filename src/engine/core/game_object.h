#pragma once

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

// A named node of the scene with a transform and owned components. Created and destroyed only
// through its World; destruction is deferred to the end of the frame.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // The resource path of the template this object was made from ("Fighters/Strand"), or empty.
    const std::string& SourceTemplate() const { return _sourceTemplate; }
    void SetSourceTemplate(std::string path) { _sourceTemplate = std::move(path); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation changes run OnEnable/OnDisable (and Awake the first time) on the whole subtree at once.
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyRequested; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    World& GetWorld() const { return *_world; }
    // "Root/Child/Grandchild".
    std::string Path() const;

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* typed = ComponentCast<T>(c.get()); typed != nullptr && !c->_destroyed) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* typed = ComponentCast<T>(c.get()); typed != nullptr && !c->_destroyed) {
                out.push_back(typed);
            }
        }
    }
    // Depth-first, this object first; inactive objects are skipped unless asked for.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const Transform* child : _transform.Children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        GetComponents(out);
        for (const Transform* child : _transform.Children()) {
            child->gameObject().GetComponentsInChildren(out, includeInactive);
        }
    }
    template <typename T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t != nullptr; t = t->Parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name);
    void OnHierarchyActiveMaybeChanged(bool wasActiveInHierarchy);
    void UpdateActiveInHierarchy();

    World* _world;
    std::string _name;
    std::string _sourceTemplate;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    bool _persistent = false;
    bool _dying = false;
    // While a template or scene is being built no lifecycle runs; the loader wakes the tree at the end.
    bool _underConstruction = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

template <typename T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <typename C> Component* FieldVisitor::FindOn(GameObject& object) {
    return object.GetComponent<C>();
}

} // namespace engine
