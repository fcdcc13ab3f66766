/*
 * Turns lifecycle callbacks into text a test can compare: each override hands its name to Note,
 * which joins it to the label and appends it to a vector the test owns. Recorders that share one
 * vector show the order of calls across objects, not just within one. AddRecorder creates the
 * object unawakened, sets both fields and then awakens it, so the Awake line is recorded too.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <string>
#include <vector>

// A component that writes every lifecycle call it gets into a shared journal as "name.Call".
class Recorder : public engine::Behaviour {
    KA_COMPONENT(Recorder)
public:
    // Not owned. It must outlive the component, because OnDestroy still writes here during the
    // world's own teardown.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void(Recorder&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

    void Note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(label + "." + what);
        }
    }
};

// Adds a recorder to a new object, wired before Awake runs.
inline Recorder* AddRecorder(engine::World& world, const std::string& label,
                             std::vector<std::string>& journal, engine::GameObject* parent = nullptr) {
    engine::GameObject* object = world.CreateUnderConstruction(label, parent);
    auto* recorder = object->AddComponent<Recorder>();
    recorder->journal = &journal;
    recorder->label = label;
    world.Awaken(*object);
    return recorder;
}
