// The waves of a level: still enemies, side-entering enemies let in a few at a time, the bosses all
// together at the end, the handed-out weapons, the deaths that advance the level, and the offer
// between waves.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/remote_config.h"
#include "game/effects/music_player.h"
#include "game/fighter/character_control.h"
#include "game/fighter/orange.h"
#include "game/level/cam_follow.h"
#include "game/level/cam_shake.h"
#include "game/level/game_play_manager.h"
#include "game/level/hand_pointer.h"
#include "game/level/hud_script.h"
#include "game/level/level_design_script.h"
#include "game/level/level_end_screens.h"
#include "game/level/level_rules.h"
#include "game/level/power_up_script.h"
#include "game/services/ads_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The least (x) and the greatest (y) distance beyond the level's side at which FindEnemySpawnPoint
// places an enemy: 2 to 5 for ordinary ones, 7 to 10 for bosses.
constexpr engine::Vec2 EnemySpawnOffset{2, 5};
constexpr engine::Vec2 BossSpawnOffset{7, 10};
constexpr float SpawnedSeeDistance = 50;
constexpr float SpecialBossSeeDistance = 5;
constexpr float LevelEndSlowMotion = 1.5f;
constexpr float OfferDelay = 0.5f;
constexpr float FullHeal = 99999;

// The shadow is switched by itself: EnemyDie turns it off while leaving the enemy's own object as
// it is.
void SetShadowActive(EnemyControl& enemy, bool active) {
    if (CharacterControl* fighter = enemy._characterControl.Get()) {
        if (engine::GameObject* shadow = fighter->_ShadowTransform.Get()) {
            shadow->SetActive(active);
        }
    }
}

// Compares by identity. A null `enemy` would match every reference whose object is gone, here and
// in Remove; EnemyDie has turned null away before it calls either.
bool Holds(std::vector<engine::Ref<EnemyControl>>& list, const EnemyControl* enemy) {
    return std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == enemy; });
}

void Remove(std::vector<engine::Ref<EnemyControl>>& list, const EnemyControl* enemy) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == enemy; }),
               list.end());
}

// The frame number lets a measurement pick out the boss fight's frames (scripts/windowed_frame.sh).
void LogBossesComeIn(int level) {
    engine::Log::Line("level " + std::to_string(level) + ": the bosses come in at frame " +
                      std::to_string(engine::Time::FrameCount()));
}

} // namespace

// Starts the wave at `_currentWaveInd`, and does nothing when the index is outside the list. Only
// the first group that is not empty comes in: still enemies, else wave enemies, else bosses.
// EnemyDie lets the remaining groups in as the earlier ones fall.
void GamePlayManager::SetWave() {
    LevelDesignScript* design = _levelDesignScript.Get();
    if (design == nullptr || _currentWaveInd < 0 ||
        _currentWaveInd >= static_cast<int>(design->_waves.size())) {
        return;
    }
    Wave& wave = design->_waves[static_cast<size_t>(_currentWaveInd)];
    GiveMeTheMusic* music = _giveMeTheMusic.Get();
    if (design->_specialBossScene) {
        if (music != nullptr) {
            music->PlayMusic("SPBoss");
        }
    } else if (!HeroPoweredUp() && music != nullptr) {
        music->PlayMusic("Game");
    }

    // Still enemies are switched on where they stand, without a spawn point. They also stay in
    // `_stillEnemies` until EnemyDie removes them, whereas SpawnEnemy takes its enemies off the
    // list as they enter.
    if (!wave._stillEnemies.empty()) {
        for (const auto& ref : wave._stillEnemies) {
            EnemyControl* enemy = ref.Get();
            if (enemy == nullptr) {
                continue;
            }
            if (design->_specialBossScene) {
                enemy->_seeDistance = SpecialBossSeeDistance;
            }
            // The flag is raised inside the loop, so with two still bosses only the first one
            // schedules the music and writes the log line.
            if (enemy->_boss && !_bossInTheScene && !design->_specialBossScene) {
                CancelInvoke("BossMusic");
                Invoke("BossMusic", BossMusicDelay, [this] { BossMusic(); });
                LogBossesComeIn(_currentLevel);
                _bossInTheScene = true;
            }
            enemy->gameObject().SetActive(true);
            SetShadowActive(*enemy, true);
            _activeEnemies.emplace_back(enemy);
            GiveWeapon(*enemy);
        }
    } else if (!wave._waveEnemies.empty()) {
        // These three fields are SpawnEnemy's settings and have to be set before the call. An
        // earlier boss group may have left them on "all at once" and the wider offset.
        _bossInTheScene = false;
        _spawnSameTime = false;
        _randomSpawnOffset = EnemySpawnOffset;
        SpawnEnemy(wave._waveEnemies);
    } else if (!wave._bossEnemies.empty()) {
        LetBossesIn(wave._bossEnemies);
    }
    if (CamFollow* cam = _camFollow.Get()) {
        cam->OpenUpTo(wave._endPoint);
    }
}

// The music is scheduled only if no boss is in the scene yet, so the flag has to be tested before
// it is raised. Bosses that join a still boss thus do not start the delayed call again.
void GamePlayManager::LetBossesIn(std::vector<engine::Ref<EnemyControl>>& bosses) {
    if (!_bossInTheScene) {
        CancelInvoke("BossMusic");
        Invoke("BossMusic", BossMusicDelay, [this] { BossMusic(); });
        LogBossesComeIn(_currentLevel);
    }
    _bossInTheScene = true;
    _spawnSameTime = true;
    _randomSpawnOffset = BossSpawnOffset;
    SpawnEnemy(bosses);
}

// `list` is the wave's own list and shrinks as enemies enter: what is left in it is still waiting
// outside. EnemyDie relies on this to tell whether the wave goes on.
void GamePlayManager::SpawnEnemy(std::vector<engine::Ref<EnemyControl>>& list) {
    // Enemies destroyed since set-up (a scene change in progress) are never let in.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& ref) { return !ref; }), list.end());
    const LevelDesignScript* design = _levelDesignScript.Get();
    if (design == nullptr || list.empty()) {
        return;
    }
    const Wave& wave = design->_waves[static_cast<size_t>(_currentWaveInd)];
    engine::Random& random = engine::Random::Global();
    const int count =
        _spawnSameTime
            ? static_cast<int>(list.size())
            : level_rules::SpawnCount(wave._maxSpawnEnemyCount, static_cast<int>(_activeEnemies.size()),
                                      static_cast<int>(list.size()),
                                      [&](int a, int b) { return random.Range(a, b); });
    // The list shrinks with each turn, so the emptiness test also covers a count larger than the
    // list.
    for (int i = 0; i < count && !list.empty(); ++i) {
        // The upper bound is exclusive, which keeps the index inside the list. With three enemies
        // the draw is 0 to 2; after one is erased, the next draw is 0 or 1.
        const int index = random.Range(0, static_cast<int>(list.size()));
        EnemyControl* enemy = list[static_cast<size_t>(index)].Get();
        const engine::Vec3 point = FindEnemySpawnPoint();
        enemy->transform().SetPosition(point);
        enemy->_seeDistance = SpawnedSeeDistance;
        enemy->gameObject().SetActive(true);
        SetShadowActive(*enemy, true);
        list.erase(list.begin() + index);
        _activeEnemies.emplace_back(enemy);
        // Bosses that enter this way are not offered a weapon; SetWave offers one to still enemies
        // whether they are bosses or not.
        if (!enemy->_boss) {
            GiveWeapon(*enemy);
        }
    }
}

// Takes x and y from the hero, or 0 without one, and replaces z, the direction along the level.
// Calls alternate between the two sides. With `_left` -20, `_right` 20 and a draw of 3 each time,
// one call gives z 23 and the next gives -23.
engine::Vec3 GamePlayManager::FindEnemySpawnPoint() {
    const float r = engine::Random::Global().Range(_randomSpawnOffset.x, _randomSpawnOffset.y);
    engine::Vec3 point(0);
    if (const PlayerControl* hero = _playerControl.Get()) {
        point = hero->transform().Position();
    }
    point.z = _spawnLeft ? _right + r : _left - r;
    _spawnLeft = !_spawnLeft;
    return point;
}

void GamePlayManager::GiveWeapon(EnemyControl& enemy) {
    const LevelDesignScript* design = _levelDesignScript.Get();
    CharacterControl* fighter = enemy._characterControl.Get();
    // What the hands hold, not what the template meant them to start with: a two-handed weapon, a
    // picked-up one or a lifted object all leave no hand free.
    if (design == nullptr || fighter == nullptr || design->_giveWeapons.empty() || fighter->HoldsAnything()) {
        return;
    }
    // Two draws decide: an entry is picked evenly, then its own percentage is tried. With two
    // entries of 50 percent each, either weapon is handed out a quarter of the time, and half the
    // enemies get none.
    engine::Random& random = engine::Random::Global();
    const game::GiveWeapon& entry = design->_giveWeapons[static_cast<size_t>(
        random.Range(0, static_cast<int>(design->_giveWeapons.size())))];
    // The draw runs from 0 to 99, so 0 percent never passes and 100 always does.
    if (random.Range(0, 100) < entry._percent) {
        fighter->_rightHandWeapon = entry._weapon;
        fighter->AlreadyHasWeapon();
    }
}

// Runs after the delay, so the power-up is checked as it stands now, not as it stood when the
// bosses came in. The camera goes to the boss either way; a track held back here is left to
// PowerUpEnded.
void GamePlayManager::BossMusic() {
    if (CamFollow* cam = _camFollow.Get()) {
        cam->BossEffect();
    }
    if (!HeroPoweredUp()) {
        if (GiveMeTheMusic* music = _giveMeTheMusic.Get()) {
            music->PlayMusic("Boss");
        }
    }
}

// Counts a death, then decides what the wave does next. Deaths before `_heroActivated` are ignored
// altogether. Later ones drop their oranges and move the progress even when the last wave is
// already cleared.
void GamePlayManager::EnemyDie(EnemyControl* enemy) {
    LevelDesignScript* design = _levelDesignScript.Get();
    if (enemy == nullptr || design == nullptr || !_heroActivated) {
        return;
    }
    DropEnemyOranges(*enemy);
    // The level's progress.
    _currentEnemieCount = std::max(_currentEnemieCount - 1, 0);
    _levelCompletePercent = level_rules::CompletePercent(_allEnemieCount, _currentEnemieCount);
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->ChangeLevelStatus(_levelCompletePercent);
    }
    // Out of the fight, with its shadow.
    Remove(_activeEnemies, enemy);
    SetShadowActive(*enemy, false);
    // A death reported after the last wave was cleared must not clear it again.
    if (_lastWaveCleared || _currentWaveInd >= static_cast<int>(design->_waves.size())) {
        return;
    }
    Wave& wave = design->_waves[static_cast<size_t>(_currentWaveInd)];
    if (Holds(wave._stillEnemies, enemy)) {
        Remove(wave._stillEnemies, enemy);
    }
    // The wave goes on while any of it is left: first its standing enemies, then those that walk in,
    // then, once nobody is fighting any more, its bosses.
    if (!wave._stillEnemies.empty()) {
        return;
    }
    // Each death while wave enemies are waiting asks SpawnEnemy for more, and the wave is not over
    // whatever number came in.
    if (!wave._waveEnemies.empty()) {
        _bossInTheScene = false;
        _spawnSameTime = false;
        _randomSpawnOffset = EnemySpawnOffset;
        SpawnEnemy(wave._waveEnemies);
        return;
    }
    // Bosses are listed as active too. Of three bosses let in together, the first two deaths stop
    // here and only the third clears the wave.
    if (!_activeEnemies.empty()) {
        return;
    }
    if (!wave._bossEnemies.empty()) {
        LetBossesIn(wave._bossEnemies);
        return;
    }
    ++_wavesCleared;
    // With three waves the last index is 2, and 2 + 1 reaches the size. The index is not raised in
    // this case, which is why `_lastWaveCleared` is needed to stop later deaths.
    if (_currentWaveInd + 1 >= static_cast<int>(design->_waves.size())) {
        LastWaveCleared();
        return;
    }
    NextWave(wave);
}

void GamePlayManager::DropEnemyOranges(const EnemyControl& enemy) {
    // One pickup of the pool per drop slot, while the pool lasts.
    const engine::Vec3 at = enemy.transform().Position();
    for (int units : enemy._orangeCounts) {
        if (_oranges.empty()) {
            break;
        }
        // The reference leaves the pool before it is checked, so one whose object is gone still
        // uses up this drop slot.
        Orange* orange = _oranges.front().Get();
        _oranges.erase(_oranges.begin());
        if (orange != nullptr) {
            orange->_orangeCount = units;
            orange->Spawn(at);
        }
    }
}

void GamePlayManager::LastWaveCleared() {
    _lastWaveCleared = true;
    // Set now, not in the delayed LevelCompLeted, so that during the delay PowerUpEnded already
    // leaves the music alone.
    _gameOver = true;
    if (CamFollow* cam = _camFollow.Get()) {
        cam->Reset();
    }
    if (CamSlowMotionDelay* slow = _camSlowMotionDelay.Get()) {
        slow->StartSlowMotionDelay(LevelEndSlowMotion);
    }
    CancelInvoke("LevelCompLeted");
    Invoke("LevelCompLeted", LevelCompletedDelay, [this] { LevelCompLeted(); });
}

void GamePlayManager::NextWave(const Wave& cleared) {
    // On to the next wave, with the go-right hint.
    _prewiusWaveEndPoint = cleared._endPoint;
    if (HandPointer* hand = _handPointer.Get()) {
        hand->ActivateHandPointer();
    }
    _checkPlayerInWave = true;
    // Raised before the offer is considered: both SetWave and the test below work with the index
    // of the coming wave.
    ++_currentWaveInd;
    // The offer between waves. The next wave waits until it is answered: its enemies would otherwise
    // stand in the frozen picture behind it, or come in the moment it closes.
    const RemoteConfig* remote = RemoteConfig::Instance();
    // The last condition skips only the offer after the first wave, on levels below
    // `levelShowInFirstWave`. Clearing wave 0 makes the index 1, which is below 2, so there is no
    // offer; clearing wave 1 makes it 2, and the offer may come.
    if (remote != nullptr && AdsManager::Instance() != nullptr && remote->endWavePopup == 1 &&
        _currentLevel >= remote->levelShowEndwave &&
        !(_currentLevel < remote->levelShowInFirstWave && _currentWaveInd < 2)) {
        _waveHeldForOffer = true;
        StartSequence(EndWaveOffer());
        return;
    }
    SetWave();
}

// The flag is lowered before SetWave, so closing the offer twice lets the wave in only once.
void GamePlayManager::LetHeldWaveIn() {
    if (_waveHeldForOffer) {
        _waveHeldForOffer = false;
        SetWave();
    }
}

engine::Sequence GamePlayManager::EndWaveOffer() {
    co_await engine::WaitForSeconds{OfferDelay};
    engine::GameObject* offer = endWaveSuggestion.Get();
    // Without a panel, or after the game has ended during the delay, no button could release the
    // held wave, so it is let in right here.
    if (offer == nullptr || _gameOver) {
        LetHeldWaveIn();
        co_return;
    }
    offer->SetActive(true);
    // Healing is offered only to a hurt hero, with what it would give back.
    const PlayerControl* hero = _playerControl.Get();
    const CharacterControl* fighter = hero != nullptr ? hero->_characterControl.Get() : nullptr;
    const float missing = fighter != nullptr ? fighter->_maximumHealth - fighter->_currentHealth : 0.0f;
    // Rounded to a whole number, with halves going to the even one in the default rounding mode:
    // 12.5 missing shows as 12. Less than half a point missing gives 0, which reads as full health
    // and hides the heal button.
    const long heal = std::lround(std::nearbyint(missing));
    if (engine::Text* text = healthCountTxt.Get()) {
        text->SetText(heal > 0 ? "Heal +" + std::to_string(heal) : std::string("Full health"));
    }
    const GamePlayMenu* menu = _gamePlayMenu.Get();
    if (menu != nullptr && !menu->_waveItemButtons.empty()) {
        if (engine::Button* healButton = menu->_waveItemButtons[0].Get()) {
            healButton->gameObject().SetActive(heal > 0);
        }
    }
    // Time stands still from here until CloseOffer sets the scale back to 1, so every way out of
    // the offer has to go through it.
    engine::Time::SetTimeScale(0);
}

bool GamePlayManager::OfferShown() const {
    const engine::GameObject* offer = endWaveSuggestion.Get();
    return offer != nullptr && offer->ActiveSelf();
}

// Item 0 heals and fills the power-up bar, item 1 only fills the bar, and other numbers are
// ignored. The reward and the closing both sit in the callback: until it runs, the offer stays up
// and time stays stopped.
void GamePlayManager::OnClickWaveItem(int item) {
    AdsManager* ads = AdsManager::Instance();
    if ((item != 0 && item != 1) || ads == nullptr) {
        return;
    }
    // The callback may run after the level is gone, so it holds a reference that it checks instead
    // of a bare `this`.
    engine::Ref<GamePlayManager> self(this);
    ads->ShowRewardVideo(
        [self, item] {
            GamePlayManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            if (PowerUpScript* bar = manager->_powerUpScript.Get()) {
                bar->SetPowerUpBarValue(1);
            }
            if (item == 0) {
                PlayerControl* hero = manager->_playerControl.Get();
                if (CharacterControl* fighter = hero != nullptr ? hero->_characterControl.Get() : nullptr) {
                    fighter->SetHealth(FullHeal);
                }
                manager->PlayEffectHealth();
            }
            manager->CloseOffer();
        },
        "hp_item");
}

void GamePlayManager::OnCloseSuggestionPopup() {
    AdsManager* ads = AdsManager::Instance();
    // Without ads there is no callback to wait for, so the offer is closed directly; otherwise the
    // game would stay frozen.
    if (ads == nullptr) {
        CloseOffer();
        return;
    }
    engine::Ref<GamePlayManager> self(this);
    ads->ShowInterstial(PositionAds::gameplay_end_wave, [self] {
        if (GamePlayManager* manager = self.Get()) {
            manager->CloseOffer();
        }
    });
}

void GamePlayManager::CloseOffer() {
    if (engine::GameObject* offer = endWaveSuggestion.Get()) {
        offer->SetActive(false);
    }
    engine::Time::SetTimeScale(1);
    LetHeldWaveIn();
}

} // namespace game
