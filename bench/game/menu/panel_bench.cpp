// The main menu's panels opened again, as a player goes back and forth between them: how long the
// opening takes and how many heap allocations it makes (counted on the main thread from the open to a
// second after it; once everything a panel shows was made the first time, that count is 0).
//   MenuPanelReopen/<panel>  counters: allocations of one reopening, and its time
// The panels: upgrade, weapons, skills, credits, settings, the daily reward calendar, the free-coins
// offer, and the line-up's next hero (the hero choice, shown again by its arrows). Every opening asks
// the ad front for its interstitial, which completes at once here (no network started): the
// completion is kept inside the request, the weapon panel's "Click_Weapon" events reuse one parameter
// list and the skill panel reads the stored loadout only when the store changed since.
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
#include "game/menu/daily_reward_control.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_shared.h"
#include "support/allocations/allocation_counter.h"
#include "support/temp_content.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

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
    engine::World& World() const { return *_world; }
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

// The menu's button that opens and closes the settings panel (each press switches it).
game::MenuAction* SettingsButton(const engine::World& world) {
    for (game::MenuAction* button : world.FindObjectsOfType<game::MenuAction>(true)) {
        const engine::GameObject* panel = button->nextObject.Get();
        if (button->action == "Settings" && panel != nullptr && panel->Name() == "SettingsPanel") {
            return button;
        }
    }
    return nullptr;
}

// The calendar as the menu shows it at start on a day with a reward to take.
void ShowDailyReward(game::MenuManager& menu) {
    constexpr int SecondDay = 1;
    game::menu_shared::SetActive(menu.dailyReward, true);
    if (game::DailyRewardControl* calendar = menu.DailyReward()) {
        calendar->OnInit(SecondDay);
    }
}

// How `name` opens and closes; empty when the menu has no such panel.
Panel PanelNamed(const std::string& name, const engine::World& world) {
    using game::MenuManager;
    auto back = [](MenuManager& menu) { return menu.mainMenuButton.Get(); };
    if (name == "upgrade") {
        return {[](MenuManager& m) { m.OpenCloseUpgradePanel(m.upgradePanel.Get()); },
                [back](MenuManager& m) { m.OpenCloseUpgradePanel(back(m)); }};
    }
    if (name == "weapons") {
        return {[](MenuManager& m) { m.OpenCloseWeaponPanel(m.weaponPanel.Get()); },
                [back](MenuManager& m) { m.OpenCloseWeaponPanel(back(m)); }};
    }
    if (name == "skills") {
        return {[](MenuManager& m) { m.OpenCloseSkillPanel(m.skillPanelObject.Get()); },
                [back](MenuManager& m) { m.OpenCloseSkillPanel(back(m)); }};
    }
    if (name == "credits") {
        return {[](MenuManager& m) { m.OpenCloseCreditMenu(); },
                [](MenuManager& m) { m.OpenCloseCreditMenu(); }};
    }
    if (name == "settings") {
        game::MenuAction* button = SettingsButton(world);
        if (button == nullptr) {
            return {};
        }
        const engine::Ref<game::MenuAction> press = button;
        const auto toggle = [press](MenuManager& m) {
            if (const game::MenuAction* action = press.Get()) {
                action->Run(m);
            }
        };
        return {toggle, toggle};
    }
    if (name == "daily_reward") {
        return {ShowDailyReward, [](MenuManager& m) { game::menu_shared::SetActive(m.dailyReward, false); }};
    }
    if (name == "free_coins") {
        return {[](MenuManager& m) { m.OpenPopupFreeCoin(); },
                [](MenuManager& m) { game::menu_shared::SetActive(m.popupFreeCoins, false); }};
    }
    if (name == "next_hero") {
        return {[](MenuManager& m) { m.SelectChar(1); }, [](MenuManager& m) { m.SelectChar(-1); }};
    }
    return {};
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
    const Panel panel = PanelNamed(name, menu.World());
    if (!panel.open) {
        state.SkipWithError("the menu has no such panel");
        return;
    }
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

} // namespace

int main(int argc, char** argv) {
    for (const char* name :
         {"upgrade", "weapons", "skills", "credits", "settings", "daily_reward", "free_coins", "next_hero"}) {
        benchmark::RegisterBenchmark((std::string("MenuPanelReopen/") + name).c_str(),
                                     [name](benchmark::State& state) { MenuPanelReopen(state, name); })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
