// Any resource file: templates, animation clips and controllers, skeletons, sound recipes and the
// fighters' data sets. The input is the file; its "kind" picks the loader. A template that loads is
// also instantiated, so its field values are applied to live components.
#include "fuzz_support.h"

#include "app/registration.h"
#include "engine/core/world.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("resources/Fuzz/Input.json", data, size);
    engine::Resources::Clear();
    engine::Asset* asset = engine::Resources::LoadAny("Fuzz/Input");
    if (asset != nullptr && std::string(asset->Kind()) == engine::ObjectTemplate::AssetKind) {
        engine::World world;
        app::InstallEngineSystems(world);
        engine::Instantiate(*static_cast<engine::ObjectTemplate*>(asset), engine::Vec3(0),
                            engine::QuatIdentity);
        world.Frame(1.0f / 60.0f);
    }
    return 0;
}
