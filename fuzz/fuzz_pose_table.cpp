// A pose table for the clip tool, checked against the shipped humanoid skeleton.
#include "fuzz_support.h"

#include "engine/anim/skeleton.h"
#include "engine/resources/resources.h"
#include "posetool/pose_table.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json table = nlohmann::json::parse(data, data + size, nullptr, false);
    if (table.is_discarded()) {
        return 0;
    }
    const auto* skeleton = engine::Resources::Load<engine::Skeleton>("Anim/Humanoid");
    try {
        (void)posetool::ClipFromPoseTable(table, skeleton);
    } catch (const nlohmann::json::exception&) {
        // The tool's own main turns these into a message; what matters here is memory safety.
    }
    return 0;
}
