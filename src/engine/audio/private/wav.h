#pragma once

#include "engine/core/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// A 16-bit mono PCM WAV image of the clip: the form SDL_mixer loads from memory, and a file any
// sound tool opens for listening to the synthesiser's output.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
// An Io error when the file cannot be written.
Result<void> WriteWav(const AudioClip& clip, const std::string& file);

} // namespace engine
