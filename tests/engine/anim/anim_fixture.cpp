/*
 * Implements the shared fixture for animation tests. SetUp empties the journal, registers the
 * components and writes a skeleton; a test then writes clips and a controller, calls MakeFigure
 * and steps the world. Recorder and LogBehaviour append what happens, with its frame, to one
 * journal, which FramesOf reads back.
 */
#include "anim_fixture.h"

#include <sstream>

namespace anim_test {

// One list for the whole process, created on first use, so that callbacks and state behaviours
// reach it without a pointer to the fixture.
std::vector<Note>& Journal() {
    static std::vector<Note> journal;
    return journal;
}

void Recorder::Listen(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The name is captured by value because the callback runs long after this loop; it also
        // holds this recorder's address.
        RegisterAnimationEvent(name, [this, name] {
            Journal().push_back({name, GetWorld().CurrentFrame()});
        });
    }
}

void LogBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    Journal().push_back({"enter:" + _label, animator.GetWorld().CurrentFrame()});
}

void LogBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    (void)state;
    Journal().push_back({"exit:" + _label, animator.GetWorld().CurrentFrame()});
}

void AnimFixture::SetUp() {
    // The journal is static and outlives each test, so notes from the previous one would otherwise
    // be counted here.
    Journal().clear();
    engine::RegisterAnimationComponents();
    engine::RegisterStateBehaviour<LogBehaviour>("TestLog");
    engine::InstallAnimation(t.world());
    content.WriteResource("Anim/Skeleton", R"({"kind": "Skeleton", "leftSuffix": "L", "rightSuffix": "R",
        "bones": [{"name": "Hips"}, {"name": "Spine", "parent": "Hips"}, {"name": "ArmL", "parent": "Spine"},
                  {"name": "ArmR", "parent": "Spine"}, {"name": "LegL", "parent": "Hips"},
                  {"name": "LegR", "parent": "Hips"}]})");
}

// The body goes in unchecked, as bare "key": value pairs without outer braces; the comma before it
// is written only when there is a body, keeping the JSON valid.
void AnimFixture::WriteClip(const std::string& path, float length, bool loop, const std::string& body) {
    std::ostringstream json;
    json << R"({"kind": "AnimationClip", "skeleton": "Anim/Skeleton", "length": )" << length
         << R"(, "loop": )" << (loop ? "true" : "false") << (body.empty() ? "" : ", ") << body << "}";
    content.WriteResource(path, json.str());
}

engine::Animator* AnimFixture::MakeFigure(const std::string& controllerPath) {
    auto loaded = engine::Resources::TryLoad<engine::AnimatorController>(controllerPath);
    // A failed load is reported but does not stop the test: the figure is still built, with a null
    // controller.
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.GetError().ToString());
    auto* controller = std::move(loaded).ValueOr(nullptr);
    figure = t->CreateGameObject("Model");
    // Names and parents repeat the skeleton written in SetUp; change both together.
    engine::GameObject* hips = t->CreateGameObject("Hips", figure);
    engine::GameObject* spine = t->CreateGameObject("Spine", hips);
    t->CreateGameObject("ArmL", spine);
    t->CreateGameObject("ArmR", spine);
    t->CreateGameObject("LegL", hips);
    t->CreateGameObject("LegR", hips);
    recorder = figure->AddComponent<Recorder>();
    auto* animator = figure->AddComponent<engine::Animator>();
    animator->SetController(controller);
    return animator;
}

// Searches the whole world and takes the first object of that name, so a second figure's bones are
// not told apart. A miss fails the test and falls back on the figure, which MakeFigure must have
// set.
engine::Transform& AnimFixture::Bone(const std::string& name) {
    for (engine::GameObject* object : t->AllObjects()) {
        if (object->Name() == name) {
            return object->transform();
        }
    }
    ADD_FAILURE() << "no bone " << name;
    return figure->transform();
}

// Matches the whole text, such as "enter:" plus a label, and keeps journal order and repeats.
std::vector<int> AnimFixture::FramesOf(const std::string& what) const {
    std::vector<int> frames;
    for (const Note& note : Journal()) {
        if (note.what == what) {
            frames.push_back(note.frame);
        }
    }
    return frames;
}

// Each component gets a single key at 0; the identity gives [[0, 0]] for x, y and z and [[0, 1]]
// for w.
std::string ConstantRotation(const engine::Quat& q) {
    std::ostringstream json;
    json << R"({"x": [[0, )" << q.x << R"(]], "y": [[0, )" << q.y << R"(]], "z": [[0, )" << q.z
         << R"(]], "w": [[0, )" << q.w << "]]}";
    return json.str();
}

} // namespace anim_test
