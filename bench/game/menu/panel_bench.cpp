// The main menu's panels opened again, as a player goes back and forth between them: how long the
// opening takes and how many heap allocations it makes (counted on the main thread from the open to a
// second after it; once everything a panel shows was made the first time, that count is 0).
//   MenuPanelReopen/<panel>  counters: allocations of one reopening, and its time
// What a reopening still allocates is the advertisement request the menu makes at every panel it opens
// (the caller's completion, and the at-most-once guard around it: two per request), the skill panel's
// one read of the stored loadout that tells whether it changed, and the weapon panel's "Click_Weapon"
// analytics event with its own request for the weapon it shows.
#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/preferences.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/menu/menu_manager.h"
#include "support/allocations/allocation_counter.h"
#include "support/temp_content.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using testing_support::AllocationCounter;

constexpr float FrameDelta = 1.0f / 60;

// The Level scene's menu in an engine of its own, on a fresh data folder, as a start of the game has it.
class Menu {
public:
    Menu() {
        _engine.Start();
        engine::Screen::SetSize(1280, 720);
        _loaded = engine::Preferences::Open(_data.Path());
        // Every reward of the calendar taken: the daily reward stays away.
        engine::PlayerPrefs::SetInt(game::DataKeys::DateTime, 1);
        engine::PlayerPrefs::SetInt(game::DataKeys::Day, 7);
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        _world = std::make_unique<engine::World>();
        app::InstallEngineSystems(*_world);
        engine::InstallUi(*_world);
        _loaded = _loaded && engine::SceneManager::LoadBuildList() &&
                  engine::SceneManager::LoadScene(*_world, "Level").HasValue();
        Frames(120); // the line-up stands and the screen has faded in
        _menu = _world->FindObjectOfType<game::MenuManager>();
    }
    ~Menu() {
        _world.reset();
        engine::SceneManager::Reset();
        engine::Preferences::Close();
        _engine.Stop();
    }
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    game::MenuManager* Manager() const { return _loaded ? _menu : nullptr; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _world->Frame(FrameDelta);
        }
    }

private:
    engine::Engine _engine;
    testing_support::TempDir _data;
    std::unique_ptr<engine::World> _world;
    game::MenuManager* _menu = nullptr;
    bool _loaded = false;
};

struct Panel {
    std::function<void(game::MenuManager&)> open;
    std::function<void(game::MenuManager&)> close;
};

Panel PanelNamed(const std::string& name) {
    auto back = [](game::MenuManager& menu) { return menu.mainMenuButton.Get(); };
    if (name == "upgrade") {
        return {[](game::MenuManager& m) { m.OpenCloseUpgradePanel(m.upgradePanel.Get()); },
                [back](game::MenuManager& m) { m.OpenCloseUpgradePanel(back(m)); }};
    }
    if (name == "weapons") {
        return {[](game::MenuManager& m) { m.OpenCloseWeaponPanel(m.weaponPanel.Get()); },
                [back](game::MenuManager& m) { m.OpenCloseWeaponPanel(back(m)); }};
    }
    if (name == "skills") {
        return {[](game::MenuManager& m) { m.OpenCloseSkillPanel(m.skillPanelObject.Get()); },
                [back](game::MenuManager& m) { m.OpenCloseSkillPanel(back(m)); }};
    }
    return {[](game::MenuManager& m) { m.OpenCloseCreditMenu(); },
            [](game::MenuManager& m) { m.OpenCloseCreditMenu(); }};
}

void MenuPanelReopen(benchmark::State& state, const std::string& name) {
    if (!AllocationCounter::Available()) {
        state.SkipWithError("allocation counting is off under the sanitizers");
        return;
    }
    Menu menu;
    game::MenuManager* manager = menu.Manager();
    if (manager == nullptr) {
        state.SkipWithError("the Level scene's menu did not load");
        return;
    }
    const Panel panel = PanelNamed(name);
    // The first opening makes what the panel shows.
    panel.open(*manager);
    menu.Frames(60);
    panel.close(*manager);
    menu.Frames(60);
    long allocations = 0;
    double micros = 0;
    for (auto _ : state) {
        AllocationCounter::Start();
        const auto start = std::chrono::steady_clock::now();
        panel.open(*manager);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        menu.Frames(60);
        allocations += AllocationCounter::Stop();
        state.PauseTiming();
        panel.close(*manager);
        menu.Frames(60);
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations) / iterations;
    state.counters["open_us"] = micros / iterations;
}

BENCHMARK_CAPTURE(MenuPanelReopen, upgrade, std::string("upgrade"))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MenuPanelReopen, weapons, std::string("weapons"))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MenuPanelReopen, skills, std::string("skills"))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MenuPanelReopen, credits, std::string("credits"))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
