#pragma once

#include "engine/audio/sequencer.h"
#include "engine/audio/synth.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace engine {

class AssetLoadContext;

// Recipe readers for clip files. Unknown keys, wrong types and values outside what a sound can
// sensibly use fail the context with the key's JSON path.
std::optional<SynthVoice> ReadSynthVoice(const nlohmann::json& value, const std::string& path,
                                         AssetLoadContext& context);
std::optional<SynthPatch> ReadSynthPatch(const nlohmann::json& document, AssetLoadContext& context);
std::optional<StepSequence> ReadStepSequence(const nlohmann::json& value, const std::string& path,
                                             AssetLoadContext& context);

// The longest clip content may ask for, so a typo cannot allocate minutes of samples.
constexpr float MaximumClipSeconds = 60.0f;

} // namespace engine
