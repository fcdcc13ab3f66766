#pragma once

#include "engine/core/object.h"
#include "engine/resources/content_error.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class Component;

// Progress of an asynchronous scene load; a sequence waits on it with
// co_await WaitUntil([op] { return op->isDone; }).
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

// Scenes are JSON files in <content>/scenes/: {"objects": [node, ...]} with the node format of object
// templates; <content>/scenes/build.json lists them in build order: {"scenes": ["Splash", "Menu", ...]}.
// A load replaces every non-persistent object at the end of the current frame (at once between
// frames). A scene is checked completely before anything is replaced: a broken scene file leaves the
// running scene as it is, logs one content error and returns it.
class SceneManager {
public:
    // Reads the build list; a content error when it is missing or malformed.
    static Result<void> LoadBuildList();
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);

    // Success when the scene will replace the running one; a failure is also logged. A name that is not
    // a scene gives an error listing the scenes of the build list.
    static Result<void> LoadScene(World& world, const std::string& name);
    static Result<void> LoadScene(World& world, int buildIndex);
    // Checks the scene now; it replaces the running one at the end of this frame (at once between
    // frames). A failed check, or a later load in the same frame that takes its place, finishes the
    // operation without loading it, so waiting on it never hangs.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(World& world, const std::string& name);

    static const std::string& ActiveSceneName();
    static int ActiveSceneIndex();
    // Forgets the active scene and build list (tests).
    static void Reset();
};

// For a persistent singleton's Awake: the first instance of the run keeps itself across scene loads
// and wins (it is then EngineInstance<T>()); a later copy destroys its own object and returns false.
template <typename T> bool KeepPersistentSingleton(T& self);

} // namespace engine

#include "engine/core/engine_instance.h"
#include "engine/core/world.h"

template <typename T> bool engine::KeepPersistentSingleton(T& self) {
    Ref<T>& instance = EngineInstance<T>();
    if (T* existing = instance.Get(); existing != nullptr && existing != &self) {
        self.GetWorld().Destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    self.GetWorld().DontDestroyOnLoad(&self.gameObject());
    return true;
}
