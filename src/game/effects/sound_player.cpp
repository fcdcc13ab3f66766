/*
 * Gives each named sound effect a source from a pool that Awake builds under the main camera.
 * PlaySFX finds the name in AudioList, asks ChooseSource for a source and starts one of the clip's
 * variants on it. The object name of a source is the shared state: PlaySFX writes the sound's name
 * there, ChooseSource compares it to spot a repeat, and Update puts the idle name back when
 * playback ends. Before Awake the pool is empty and PlaySFX plays nothing.
 */
#include "game/effects/sound_player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/object_template.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/effects/music_player.h"

#include <algorithm>

namespace game {

engine::AudioSource* CreateCameraSource(engine::Component& owner, engine::ObjectTemplate* prefab,
                                        bool music) {
    engine::World& world = owner.GetWorld();
    engine::GameObject* camera = world.FindWithTag("MainCamera");
    engine::GameObject* object = nullptr;
    if (prefab != nullptr) {
        object = engine::Instantiate(*prefab, engine::Vec3(0), engine::QuatIdentity);
    }
    if (object == nullptr) {
        object = world.CreateGameObject(MakeNoise::IdleSourceName);
    }
    if (camera != nullptr) {
        object->transform().SetParent(&camera->transform(), false);
        object->transform().SetLocalPosition(engine::Vec3(0));
    }
    // The source may sit on a child of the prefab, so one is added to the root only when none is
    // found.
    engine::AudioSource* source = object->GetComponentInChildren<engine::AudioSource>(true);
    if (source == nullptr) {
        source = object->AddComponent<engine::AudioSource>();
    }
    // Only true is written, so a prefab's own setting stays when `music` is false.
    if (music) {
        source->SetMusic(true);
    }
    return source;
}

void MakeNoise::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_sourcePrefab", _sourcePrefab);
    visitor.Field("_sourceCount", _sourceCount);
    visitor.Field("AudioList", AudioList);
    visitor.Field("sfxVolume", sfxVolume);
}

void MakeNoise::Awake() {
    // At least one source is made: 0 becomes 1 and 100 becomes 64, while _sourceCount keeps its
    // configured value.
    const int count = std::clamp(_sourceCount, 1, MaxSources);
    if (count != _sourceCount) {
        engine::Log::Line("MakeNoise: _sourceCount " + std::to_string(_sourceCount) +
                          " is out of range, using " + std::to_string(count));
    }
    _sources.clear();
    for (int i = 0; i < count; ++i) {
        _sources.emplace_back(CreateCameraSource(*this, _sourcePrefab, false));
    }
}

void MakeNoise::Update() {
    for (const auto& ref : _sources) {
        engine::AudioSource* source = ref.Get();
        if (source != nullptr && !source->IsPlaying() && source->gameObject().Name() != IdleSourceName) {
            source->gameObject().SetName(IdleSourceName);
        }
    }
}

// One pass tests both conditions, so pool order decides: with source 0 playing "Drop", 1 playing
// "Hit" and 2 idle, a new "Hit" stops and reuses 1.
engine::AudioSource* MakeNoise::ChooseSource(const std::string& name) const {
    for (const auto& ref : _sources) {
        engine::AudioSource* source = ref.Get();
        if (source == nullptr) {
            continue;
        }
        if (!source->IsPlaying()) {
            return source;
        }
        if (source->gameObject().Name() == name) {
            source->Stop();
            return source;
        }
    }
    for (const auto& ref : _sources) {
        if (ref.Get() != nullptr) {
            return ref.Get();
        }
    }
    return nullptr;
}

void MakeNoise::PlaySFX(const std::string& name) {
    const int sound = DataFunctions::SavedSwitch(Config::PP_Sound);
    if (sound == 0) {
        return;
    }
    for (const AudioClips& entry : AudioList) {
        if (entry.name != name || entry.clip.empty()) {
            continue;
        }
        engine::AudioSource* source = ChooseSource(name);
        if (source == nullptr) {
            return;
        }
        // An empty list was skipped above, and the index relies on Range leaving out its upper
        // bound: three variants give 0 to 2.
        engine::AudioClip* clip = entry.clip[static_cast<size_t>(
            engine::Random::Global().Range(0, static_cast<int>(entry.clip.size())))];
        source->gameObject().SetName(name);
        // The volume is set afresh at each play, so nothing carries over from the source's
        // previous sound.
        source->SetVolume(entry.volume * sfxVolume * static_cast<float>(sound));
        source->SetLoop(entry.loop);
        source->PlayOneShot(clip);
    }
}

void MakeNoise::ChangeVolumeImmediate() {
    const auto sound = static_cast<float>(DataFunctions::SavedSwitch(Config::PP_Sound));
    for (const auto& ref : _sources) {
        if (engine::AudioSource* source = ref.Get()) {
            // Scales the current volume: a switch of 0 silences the source, 1 leaves it as it is.
            source->SetVolume(source->Volume() * sound);
        }
    }
}

void RegisterSoundPlayers() {
    engine::ComponentRegistry::RegisterComponent<GiveMeTheMusic>();
    engine::ComponentRegistry::RegisterComponent<MakeNoise>();
}

} // namespace game
