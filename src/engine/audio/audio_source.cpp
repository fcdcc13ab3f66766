/*
 * Plays one main voice and a fixed set of overlapping one-shots for a game object. The audio
 * system does the sounding; the source keeps the voice handles it returns and uses them to stop,
 * query or change the volume. Starting a sound needs an active, enabled source, and disabling or
 * destroying it stops everything, so no voice outlives its source's active time.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"

#include <algorithm>

namespace engine {

void AudioSource::Fields(FieldVisitor& visitor) {
    visitor.Field("clip", _clip);
    visitor.Field("volume", _volume);
    visitor.Field("loop", _loop);
    visitor.Field("playOnAwake", _playOnAwake);
    visitor.Field("music", _music);
    // Content may hold any number, so the volume is brought into 0..1 as it is read.
    if (visitor.IsReading()) {
        _volume = std::clamp(_volume, 0.0f, 1.0f);
    }
}

AudioSystem* AudioSource::System() const {
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (system == nullptr) {
        // A world without audio (a tool, a test of something else) simply stays quiet.
        static bool reported = false;
        // The flag is static, so the message appears once per process, not once per source.
        if (!reported) {
            reported = true;
            Log::Line("audio: no audio system installed; sources stay silent");
        }
    }
    return system;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (system == nullptr) {
        return;
    }
    system->SetVolume(_main, _volume);
    for (const OneShot& shot : _oneShots) {
        // Each one-shot keeps its own scale, so its level is worked out afresh: at scale 0.5, a
        // source volume of 0.8 gives 0.4.
        system->SetVolume(shot.voice, _volume * shot.scale);
    }
}

void AudioSource::Play() {
    AudioSystem* system = System();
    if (system == nullptr || _clip == nullptr || !IsActiveAndEnabled()) {
        return;
    }
    // Stopping the old voice first makes a repeated Play restart the clip rather than layer it,
    // and keeps the old handle from being lost while it still sounds.
    system->Stop(_main);
    _main = system->Play(*_clip, _volume, _loop, _music);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioSystem* system = System();
    if (system == nullptr || clip == nullptr || !IsActiveAndEnabled()) {
        return;
    }
    // Reuse a finished slot first; when all ring, the oldest gives way.
    int slot = -1;
    for (int i = 0; i < MaxOneShots; ++i) {
        if (!system->IsPlaying(_oneShots[static_cast<size_t>(i)].voice)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        slot = 0;
        // A lower start number means an older shot: with numbers 7, 5 and 6 the slot holding 5 is
        // taken.
        for (int i = 1; i < MaxOneShots; ++i) {
            if (_oneShots[static_cast<size_t>(i)].started < _oneShots[static_cast<size_t>(slot)].started) {
                slot = i;
            }
        }
        system->Stop(_oneShots[static_cast<size_t>(slot)].voice);
    }
    // A negative scale becomes 0. The scale is stored without the source volume so that SetVolume
    // can apply a new one later; the product is capped at 1, so 0.5 times 3 plays at 1.
    const float scale = std::max(0.0f, volumeScale);
    _oneShots[static_cast<size_t>(slot)] = {
        system->Play(*clip, std::min(1.0f, _volume * scale), false, _music), scale, ++_oneShotsStarted};
}

void AudioSource::Stop() {
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (system == nullptr) {
        return;
    }
    system->Stop(_main);
    // Clearing the handles makes a second Stop, as when OnDestroy follows OnDisable, start from
    // empty ones.
    _main = {};
    for (OneShot& shot : _oneShots) {
        system->Stop(shot.voice);
        shot = {};
    }
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (system == nullptr) {
        return false;
    }
    // A looping main voice keeps this true until it is stopped; otherwise it turns false once the
    // main voice and all one-shots have ended.
    return system->IsPlaying(_main) ||
           std::any_of(_oneShots.begin(), _oneShots.end(),
                       [system](const OneShot& shot) { return system->IsPlaying(shot.voice); });
}

void AudioSource::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace engine
