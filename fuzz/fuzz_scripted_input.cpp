// A scripted input file, replayed for a few frames into an input state.
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Result<engine::ScriptedInput> script =
        engine::ScriptedInput::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (script) {
        engine::InputState state;
        const int last = std::min(script->LastFrame(), 600);
        for (int frame = 0; frame <= last; frame += 1 + last / 60) {
            state.BeginFrame();
            script->Poll(state, frame);
        }
    }
    return 0;
}
