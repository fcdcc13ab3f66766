/*
 * Compares the cost of setting and getting one integer through PlayerPrefs and through
 * ObscuredPrefs. The fixture opens a store in its own temporary folder before each run and closes
 * it afterwards, so no run builds on the file of another. The write benchmarks change the value on
 * every pass, while the read benchmarks store one value first and then time only the lookups.
 */
#include "support/temp_content.h"

#include <memory>

#include "engine/prefs/obscured_prefs.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"

#include <benchmark/benchmark.h>

namespace {

// Each iteration is one committed write (or read) of the real store file in a temporary data folder.
class StoreFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        _dir = std::make_unique<testing_support::TempDir>();
        (void)engine::Preferences::Open(_dir->Path());
    }
    void TearDown(benchmark::State&) override {
        // The store is closed before its folder is dropped, so it is never open on a path that has
        // gone.
        engine::Preferences::Close();
        _dir.reset();
    }

private:
    std::unique_ptr<testing_support::TempDir> _dir;
};

BENCHMARK_DEFINE_F(StoreFixture, PlainSetInt)(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("weapon_using_player_0", ++value);
    }
}

BENCHMARK_DEFINE_F(StoreFixture, ObscuredSetInt)(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        engine::ObscuredPrefs::SetInt("OC", ++value);
    }
}

BENCHMARK_DEFINE_F(StoreFixture, PlainGetInt)(benchmark::State& state) {
    engine::PlayerPrefs::SetInt("weapon_using_player_0", 3);
    for (auto _ : state) {
        // Keeps the compiler from discarding a read whose result is otherwise unused.
        benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("weapon_using_player_0"));
    }
}

BENCHMARK_DEFINE_F(StoreFixture, ObscuredGetInt)(benchmark::State& state) {
    engine::ObscuredPrefs::SetInt("OC", 900);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ObscuredPrefs::GetInt("OC"));
    }
}

BENCHMARK_REGISTER_F(StoreFixture, PlainSetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(StoreFixture, ObscuredSetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(StoreFixture, PlainGetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(StoreFixture, ObscuredGetInt)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
