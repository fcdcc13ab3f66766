/*
 * Loads scenes in two passes: CheckScene reads a scene file and builds it in a throwaway world,
 * and only if that succeeds does Replace queue a second build of the same document in the running
 * world. Both passes go through BuildScene, which differs only in its checking flag. The build
 * list, the checked documents, the active name and the waiting operation share one SceneState.
 * Loading by name works without the build list, but loading by index needs LoadBuildList first.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/resources/tree_builder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

namespace engine {
namespace {

// A scene that passed its check, kept as a template is: loading it again (the next fight, a retry)
// builds it once instead of twice. Its check held against the cached assets of that generation.
struct CheckedScene {
    // An entry counts only while this equals Resources::CacheGeneration(); otherwise the scene is
    // read and checked again.
    uint64_t resourceGeneration = 0;
    // Shared with the queued scene change, so the document stays alive there even if this entry is
    // overwritten or dropped.
    std::shared_ptr<const nlohmann::json> document;
};

struct SceneState {
    std::vector<std::string> buildList;
    std::map<std::string, CheckedScene> checked; // by file
    // Changes when the queued replacement runs, not when it is requested, so until then it names
    // the scene still running.
    std::string activeName;
    // The asynchronous load waiting for the end of the frame, if any.
    std::shared_ptr<AsyncOperation> pendingOperation;
};

SceneState& State() {
    return Engine::Current().Service<SceneState>();
}

// Logs at the point where an error arises. LoadScene passes on CheckScene's error without calling
// this again, which keeps it to one log line.
Error Fail(Error error) {
    Log::Error(error.ToString());
    return error;
}

std::string SceneFile(const std::string& name) {
    return Resources::ContentRoot() + "/scenes/" + name + ".json";
}

// Accepts a single path component: "Arena" passes, while "", "..", "a/b" and "a\b" do not.
bool IsSafeSceneName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Builds every top object of the scene under construction, then reads the fields; the caller wakes them.
// `checking`: the world is a scratch one for the scene's check (see TreeBuilder).
std::vector<GameObject*> BuildScene(World& world, const nlohmann::json& document, AssetLoadContext& context,
                                    bool checking) {
    std::vector<GameObject*> tops;
    TreeBuilder builder(world, context, checking);
    const nlohmann::json& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* top = builder.BuildNode(objects[i], "/objects/" + std::to_string(i), nullptr);
        // Leaves before any field is read, as paths could point at objects that were not built.
        // The shorter list does not tell the caller of the fault; CheckScene asks the context.
        if (top == nullptr) {
            return tops;
        }
        tops.push_back(top);
    }
    // Waits until all top objects exist, so a field of the first one can refer to the last. The
    // builder keeps pointers into the document, which must stay in place until this is done.
    builder.ApplyFields(TreeBuilder::ResolverFor(tops));
    return tops;
}

// "no scene named 'Nope' (the build list has Arena, Sandbox)".
Error NoSuchScene(const std::string& name) {
    std::string known;
    for (const std::string& scene : State().buildList) {
        known += (known.empty() ? "" : ", ") + scene;
    }
    return Error{Resources::ContentRoot() + "/scenes/build.json", "/scenes",
                 "no scene named '" + name + "'" +
                     (known.empty() ? std::string(" (the build list is empty)")
                                    : " (the build list has " + known + ")")};
}

// Reads and fully checks a scene; on success returns its document.
Result<std::shared_ptr<const nlohmann::json>> CheckScene(const std::string& name) {
    if (!IsSafeSceneName(name)) {
        return Fail(NoSuchScene(name));
    }
    const std::string file = SceneFile(name);
    // Taken before the scratch build: if the generation moves while assets load, the stored entry
    // no longer matches and the next load checks again.
    const uint64_t generation = Resources::CacheGeneration();
    if (auto it = State().checked.find(file);
        it != State().checked.end() && it->second.resourceGeneration == generation) {
        return it->second.document;
    }
    std::error_code ec;
    // With an error code this overload does not throw; a failed lookup gives false and is reported
    // as an unknown scene.
    if (!std::filesystem::exists(file, ec)) {
        return Fail(NoSuchScene(name));
    }
    Result<nlohmann::json> document = Resources::ReadJsonFile(file);
    if (!document) {
        return Fail(std::move(document).TakeError());
    }
    if (!document->is_object() || !document->contains("objects") || !(*document)["objects"].is_array()) {
        return Fail({file, "/objects", "expected the scene's objects as an array"});
    }
    for (auto it = document->begin(); it != document->end(); ++it) {
        if (it.key() != "objects") {
            return Fail({file, "/" + it.key(), "unknown key '" + it.key() + "'"});
        }
    }
    World scratch;
    AssetLoadContext context(file);
    try {
        // The returned objects are ignored: they are never awakened and go away with the scratch
        // world. The verdict lies in the context, which also receives JSON type errors through the
        // catch below.
        BuildScene(scratch, *document, context, true);
    } catch (const nlohmann::json::exception& e) {
        context.Fail("", e.what());
    }
    if (context.Failed()) {
        return Fail(*context.Error());
    }
    // Moving is possible only now, as the builder holding pointers to these nodes ended with
    // BuildScene.
    auto checked = std::make_shared<const nlohmann::json>(std::move(*document));
    State().checked[file] = CheckedScene{generation, checked};
    return checked;
}

// Expects a document that passed CheckScene. `operation` is null for a plain load, which still
// ends the wait on an earlier asynchronous one.
void Replace(World& world, const std::string& name, const std::shared_ptr<const nlohmann::json>& document,
             const std::shared_ptr<AsyncOperation>& operation) {
    // A later load in the same frame wins; whoever waits on the earlier one must not wait forever.
    if (auto& pending = State().pendingOperation; pending && pending != operation) {
        pending->isDone = true;
        pending = nullptr;
    }
    // Must come before the request: between frames the change runs at once and clears this field,
    // and setting it afterwards would leave a finished operation pending.
    State().pendingOperation = operation;
    // Captures by value because the change may run after this function has returned.
    world.RequestSceneChange([name, document, operation](World& w) {
        State().pendingOperation = nullptr;
        AssetLoadContext context(SceneFile(name));
        std::vector<GameObject*> tops = BuildScene(w, *document, context, false);
        // Set before the objects wake, so an Awake that asks for the active scene gets the new
        // name.
        State().activeName = name;
        for (GameObject* top : tops) {
            w.Awaken(*top);
        }
        if (operation) {
            operation->progress = 1;
            operation->isDone = true;
        }
    });
}

} // namespace

Result<void> SceneManager::LoadBuildList() {
    const std::string file = Resources::ContentRoot() + "/scenes/build.json";
    Result<nlohmann::json> document = Resources::ReadJsonFile(file);
    if (!document) {
        return Fail(std::move(document).TakeError());
    }
    if (!document->is_object() || !document->contains("scenes") || !(*document)["scenes"].is_array()) {
        return Fail({file, "/scenes", "expected an array of scene names"});
    }
    // Collected apart and stored at the end, so a bad entry keeps the former list: ["Splash", 3]
    // fails at /scenes/1. Whether the scene files exist is not looked at here.
    std::vector<std::string> list;
    const auto& scenes = (*document)["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string() || !IsSafeSceneName(scenes[i].get<std::string>())) {
            return Fail({file, "/scenes/" + std::to_string(i), "expected a scene name"});
        }
        list.push_back(scenes[i].get<std::string>());
    }
    State().buildList = std::move(list);
    return {};
}

const std::vector<std::string>& SceneManager::BuildList() {
    return State().buildList;
}

// Gives the first match for a repeated name, and -1 for a name that is not listed.
int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& list = State().buildList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Result<void> SceneManager::LoadScene(World& world, const std::string& name) {
    KA_TRY_ASSIGN(std::shared_ptr<const nlohmann::json> document, CheckScene(name));
    Replace(world, name, document, nullptr);
    return {};
}

Result<void> SceneManager::LoadScene(World& world, int buildIndex) {
    const auto& list = State().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        return Fail({Resources::ContentRoot() + "/scenes/build.json", "/scenes",
                     "no scene with build index " + std::to_string(buildIndex)});
    }
    return LoadScene(world, list[buildIndex]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(World& world, const std::string& name) {
    auto operation = std::make_shared<AsyncOperation>();
    Result<std::shared_ptr<const nlohmann::json>> document = CheckScene(name);
    if (!document) {
        // A failed load is finished at once, so waiting on it never hangs; the old scene stays.
        operation->isDone = true;
        return operation;
    }
    // Set before Replace, which may finish the load at once and raise this to 1.
    operation->progress = 0.9f;
    Replace(world, name, *document, operation);
    return operation;
}

const std::string& SceneManager::ActiveSceneName() {
    return State().activeName;
}
// Gives -1 before the first load and for a scene loaded by name that the build list lacks.
int SceneManager::ActiveSceneIndex() {
    return BuildIndexOf(State().activeName);
}
// Also drops the checked documents, so the next load reads its file again.
void SceneManager::Reset() {
    State() = SceneState{};
}

} // namespace engine
