// Frame cost of the engine core: 1000 objects, each with one updating component and one sequence
// that waits in a loop.
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

namespace {

class Bobber : public engine::Behaviour {
    KA_COMPONENT(Bobber)
public:
    float phase = 0;
    void Start() override { StartSequence(Pulse()); }
    void Update() override {
        phase += engine::Time::DeltaTime();
        transform().SetLocalPosition({0, phase * 0.01f, 0});
    }
    engine::Sequence Pulse() {
        for (;;) {
            co_await engine::WaitForSeconds(0.25f);
            phase = 0;
        }
    }
};

void BM_FrameWith1000Objects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i) {
        world.CreateGameObject("o" + std::to_string(i))->AddComponent<Bobber>();
    }
    world.Frame(1.0f / 60);
    for (auto _ : state) {
        world.Frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
