// Any resource file: templates, animation clips and controllers, skeletons, sound recipes and the
// fighters' data sets. The input is the file; its "kind" picks the loader. A template that loads is
// also instantiated, so its field values are applied to live components. Every input also checks that
// the quick JSON reader reads only what nlohmann's parser reads, to the same value.
#include "fuzz_support.h"

#include "app/registration.h"
#include "engine/core/world.h"
#include "engine/resources/json_text.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<nlohmann::json> quick = engine::ReadWellFormedJson(text)) {
        const nlohmann::json full = nlohmann::json::parse(text, nullptr, false);
        if (full.is_discarded() || !engine::IdenticalJson(*quick, full)) {
            std::abort();
        }
    }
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
