// A replay file: read, its header turned into the run it asks for, its input made into a state.
#include "app/replay_session.h"
#include "engine/input/replay_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Result<engine::ReplayFile> replay =
        engine::ReplayFile::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!replay) {
        return 0;
    }
    const std::string* content = replay->Header("content");
    (void)app::ReplayRunOptions(*replay, content != nullptr ? *content : std::string());
    (void)app::ReplaySavedValues(*replay);
    engine::InputState state;
    for (const engine::ReplayFrame& frame : replay->frames) {
        state.BeginFrame();
        for (const engine::InputWrite& write : frame.writes) {
            state.Apply(write);
        }
    }
    return 0;
}
