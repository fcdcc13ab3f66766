/*
 * Tracks what each channel plays by the world's unscaled time and tells the output when to start,
 * stop or change volume. Play hands out a voice, a channel number with its generation, and the
 * calls that take a voice ignore one whose channel has since been reused. A clip without samples
 * yet still takes its channel and its start time at once; BeginFrame starts it on the output when
 * the samples arrive.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/private/clip_loader.h"
#include "engine/resources/component_registry.h"

#include <algorithm>

namespace engine {

// A null output is replaced by the silent one, so the other methods use _output without checking
// it.
AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioOutput> output)
    : _world(world), _output(output ? std::move(output) : MakeSilentAudioOutput()) {}

float AudioSystem::OutputVolume(float volume) const {
    return volume * _masterVolume * MixHeadroom;
}

double AudioSystem::Now() const {
    return _world.GetTime().unscaledTime;
}

bool AudioSystem::Sounding(const Channel& channel) const {
    return channel.active && (channel.loop || Now() - channel.startTime < channel.length);
}

// Gives null for a stale voice: after channel 3 is reused and its generation goes from 7 to 8, a
// voice holding 7 no longer matches.
const AudioSystem::Channel* AudioSystem::Find(AudioVoice voice) const {
    if (voice.channel < 0 || voice.channel >= ChannelCount) {
        return nullptr;
    }
    const Channel& channel = _channels[static_cast<size_t>(voice.channel)];
    return channel.generation == voice.generation ? &channel : nullptr;
}

AudioVoice AudioSystem::Play(const AudioClip& clip, float volume, bool loop, bool music) {
    int chosen = MusicChannel;
    if (!music) {
        chosen = -1;
        // Effects take the first channel from 1 up that is not sounding, otherwise the one that
        // started earliest. With all busy and starts of 4.0, 2.5 and 3.0, the one at 2.5 gives
        // way; on a tie the lower number does.
        for (int i = 1; i < ChannelCount; ++i) {
            const Channel& c = _channels[static_cast<size_t>(i)];
            if (!Sounding(c)) {
                chosen = i;
                break;
            }
            if (chosen < 0 || c.startTime < _channels[static_cast<size_t>(chosen)].startTime) {
                chosen = i;
            }
        }
    }
    Channel& channel = _channels[static_cast<size_t>(chosen)];
    channel.clip = &clip;
    channel.startTime = Now();
    channel.length = clip.Length();
    channel.volume = std::clamp(volume, 0.0f, 1.0f);
    // A clip of zero length must not loop, or Sounding would report it as playing until stopped.
    channel.loop = loop && clip.Length() > 0;
    channel.active = true;
    ++channel.generation;
    channel.waiting = clip.IsReady() ? nullptr : clip.LoadingJob();
    if (channel.waiting) {
        clip.RequestSamples();
        // Whatever the channel sounded gives way now, as it would to a loaded clip.
        _output->Stop(chosen);
    } else {
        _output->Play(chosen, clip, OutputVolume(channel.volume), channel.loop);
    }
    return {chosen, channel.generation};
}

void AudioSystem::BeginFrame(World& world) {
    (void)world;
    // Samples are collected first, so clips that finished loading can start in this same frame.
    CollectLoadedClips();
    _output->Update();
    for (int i = 0; i < ChannelCount; ++i) {
        Channel& channel = _channels[static_cast<size_t>(i)];
        if (!channel.waiting) {
            continue;
        }
        const AudioClip* clip = channel.waiting->Owner();
        if (clip != nullptr && !clip->IsReady()) {
            continue;
        }
        channel.waiting = nullptr;
        // The start time is still that of Play, so a 0.3 second effect whose samples arrive after
        // 0.4 seconds is dropped instead of sounding late.
        if (clip != nullptr && Sounding(channel)) {
            _output->Play(i, *clip, OutputVolume(channel.volume), channel.loop);
        }
    }
}

void AudioSystem::Stop(AudioVoice voice) {
    if (Find(voice) == nullptr) {
        return;
    }
    Channel& channel = _channels[static_cast<size_t>(voice.channel)];
    if (channel.active) {
        channel.active = false;
        channel.waiting = nullptr;
        _output->Stop(voice.channel);
    }
}

void AudioSystem::SetVolume(AudioVoice voice, float volume) {
    if (Find(voice) == nullptr) {
        return;
    }
    Channel& channel = _channels[static_cast<size_t>(voice.channel)];
    // The volume is kept without the master volume, which lets SetMasterVolume recompute it; a
    // channel still waiting starts with this value.
    channel.volume = std::clamp(volume, 0.0f, 1.0f);
    _output->SetVolume(voice.channel, OutputVolume(channel.volume));
}

bool AudioSystem::IsPlaying(AudioVoice voice) const {
    const Channel* channel = Find(voice);
    return channel != nullptr && Sounding(*channel);
}

int AudioSystem::PlayingCount() const {
    return static_cast<int>(
        std::count_if(_channels.begin(), _channels.end(), [this](const Channel& c) { return Sounding(c); }));
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
    for (int i = 0; i < ChannelCount; ++i) {
        _output->SetVolume(i, OutputVolume(_channels[static_cast<size_t>(i)].volume));
    }
}

AudioSystem& InstallAudio(World& world, AudioDevice device) {
    // A world keeps its first audio system; on a later call the device argument has no effect.
    if (AudioSystem* existing = world.GetSystem<AudioSystem>()) {
        return *existing;
    }
    std::unique_ptr<AudioOutput> output;
    // When no device opens, the output stays null and the constructor falls back to silence.
    if (device == AudioDevice::Automatic) {
        output = OpenSdlAudioOutput(AudioSystem::ChannelCount);
    }
    return world.AddSystem<AudioSystem>(world, std::move(output));
}

void RegisterAudioComponents() {
    RegisterAudioClipKind();
    ComponentRegistry::RegisterComponent<AudioSource>();
}

} // namespace engine
