// A scene file: checked whole, then loaded into a world that plays two frames.
#include "fuzz_support.h"

#include "app/registration.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("scenes/FuzzInput.json", data, size);
    engine::Resources::Clear();
    engine::SceneManager::Reset();
    engine::World world;
    app::InstallEngineSystems(world);
    if (engine::SceneManager::LoadScene(world, "FuzzInput")) {
        world.Frame(1.0f / 60.0f);
        world.Frame(1.0f / 60.0f);
    }
    return 0;
}
