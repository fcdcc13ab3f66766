#pragma once

#include "game/effects/sound_player.h"

namespace game {

// Plays the scene's music by name on one source under the main camera. Asking for the track that
// is already playing leaves it undisturbed; the saved music switch ("Mu") is read at every play.
class GiveMeTheMusic : public engine::Behaviour {
    KA_COMPONENT(GiveMeTheMusic)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;

    void PlayMusic(const std::string& name);
    // Applies the music switch to the running track: off mutes it at once, on restores its volume.
    void ChangeVolumeImmediate();

    engine::AudioSource* Source() const { return _source.Get(); }

    engine::ObjectTemplate* _sourcePrefab = nullptr;
    engine::Ref<engine::AudioSource> _source;
    std::vector<AudioClips> AudioList;
    float musicVolume = 0.75f;
    float currentSourceVolume = 0;
    engine::AudioClip* _currentClip = nullptr;
    bool _menu = false;
};

} // namespace game
