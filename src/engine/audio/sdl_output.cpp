#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/private/wav.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Samples converted per frame: about 0.2 s of sound, some ten microseconds. A long clip (music)
// therefore starts on the device a few frames after it was asked for instead of stalling one frame.
constexpr size_t ConvertedPerFrame = 8192;
// A clip this short (a hit, a step) is converted in the frame that asks for it and sounds at once.
constexpr size_t ConvertedAtOnce = 16384;

// MIX_MAX_VOLUME is 128, so 0.6 becomes 76.8 and rounds to 77.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// To the nearest step, halves away from zero as a WAV of the clip has them; written without a library
// call so that the loop below runs on vector registers.
int16_t DeviceSample(float sample) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(scaled >= 0 ? scaled + 0.5f : scaled - 0.5f);
}

class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(int channelCount)
        : _channelCount(channelCount), _waiting(static_cast<size_t>(channelCount)) {
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&_deviceRate, &format, &channels) != 0) {
            _deviceIsStereo16 = format == AUDIO_S16SYS && channels == 2;
        }
    }
    ~SdlAudioOutput() override {
        Mix_HaltChannel(-1);
        for (auto& [serial, converted] : _converted) {
            if (converted.chunk != nullptr) {
                Mix_FreeChunk(converted.chunk);
            }
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsSilent() const override { return false; }

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override {
        if (channel < 0 || channel >= _channelCount) {
            return;
        }
        Mix_Volume(channel, MixerVolume(volume));
        Converted& converted = ConversionOf(clip);
        if (!converted.finished) {
            // Whatever the channel sounded gives way now, as it would to a converted clip.
            Mix_HaltChannel(channel);
            _waiting[static_cast<size_t>(channel)] = {clip.Serial(), loop};
            return;
        }
        _waiting[static_cast<size_t>(channel)] = {};
        Start(channel, converted.chunk, loop);
    }
    void Stop(int channel) override {
        if (channel >= 0 && channel < _channelCount) {
            _waiting[static_cast<size_t>(channel)] = {};
            Mix_HaltChannel(channel);
        }
    }
    void SetVolume(int channel, float volume) override {
        if (channel >= 0 && channel < _channelCount) {
            Mix_Volume(channel, MixerVolume(volume));
        }
    }

    void Update() override {
        size_t budget = ConvertedPerFrame;
        for (size_t channel = 0; channel < _waiting.size() && budget > 0; ++channel) {
            const Waiting waiting = _waiting[channel];
            if (waiting.serial == 0) {
                continue;
            }
            Converted& converted = _converted.at(waiting.serial);
            budget -= ConvertSome(converted, budget);
            if (converted.finished) {
                StartWaitingFor(waiting.serial, converted.chunk);
            }
        }
    }

private:
    // A clip in the device's format: 16-bit stereo made here a slice per frame when the device runs at
    // the clip's rate, otherwise through the mixer's own converter at once.
    struct Converted {
        const AudioClip* clip = nullptr;
        std::unique_ptr<int16_t[]> pcm; // interleaved left, right; written as converted, never cleared
        size_t done = 0;                // samples of the clip converted so far
        Mix_Chunk* chunk = nullptr;
        bool finished = false;
    };
    struct Waiting {
        uint64_t serial = 0; // the clip waiting for its conversion; 0: none
        bool loop = false;
    };

    Converted& ConversionOf(const AudioClip& clip) {
        auto [it, added] = _converted.try_emplace(clip.Serial());
        Converted& converted = it->second;
        if (!added) {
            return converted;
        }
        converted.clip = &clip;
        if (_deviceIsStereo16 && clip.SampleRate() == _deviceRate) {
            converted.pcm = std::make_unique_for_overwrite<int16_t[]>(clip.Samples().size() * 2);
            // A short clip (any effect) is ready in the frame that asks for it.
            if (clip.Samples().size() <= ConvertedAtOnce) {
                ConvertSome(converted, ConvertedAtOnce);
            }
            return converted;
        }
        const std::vector<uint8_t> wav = EncodeWav(clip);
        converted.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (converted.chunk == nullptr) {
            Log::Line(std::string("audio: cannot convert a clip: ") + Mix_GetError());
        }
        converted.finished = true;
        return converted;
    }

    // Converts up to `budget` more samples; returns how many it converted.
    size_t ConvertSome(Converted& converted, size_t budget) {
        if (converted.finished) {
            return 0;
        }
        const std::vector<float>& samples = converted.clip->Samples();
        const size_t end = std::min(samples.size(), converted.done + budget);
        for (size_t i = converted.done; i < end; ++i) {
            const int16_t value = DeviceSample(samples[i]);
            converted.pcm[2 * i] = value;
            converted.pcm[2 * i + 1] = value;
        }
        const size_t count = end - converted.done;
        converted.done = end;
        if (converted.done == samples.size()) {
            converted.finished = true;
            converted.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted.pcm.get()),
                                                static_cast<Uint32>(samples.size() * 2 * sizeof(int16_t)));
            if (converted.chunk == nullptr) {
                Log::Line(std::string("audio: cannot convert a clip: ") + Mix_GetError());
            }
        }
        return count;
    }

    void StartWaitingFor(uint64_t serial, Mix_Chunk* chunk) {
        for (size_t channel = 0; channel < _waiting.size(); ++channel) {
            if (_waiting[channel].serial == serial) {
                Start(static_cast<int>(channel), chunk, _waiting[channel].loop);
                _waiting[channel] = {};
            }
        }
    }

    static void Start(int channel, Mix_Chunk* chunk, bool loop) {
        if (chunk != nullptr && Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Line(std::string("audio: cannot play a clip: ") + Mix_GetError());
        }
    }

    int _channelCount;
    int _deviceRate = 0;
    bool _deviceIsStereo16 = false;
    std::unordered_map<uint64_t, Converted> _converted;
    std::vector<Waiting> _waiting;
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
