// The physics settings file (gravity, layers and the collision matrix).
#include "fuzz_support.h"

#include "engine/physics/physics_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput("resources/Fuzz/physics.json", data, size);
    (void)engine::ReadPhysicsSettings(fuzz::Setup() + "/resources/Fuzz/physics.json");
    return 0;
}
