/*
 * Gives the resource tests something to load: a record, an asset that holds a list of such
 * records, and a component with many kinds of field. Each type passes its members by name to a
 * visitor, so one Fields method serves both filling them from JSON and writing them to a state
 * dump. RegisterTestKinds has to run before any content that uses these types is loaded.
 */
#pragma once

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"

#include <string>
#include <vector>

// Content stores the number, so changing these values changes what the test documents mean.
enum class Mood { Calm = 0, Angry = 1 };

struct Step {
    std::string name;
    float seconds = 0;
    void Fields(engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("seconds", seconds);
    }
};

class StepList : public engine::Asset {
    KA_ASSET(StepList)
public:
    std::vector<Step> steps;
    void Fields(engine::FieldVisitor& v) { v.Field("steps", steps); }
};

// Has a field of every kind content can set.
class Linker : public engine::Behaviour {
    KA_COMPONENT(Linker)
public:
    float _speed = 1;
    int _count = 0;
    bool _flag = false;
    std::string _label;
    engine::Vec3 _offset{0, 0, 0};
    engine::Color _tint;
    Mood _mood = Mood::Calm;
    std::vector<int> _list;
    std::vector<Step> _steps;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<Linker> _peer;
    StepList* _stepList = nullptr;
    engine::ObjectTemplate* _spawn = nullptr;
    // What Awake saw, to prove fields are set before it runs.
    float speedAtAwake = -1;

    // The names are the keys used in the JSON. A key that is not listed here is reported as an
    // unknown field.
    void Fields(engine::FieldVisitor& v) override {
        v.Field("_speed", _speed);
        v.Field("_count", _count);
        v.Field("_flag", _flag);
        v.Field("_label", _label);
        v.Field("_offset", _offset);
        v.Field("_tint", _tint);
        v.Field("_mood", _mood);
        v.Field("_list", _list);
        v.Field("_steps", _steps);
        v.Field("_target", _target);
        v.Field("_peer", _peer);
        v.Field("_stepList", _stepList);
        v.Field("_spawn", _spawn);
    }
    void Awake() override { speedAtAwake = _speed; }
};

// The fixture calls this before each test, so registering the same kind again must do no harm.
inline void RegisterTestKinds() {
    engine::RegisterTemplateKind();
    engine::Resources::RegisterRecordKind<StepList>();
    engine::ComponentRegistry::RegisterComponent<Linker>();
}
