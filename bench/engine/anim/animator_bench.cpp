// Frame cost of the animation phase in a busy fight: 20 fighters on 20-bone skeletons, each with a
// two-layer controller (a locomotion blend tree below, a masked upper-body layer at half weight).

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"
#include "support/test_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

// The skeleton, the clips and the fighters' object trees all use this count, so they agree on the
// names Bone0 to Bone19.
constexpr int BoneCount = 20;
constexpr int FighterCount = 20;

std::string BoneName(int i) {
    return "Bone" + std::to_string(i);
}

// Five keys per quaternion component on every bone: a swing of `amplitude` degrees about x.
std::string ClipJson(float length, float amplitude, bool events) {
    std::ostringstream json;
    json << R"({"kind": "AnimationClip", "skeleton": "Bench/Skeleton", "loop": true, "length": )" << length
         << R"(, "bones": {)";
    for (int b = 0; b < BoneCount; ++b) {
        json << (b ? ", " : "") << '"' << BoneName(b) << R"(": {)";
        const char* axes[] = {"x", "w"};
        for (int a = 0; a < 2; ++a) {
            json << (a ? ", " : "") << '"' << axes[a] << R"(": [)";
            for (int k = 0; k < 5; ++k) {
                // The angle is halved because a quaternion for a turn about x holds sin(angle / 2)
                // in x and cos(angle / 2) in w. Steps of 1.57 are about a quarter turn, so key 4
                // lands close to key 0 and the loop nearly closes; adding b gives the bones
                // different phases. With amplitude 40, bone 0 at k = 1 has a half-angle of about
                // 20 degrees, or 0.349 radians.
                const float angle = amplitude * std::sin(k * 1.57f + b) * 0.5f * 3.14159f / 180.0f;
                // Keys are spread evenly with both ends included: a length of 1.2 gives times 0,
                // 0.3, 0.6, 0.9 and 1.2.
                json << (k ? ", " : "") << "[" << length * k / 4 << ", "
                     << (a == 0 ? std::sin(angle) : std::cos(angle)) << "]";
            }
            json << "]";
        }
        json << "}";
    }
    // This closes only the bones; the clip object stays open for the optional events and ends with
    // the root motion.
    json << "}";
    if (events) {
        json << R"(, "events": [{"time": )" << length / 2 << R"(, "function": "Step"}])";
    }
    json << R"(, "rootMotion": {"z": [[0, 0], [)" << length << ", 0.5]]}}";
    return json.str();
}

void BM_AnimateTwentyFighters(benchmark::State& state) {
    testing_support::TempContent content;
    engine::Log::SetEcho(false); // the clips' "Step" events have no receiver here: one line per fighter
    engine::RegisterAnimationComponents();
    std::ostringstream skeleton;
    skeleton << R"({"kind": "Skeleton", "bones": [)";
    for (int b = 0; b < BoneCount; ++b) {
        // Bone b hangs under bone (b - 1) / 2, as in a binary heap: 1 and 2 under 0, 3 and 4 under
        // 1, 19 under 9. Parents therefore come before their children, and bone 0 is the root.
        skeleton << (b ? ", " : "") << R"({"name": ")" << BoneName(b) << '"'
                 << (b ? R"(, "parent": ")" + BoneName((b - 1) / 2) + '"' : std::string()) << "}";
    }
    skeleton << "]}";
    content.WriteResource("Bench/Skeleton", skeleton.str());
    content.WriteResource("Bench/Idle", ClipJson(1.2f, 10, false));
    content.WriteResource("Bench/Walk", ClipJson(0.8f, 40, true));
    content.WriteResource("Bench/Carry", ClipJson(1.0f, 25, false));
    content.WriteResource("Bench/Controller", R"({"kind": "AnimatorController", "skeleton": "Bench/Skeleton",
      "parameters": [{"name": "Speed", "type": "float"}],
      "slots": [{"name": "Idle", "clip": "Bench/Idle"}, {"name": "Walk", "clip": "Bench/Walk"},
                {"name": "Carry", "clip": "Bench/Carry"}],
      "layers": [{"name": "Base", "states": [{"name": "Move", "blendTree": {"parameter": "Speed",
                   "motions": [{"slot": "Idle", "threshold": 0}, {"slot": "Walk", "threshold": 1}]}}]},
                 {"name": "Upper", "weight": 0.5,
                  "mask": ["Bone1", "Bone3", "Bone4", "Bone7", "Bone8", "Bone9", "Bone10", "Bone15"],
                  "states": [{"name": "Hold", "slot": "Carry"}]}]})");
    // Loaded only after the skeleton and clips are written, because the controller refers to them
    // by path.
    auto* controller = engine::Resources::Load<engine::AnimatorController>("Bench/Controller");
    if (controller == nullptr) {
        state.SkipWithError("the benchmark controller did not load");
        return;
    }
    testing_support::TestWorld world;
    engine::AnimationSystem& system = engine::InstallAnimation(world.world());
    for (int f = 0; f < FighterCount; ++f) {
        engine::GameObject* model = world->CreateGameObject("Fighter" + std::to_string(f));
        std::vector<engine::GameObject*> bones;
        for (int b = 0; b < BoneCount; ++b) {
            // The parent's index is lower than b, so its object is already in the list; bone 0
            // hangs on the model itself.
            bones.push_back(
                world->CreateGameObject(BoneName(b), b ? bones[static_cast<size_t>((b - 1) / 2)] : model));
        }
        auto* animator = model->AddComponent<engine::Animator>();
        animator->SetController(controller);
        // Speeds run from 0.3 to 0.87, strictly between the blend thresholds 0 and 1, so no
        // fighter sits exactly on the Idle or Walk threshold.
        animator->SetFloat("Speed", 0.3f + 0.03f * static_cast<float>(f));
    }
    world.Step(2); // start and enter the default states
    engine::World& w = world.world();
    for (auto _ : state) {
        // Called directly rather than through a whole world frame, so that only the animation
        // phase is timed.
        system.Animate(w, testing_support::TestWorld::FrameDelta);
    }
    state.SetItemsProcessed(state.iterations() * FighterCount);
}

} // namespace

BENCHMARK(BM_AnimateTwentyFighters)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
