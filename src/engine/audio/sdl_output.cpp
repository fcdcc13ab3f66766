/*
 * Plays clips through SDL_mixer, with each engine channel mapped to the mixer channel of the same
 * number. Play looks up the clip's converted chunk, or makes it by way of an in-memory WAV, then
 * sets the volume and starts it; chunks live until the output is destroyed. OpenSdlAudioOutput
 * brings up SDL audio and then the mixer before it creates the output, whose destructor closes
 * them in reverse order.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/private/wav.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// MIX_MAX_VOLUME is 128, so 0.6 becomes 76.8 and rounds to 77.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(int channelCount) : _channelCount(channelCount) {}
    ~SdlAudioOutput() override {
        // Halts all channels first, so that none is still reading a chunk when it is freed.
        Mix_HaltChannel(-1);
        for (auto& [serial, chunk] : _chunks) {
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsSilent() const override { return false; }

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override {
        // SDL_mixer takes -1 as "any free channel" when playing and as "all channels" when halting
        // or setting a volume, so an index out of range must not get through.
        if (channel < 0 || channel >= _channelCount) {
            return;
        }
        Mix_Chunk* chunk = ChunkFor(clip);
        if (chunk == nullptr) {
            return;
        }
        Mix_Volume(channel, MixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Line(std::string("audio: cannot play a clip: ") + Mix_GetError());
        }
    }
    void Stop(int channel) override {
        if (channel >= 0 && channel < _channelCount) {
            Mix_HaltChannel(channel);
        }
    }
    void SetVolume(int channel, float volume) override {
        if (channel >= 0 && channel < _channelCount) {
            Mix_Volume(channel, MixerVolume(volume));
        }
    }

private:
    // Clips are converted to the device's format the first time they play, then kept.
    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (auto it = _chunks.find(clip.Serial()); it != _chunks.end()) {
            return it->second;
        }
        const std::vector<uint8_t> wav = EncodeWav(clip);
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (chunk == nullptr) {
            Log::Line(std::string("audio: cannot convert a clip: ") + Mix_GetError());
        }
        // Null is stored too, so a clip that cannot be converted is logged once and its later
        // plays return quietly.
        _chunks[clip.Serial()] = chunk;
        return chunk;
    }

    int _channelCount;
    std::unordered_map<uint64_t, Mix_Chunk*> _chunks;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput(int channelCount) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Line(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    // 512 frames (11.6 ms) keeps a hit close to its button press, and closing the device, which lets
    // two buffers drain, costs the quit half of what 1024 did.
    if (Mix_OpenAudio(AudioSampleRate, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        Log::Line(std::string("audio: no sound device (") + Mix_GetError() + "), playing silently");
        // Undoes the SDL_InitSubSystem that succeeded, as there will be no output object to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer opens with 8 channels; with 32 asked for, indices 0 to 31 become valid.
    Mix_AllocateChannels(channelCount);
    Log::Line(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver());
    return std::make_unique<SdlAudioOutput>(channelCount);
}

} // namespace engine
