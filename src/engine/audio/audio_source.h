#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

#include <array>
#include <cstdint>

namespace engine {

class AudioClip;

// Plays clips on the world's audio system. `Play` sounds the source's own clip (looping when
// `loop` is set), restarting it if it was playing; `PlayOneShot` adds a clip that plays once
// alongside (a source holds a few at a time, the oldest giving way) and never loops. The volume
// applies at once to everything the source is playing. Stopping, disabling or destroying the
// source ends all of it. A "music" source plays on the music channel.
class AudioSource : public Behaviour {
    KA_COMPONENT(AudioSource)
public:
    static constexpr int MaxOneShots = 4;

    void Fields(FieldVisitor& visitor) override;

    AudioClip* Clip() const { return _clip; }
    void SetClip(AudioClip* clip) { _clip = clip; }
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool IsMusic() const { return _music; }
    void SetMusic(bool music) { _music = music; }

    void Play();
    // `volumeScale` multiplies the source's volume for this clip only.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioVoice voice;
        float scale = 1;
        uint64_t started = 0; // order of starting, so the oldest can give way
    };
    AudioSystem* System() const;

    AudioClip* _clip = nullptr;
    float _volume = 1;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _music = false;
    AudioVoice _main;
    std::array<OneShot, MaxOneShots> _oneShots{};
    uint64_t _oneShotsStarted = 0;
};

} // namespace engine
