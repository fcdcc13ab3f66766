#pragma once

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
class ClipJob;

// Names one started sound; reads as not playing once it ended or its channel was taken.
struct AudioVoice {
    int channel = -1;
    uint32_t generation = 0;
};

// One music channel and a pool of effect channels. Every voice's state (playing, ended) is kept
// here on the world's unscaled clock, whatever the output: a clip of length L started during a
// frame plays for the frames whose unscaled time is less than L later. Sound goes on while the
// time scale is 0, as players expect of a paused game's menu music.
//
// A clip still loading plays all the same as far as the game can tell (its length is known); the
// device hears it from the start of the first frame that finds its samples there, if it is still
// sounding then, or not at all. Nothing the game sees waits for a sound.
class AudioSystem : public EngineSystem {
public:
    static constexpr int MusicChannel = 0;
    static constexpr int ChannelCount = 32;
    // Every clip is rendered near full scale; the device gets this fraction of it so that a hit
    // over the music and a few voices does not clip.
    static constexpr float MixHeadroom = 0.6f;

    AudioSystem(World& world, std::unique_ptr<AudioOutput> output);

    // Collects the clips loaded since the last frame and starts on the device those asked for before.
    void BeginFrame(World& world) override;

    // Music takes the music channel (ending the music before it); an effect takes a free effect
    // channel or, when all are busy, the one that started earliest. `volume` is 0..1 before the
    // master volume.
    AudioVoice Play(const AudioClip& clip, float volume, bool loop, bool music);
    void Stop(AudioVoice voice);
    void SetVolume(AudioVoice voice, float volume);
    bool IsPlaying(AudioVoice voice) const;
    int PlayingCount() const;

    // Scales every channel, 0..1 (advertisements silence the game through it).
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    bool IsSilent() const { return _output->IsSilent(); }

private:
    struct Channel {
        const AudioClip* clip = nullptr;
        double startTime = 0;
        double length = 0;
        float volume = 0;
        bool loop = false;
        uint32_t generation = 0;
        bool active = false;
        // Set while the clip asked for is still loading; the job outlives the clip, so a channel
        // learns from it whether the clip is still there to sound.
        std::shared_ptr<ClipJob> waiting;
    };
    double Now() const;
    float OutputVolume(float volume) const;
    bool Sounding(const Channel& channel) const;
    const Channel* Find(AudioVoice voice) const;

    World& _world;
    std::unique_ptr<AudioOutput> _output;
    std::array<Channel, ChannelCount> _channels{};
    float _masterVolume = 1;
};

enum class AudioDevice {
    Automatic, // the sound device when one opens, silence otherwise
    Silent,    // never opens a device (tools, reproducible runs)
};

// Adds the audio system to the world. Never fails: without a device the game plays silently.
AudioSystem& InstallAudio(World& world, AudioDevice device = AudioDevice::Automatic);

// Registers the audio components and the "AudioClip" content kind.
void RegisterAudioComponents();

} // namespace engine
