#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

#include <string>
#include <vector>

namespace engine {
class ObjectTemplate;
}

namespace game {

// One named sound of a player's list; `clip` holds its variants, one chosen at random per play.
struct AudioClips {
    std::string name;
    float volume = 1;
    bool loop = false;
    std::vector<engine::AudioClip*> clip;

    void Fields(engine::FieldVisitor& visitor) {
        visitor.Field("name", name);
        visitor.Field("volume", volume);
        visitor.Field("loop", loop);
        visitor.Field("clip", clip);
    }
};

// Plays every sound effect of a scene by name on a fixed pool of sources under the main camera.
// A playing source carries its sound's name as its object name. A play takes, scanning the pool in
// order, the first source that is idle or already plays the same sound (which then restarts), so an
// effect repeated in quick succession restarts instead of doubling; when every source is busy with
// other sounds the first one is taken. The saved sound switch ("So") is read at every play.
class MakeNoise : public engine::Behaviour {
    KA_COMPONENT(MakeNoise)
public:
    static constexpr const char* IdleSourceName = "Audio";
    static constexpr int MaxSources = 64;

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    void PlaySFX(const std::string& name);
    // Applies the sound switch to what is playing now (off silences it at once).
    void ChangeVolumeImmediate();

    const std::vector<engine::Ref<engine::AudioSource>>& Sources() const { return _sources; }

    engine::ObjectTemplate* _sourcePrefab = nullptr;
    std::vector<engine::Ref<engine::AudioSource>> _sources;
    int _sourceCount = 10;
    std::vector<AudioClips> AudioList;
    float sfxVolume = 1;

private:
    engine::AudioSource* ChooseSource(const std::string& name) const;
};

// Registers GiveMeTheMusic and MakeNoise.
void RegisterSoundPlayers();

// Creates an audio source object from `prefab` (or a bare one without it) under the scene's main
// camera at local position zero, or at the root when the scene has no main camera yet.
engine::AudioSource* CreateCameraSource(engine::Component& owner, engine::ObjectTemplate* prefab, bool music);

} // namespace game
