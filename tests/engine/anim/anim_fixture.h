#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_behaviour.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anim_test {

// One thing that happened, with the frame it happened in.
struct Note {
    std::string what;
    int frame;
    friend bool operator==(const Note&, const Note&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const Note& note) {
    return out << note.what << "@" << note.frame;
}

std::vector<Note>& Journal();

// Receives the events it is told to listen for and writes them to the journal.
class Recorder : public engine::Behaviour, public engine::AnimationEventReceiver {
    KA_COMPONENT(AnimTestRecorder)
public:
    void Listen(const std::vector<std::string>& names);
};

// A state behaviour that journals "enter:<label>" and "exit:<label>".
class LogBehaviour : public engine::StateBehaviour {
public:
    void Fields(engine::FieldVisitor& visitor) override { visitor.Field("_label", _label); }
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

private:
    std::string _label;
};

// A world with the animation system, a six-bone skeleton at "Anim/Skeleton" and helpers that write
// clips and controllers and build an animated figure.
class AnimFixture : public testing::Test {
protected:
    void SetUp() override;

    // A clip file; `body` holds extra top-level keys (bones, events, rootMotion, properties).
    void WriteClip(const std::string& path, float length, bool loop, const std::string& body = "");
    void WriteController(const std::string& path, const std::string& json) {
        content.WriteResource(path, json);
    }
    // A figure "Model" with bones Hips/Spine/ArmL/ArmR/LegL/LegR, a Recorder and an Animator.
    engine::Animator* MakeFigure(const std::string& controllerPath);
    engine::Transform& Bone(const std::string& name);
    std::vector<int> FramesOf(const std::string& what) const;
    int Frame() { return t->CurrentFrame(); }

    testing_support::TempContent content;
    testing_support::TestWorld t;
    engine::GameObject* figure = nullptr;
    Recorder* recorder = nullptr;
};

// Quaternion component curves for a constant rotation, as clip JSON.
std::string ConstantRotation(const engine::Quat& q);

} // namespace anim_test
