/*
 * Plays music on one audio source, picking a random clip from the entry with the requested name.
 * Awake creates the source and, with `_menu` set, starts the entry called "Menu"; without a
 * source, play requests do nothing. The track's own volume is kept apart from the saved switch, so
 * the switch can mute and restore it later.
 */
#include "game/effects/music_player.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/resources/object_template.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"

#include <algorithm>

namespace game {
namespace {

float MusicSwitch() {
    return static_cast<float>(DataFunctions::SavedSwitch(Config::PP_Music));
}

} // namespace

void GiveMeTheMusic::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_sourcePrefab", _sourcePrefab);
    visitor.Field("AudioList", AudioList);
    visitor.Field("musicVolume", musicVolume);
    visitor.Field("_menu", _menu);
}

void GiveMeTheMusic::Awake() {
    _source = CreateCameraSource(*this, _sourcePrefab, true);
    if (_menu) {
        PlayMusic("Menu");
    }
}

void GiveMeTheMusic::PlayMusic(const std::string& name) {
    engine::AudioSource* source = _source.Get();
    if (source == nullptr) {
        return;
    }
    for (const AudioClips& entry : AudioList) {
        if (entry.name != name || entry.clip.empty()) {
            continue;
        }
        engine::AudioClip* clip = entry.clip[static_cast<size_t>(
            engine::Random::Global().Range(0, static_cast<int>(entry.clip.size())))];
        // The clip is drawn before this test, so asking again for an entry with several clips can
        // change the track.
        if (clip == source->Clip() && source->IsPlaying()) {
            return;
        }
        source->Stop();
        currentSourceVolume = entry.volume * musicVolume;
        source->SetLoop(entry.loop);
        source->SetClip(clip);
        _currentClip = clip;
        // With the switch off the track still starts, silently, so ChangeVolumeImmediate only has
        // to raise the volume.
        source->SetVolume(currentSourceVolume * MusicSwitch());
        source->Play();
    }
}

void GiveMeTheMusic::ChangeVolumeImmediate() {
    if (engine::AudioSource* source = _source.Get()) {
        source->SetVolume(currentSourceVolume * MusicSwitch());
    }
}

} // namespace game
