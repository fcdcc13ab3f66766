/*
 * Carries one level from loading to its end. Awake finds the scene's collaborators and starts
 * LoadLevel, which takes the scene's own design or builds one from a template and hands it to
 * UseDesign. ActivePlayer then needs that design: it readies the hero first, creates and arms the
 * enemies, fills the orange pool and starts the first wave and the timers. While the fight runs,
 * Update refreshes the side bounds from the camera. PlayerDie, GameOver, LevelCompLeted and
 * RevivePlayer move the level between its outcomes, sharing the orange totals and the named
 * timers, which are cancelled before they are set again.
 */
#include "game/level/game_play_manager.h"

#include "game/level/game_over_script.h"

#include "engine/core/camera.h"
#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/graphics/figure.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/global_variables.h"
#include "game/data/skill_loadout.h"
#include "game/effects/music_player.h"
#include "game/effects/sound_player.h"
#include "game/fighter/banana.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fighter_variation.h"
#include "game/fighter/orange.h"
#include "game/fighter/player_skill_base.h"
#include "game/fighter/weapons.h"
#include "game/level/arena_driver.h"
#include "game/level/cam_follow.h"
#include "game/level/cam_shake.h"
#include "game/level/color_effect_script.h"
#include "game/level/controls_prompts.h"
#include "game/level/fighter_portraits.h"
#include "game/level/hand_pointer.h"
#include "game/level/hud_script.h"
#include "game/level/level_design_script.h"
#include "game/level/level_end_screens.h"
#include "game/level/level_rules.h"
#include "game/level/level_start_panel.h"
#include "game/level/power_up_script.h"
#include "game/level/skill_bar.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_events.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Seconds LoadLevel waits before it reads the chosen level, during which LoadDesignFor can still
// stop it and start it over.
constexpr float LevelLoadDelay = 0.1f;
// Fixed side bounds of a special boss scene, where CalculateLeftRightBounds returns early and
// leaves _left and _right as UseDesign set them.
constexpr float SpecialBossLeft = -4.5f;
constexpr float SpecialBossRight = 5.5f;
// Sight range SetUpEnemy gives an enemy; the boss of a special boss scene gets the shorter one
// below instead.
constexpr float EnemySeeDistance = 8;
constexpr float SpecialBossSeeDistance = 5;
constexpr float UnlockBoundsDelay = 0.5f;
// Together with the next constant this picks the levels that may ask for a rating: 20, 24, 28 and
// so on, but not 21 or 22.
constexpr int RatingFromLevel = 20;
constexpr int RatingEveryLevels = 4;

template <typename T> T* FindInScene(engine::World& world) {
    return world.FindObjectOfType<T>(true);
}

// The point of `plane` closest to `point`.
engine::Vec3 ClosestPoint(const engine::Plane& plane, const engine::Vec3& point) {
    // Steps back along the normal by the signed distance, which needs a normal of unit length. For
    // a plane at z = 10 with normal (0, 0, -1) and a point at z = 4, the distance is 6 and the
    // result lies at 4 + 6 = 10.
    return point - plane.normal * plane.SignedDistance(point);
}

} // namespace

// Each string is the key its field is stored under, so renaming one cuts the link to data already
// saved under the old key. The checks at the end run only when reading, after the fields they look
// at have been filled.
void GamePlayManager::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_currentLevel", _currentLevel);
    visitor.Field("_playerControl", _playerControl);
    visitor.Field("_activeEnemies", _activeEnemies);
    visitor.Field("_allWeapons", _allWeapons);
    visitor.Field("_availableWeapons", _availableWeapons);
    visitor.Field("_oranges", _oranges);
    visitor.Field("_currentWaveInd", _currentWaveInd);
    visitor.Field("_gameOver", _gameOver);
    visitor.Field("_secondChanceUsed", _secondChanceUsed);
    visitor.Field("_levelCompleted", _levelCompleted);
    visitor.Field("_levelCompletePercent", _levelCompletePercent);
    visitor.Field("_allEnemieCount", _allEnemieCount);
    visitor.Field("_currentEnemieCount", _currentEnemieCount);
    visitor.Field("_totalOranges", _totalOranges);
    visitor.Field("_levelOrangeCount", _levelOrangeCount);
    visitor.Field("_collectedOranges", _collectedOranges);
    visitor.Field("_levelDesignScript", _levelDesignScript);
    visitor.Field("_gamePlayMenu", _gamePlayMenu);
    visitor.Field("_hUDScript", _hUDScript);
    visitor.Field("_powerUpScript", _powerUpScript);
    visitor.Field("_gameOverScript", _gameOverScript);
    visitor.Field("_levelCompletedScript", _levelCompletedScript);
    visitor.Field("_handPointer", _handPointer);
    visitor.Field("_camFollow", _camFollow);
    visitor.Field("_camShake", _camShake);
    visitor.Field("_camSlowMotionDelay", _camSlowMotionDelay);
    visitor.Field("_colorEffectScript", _colorEffectScript);
    visitor.Field("_giveMeTheMusic", _giveMeTheMusic);
    visitor.Field("_makeNoise", _makeNoise);
    visitor.Field("_up", _up);
    visitor.Field("_down", _down);
    visitor.Field("_left", _left);
    visitor.Field("_right", _right);
    visitor.Field("_bossInTheScene", _bossInTheScene);
    visitor.Field("_checkPlayerInWave", _checkPlayerInWave);
    visitor.Field("_prewiusWaveEndPoint", _prewiusWaveEndPoint);
    visitor.Field("_randomSpawnOffset", _randomSpawnOffset);
    visitor.Field("_spawnSameTime", _spawnSameTime);
    visitor.Field("_spawnLeft", _spawnLeft);
    visitor.Field("_clampCharacterPositions", _clampCharacterPositions);
    visitor.Field("_bananaTransform", _bananaTransform);
    visitor.Field("_listSkillState", _listSkillState);
    visitor.Field("_listButtonSkill1", _listButtonSkill1);
    visitor.Field("_listButtonSkill2", _listButtonSkill2);
    visitor.Field("_listButtonSkill3", _listButtonSkill3);
    visitor.Field("_listPositionSkill", _listPositionSkill);
    visitor.Field("_initPosition", _initPosition);
    visitor.Field("buttonSkill1", buttonSkill1);
    visitor.Field("buttonSkill2", buttonSkill2);
    visitor.Field("buttonSkill3", buttonSkill3);
    visitor.Field("popupRate", popupRate);
    visitor.Field("endWaveSuggestion", endWaveSuggestion);
    visitor.Field("healthCountTxt", healthCountTxt);
    visitor.Field("healthEffect", healthEffect);
    visitor.Field("_storePageUrl", _storePageUrl);
    if (visitor.IsReading()) {
        RejectShortSkillLists(visitor);
    }
    // An empty address is accepted: OnClickStar then opens nothing.
    if (visitor.IsReading() && !_storePageUrl.empty() && !engine::UrlOpener::IsAllowed(_storePageUrl)) {
        visitor.Reject("_storePageUrl", "the store page must be an https:// address");
    }
}

// Resets the level's flags, links the manager with its collaborators and starts the load last, so
// that UseDesign finds them in place.
void GamePlayManager::Awake() {
    _gameOver = false;
    _levelCompleted = false;
    _bossInTheScene = false;
    _clampCharacterPositions = false;

    engine::World& world = GetWorld();
    _giveMeTheMusic = GetComponent<GiveMeTheMusic>();
    _makeNoise = GetComponent<MakeNoise>();
    _gamePlayMenu = FindInScene<GamePlayMenu>(world);
    _hUDScript = FindInScene<HUDScript>(world);
    _powerUpScript = FindInScene<PowerUpScript>(world);
    _gameOverScript = FindInScene<GameOverScript>(world);
    _levelCompletedScript = FindInScene<LevelCompletedScript>(world);
    // A hand pointer or follow camera already assigned through the fields is kept; the scene is
    // searched only when the reference is empty. The references above are looked up afresh each
    // time.
    if (!_handPointer) {
        _handPointer = FindInScene<HandPointer>(world);
    }
    if (!_camFollow) {
        _camFollow = FindInScene<CamFollow>(world);
    }
    // The menu, the power-up bar and the hand pointer each get a link back to this manager, so
    // that they can call it.
    if (GamePlayMenu* menu = _gamePlayMenu.Get()) {
        menu->_gamePlayManager = this;
    }
    if (PowerUpScript* bar = _powerUpScript.Get()) {
        bar->_gamePlayManager = this;
    }
    if (HandPointer* hand = _handPointer.Get()) {
        hand->_gamePlayManager = this;
    }
    _colorEffectScript = FindInScene<ColorEffectScript>(world);
    if (ColorEffectScript* effect = _colorEffectScript.Get()) {
        // Must come before LoadLevel starts, because UseDesign may call SpecialBossEffect on this
        // same object.
        effect->AwakeProc();
    }
    StartSequence(LoadLevel());
}

// Runs as a sequence: after the delay it either adopts a design found in the world or instantiates
// the template for the level. Success ends in UseDesign; failure sets _designFailed and leaves
// _levelDesignScript empty, so ActivePlayer returns without doing anything.
engine::Sequence GamePlayManager::LoadLevel() {
    co_await engine::WaitForSeconds{LevelLoadDelay};
    _currentLevel = level_rules::LevelFromRun(GlobalVariables::_level);
    LevelDesignScript* design = GetWorld().FindObjectOfType<LevelDesignScript>(true);
    if (design != nullptr) {
        // A design already in the world decides the level number, overriding the one from the run.
        _currentLevel = design->_level;
        // A design found while _createdDesign is empty counts as the scene's own, and
        // LoadDesignFor will then no longer replace it.
        _designFromScene = _createdDesign.Get() == nullptr;
    } else {
        // TemplateNumber affects only which template is loaded. _currentLevel keeps the level
        // itself, which strengths, orange counts and the level name are worked out from.
        const std::string path = "Levels/Level" + std::to_string(level_rules::TemplateNumber(_currentLevel));
        const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
        engine::GameObject* created = source != nullptr ? engine::Instantiate(*source) : nullptr;
        _createdDesign = created;
        design = created != nullptr ? created->GetComponentInChildren<LevelDesignScript>(true) : nullptr;
        // Reached in three cases: the template did not load, it could not be instantiated, or it
        // holds no LevelDesignScript. The message below covers the cases where the template itself
        // was there.
        if (design == nullptr) {
            // The load already logged the content error; the level stays idle rather than half-built.
            if (source != nullptr) {
                engine::Log::Error("content error: " + path +
                                   ": the level template has no LevelDesignScript");
            }
            _designFailed = true;
            co_return;
        }
        // Logged only for a design made from a template, and again each time LoadDesignFor leads
        // to another successful load.
        LogLevelEvent("Start_Level");
    }
    UseDesign(*design);
}

// Swaps the loaded design for another level's before the fight starts. The choice is written to
// GlobalVariables::_level even when the method then returns early, and LoadLevel reads it from
// there after its delay.
void GamePlayManager::LoadDesignFor(int level) {
    GlobalVariables::_level = level;
    const int wanted = level_rules::LevelFromRun(level);
    // Nothing is reloaded once the hero is active, when the scene brought its own design, or when
    // the wanted level is already in. A load still under way does not count as in, so asking again
    // restarts it.
    if (_heroActivated || _designFromScene || (_designLoaded && _currentLevel == wanted)) {
        return;
    }
    if (engine::GameObject* old = _createdDesign.Get()) {
        GetWorld().Destroy(old);
    }
    // Cleared before the new load: a stale _createdDesign would make LoadLevel misjudge where a
    // design came from, and a stale _designLoaded would announce a level that is not ready.
    _createdDesign = nullptr;
    _levelDesignScript = nullptr;
    _designLoaded = false;
    _designFailed = false;
    // Stops a LoadLevel still in its delay; otherwise two loads would run side by side.
    StopAllSequences();
    StartSequence(LoadLevel());
}

// Takes the design's depth limits and, for a special boss scene, the fixed side bounds.
// _designLoaded is set last, so whoever waits for it finds the bounds already filled in.
void GamePlayManager::UseDesign(LevelDesignScript& design) {
    _levelDesignScript = &design;
    _down = design._down;
    _up = design._up;
    if (design._specialBossScene) {
        _left = SpecialBossLeft;
        _right = SpecialBossRight;
        if (ColorEffectScript* effect = _colorEffectScript.Get()) {
            effect->SpecialBossEffect();
        }
    }
    _designLoaded = true;
}

void GamePlayManager::ActivePlayer(PlayerControl* hero) {
    LevelDesignScript* design = _levelDesignScript.Get();
    // Without a hero or a design the call does nothing and may be repeated later; after a
    // successful activation further calls are ignored.
    if (hero == nullptr || design == nullptr || _heroActivated) {
        return;
    }
    CharacterControl* heroFighter = ActivateHero(*hero);
    if (heroFighter == nullptr) {
        return;
    }
    FollowHero(*hero, *design);
    ShowHeroOnHud(*hero, *heroFighter);
    _collectedOranges = 0;
    // Has to precede SetUpEnemies, which finds the enemies by searching the world and would miss
    // any created afterwards.
    CreateWaveEnemies(*design);
    SetUpEnemies(*heroFighter, *design);
    FillBreakables();
    // The saved balance becomes the running total; GameOver, LevelCompLeted and PayForRevive write
    // it back under the same key.
    _totalOranges = DataFunctions::GetIntData(Config::PP_Orange_Count);
    if (HUDScript* hud = _hUDScript.Get()) {
        hud->ChangeCollectedOrangeText(_totalOranges);
    }
    heroFighter->LetRun();
    ActivateSkills(*hero);
    StartGame();
}

CharacterControl* GamePlayManager::ActivateHero(PlayerControl& hero) {
    // Difficulty and level never change the hero's own statistics.
    _playerControl = &hero;
    // Runs before _characterControl is read on the next line.
    hero.AwakeProc();
    CharacterControl* heroFighter = hero._characterControl.Get();
    KA_FAIL_NULL_V_MSG(heroFighter, nullptr,
                       "the hero '" + hero.gameObject().Path() +
                           "' has no CharacterControl: the level stays idle");
    // Set only once the fighter is known to exist, so a hero without one leaves the level open to
    // another ActivePlayer call or a change of design.
    _heroActivated = true;
    heroFighter->EnterStage(this, true);
    if (auto* skill = hero.gameObject().GetComponentInChildren<PlayerSkillBase>()) {
        skill->GetDataForSkill(*this);
    }
    return heroFighter;
}

void GamePlayManager::FollowHero(PlayerControl& hero, const LevelDesignScript& design) {
    if (CamFollow* cam = _camFollow.Get()) {
        // The camera is placed at the design's start point before it is told to follow the hero.
        cam->StartLevelAt(design._startPoint);
        cam->Follow(hero.gameObject());
    }
    _camShake = FindInScene<CamShake>(GetWorld());
    _camSlowMotionDelay = FindInScene<CamSlowMotionDelay>(GetWorld());
}

void GamePlayManager::ShowHeroOnHud(PlayerControl& hero, const CharacterControl& heroFighter) {
    HUDScript* hud = _hUDScript.Get();
    if (hud == nullptr) {
        return;
    }
    // The picture drawn from the hero's own model; the record's sprite names the placeholder.
    const std::string picture = FighterPortraits::Prepare(GetWorld(), hero.gameObject());
    // The hero's sprite is passed on only when no picture could be prepared; otherwise the image
    // argument is null and the picture's name goes to ChangePlayerPortrait below.
    if (picture.empty()) {
        hud->ChangePlayerNamePortrait(hero._name, hero._portrait);
    } else {
        hud->ChangePlayerNamePortrait(hero._name, static_cast<engine::Image*>(nullptr));
    }
    hud->ChangePlayerPortrait(picture, hero.gameObject().GetComponentInChildren<engine::FigureLook>(true));
    hud->ChangePlayerHealth(heroFighter._maximumHealth, heroFighter._currentHealth);
    hud->ChangeLevelName(_currentLevel);
    hud->ChangeLevelStatus(0);
}

// Turns the templates of each wave into live enemies. In a Wave the lists with a leading
// underscore hold the created enemies, while stillEnemies, waweEnemies and bossEnemies hold what
// they are made from.
void GamePlayManager::CreateWaveEnemies(LevelDesignScript& design) {
    // Every enemy of every wave is created now and kept out of play until its wave lets it in.
    auto create = [](const engine::ObjectTemplate* source, const engine::Vec3& position) -> EnemyControl* {
        // An empty template slot is skipped, as is a template whose object has no EnemyControl, so
        // the live lists can be shorter than the design's.
        if (source == nullptr) {
            return nullptr;
        }
        engine::GameObject* object = engine::Instantiate(*source, position, engine::QuatIdentity);
        return object != nullptr ? object->GetComponent<EnemyControl>() : nullptr;
    };
    for (size_t waveIndex = 0; waveIndex < design._waves.size(); ++waveIndex) {
        Wave& wave = design._waves[waveIndex];
        // Emptied first, so that the live lists hold just the enemies created in this call.
        wave._stillEnemies.clear();
        wave._waveEnemies.clear();
        wave._bossEnemies.clear();
        // Ordinary enemies each wear a variation of their kind, bosses their own look.
        int place = 0;
        // The place number rises only for enemies that receive a variation and starts at 0 in each
        // wave. Two still enemies followed by three wave enemies get places 0, 1 and then 2, 3, 4,
        // so the order of the loops below decides who wears what.
        auto vary = [&](EnemyControl* enemy) {
            if (enemy != nullptr && !enemy->_boss) {
                const VariationChoice chosen =
                    FighterVariation::Choose(_currentLevel, static_cast<int>(waveIndex), place++);
                FighterVariation::Apply(enemy->gameObject(), chosen);
            }
            return enemy;
        };
        for (const StillEnemy& still : wave.stillEnemies) {
            if (EnemyControl* enemy = vary(create(still._enemy, still._position))) {
                wave._stillEnemies.emplace_back(enemy);
            }
        }
        for (const engine::ObjectTemplate* source : wave.waweEnemies) {
            // Wave and boss entries carry no position of their own, unlike still enemies, so they
            // are created at the origin.
            if (EnemyControl* enemy = vary(create(source, engine::Vec3(0)))) {
                wave._waveEnemies.emplace_back(enemy);
            }
        }
        for (const engine::ObjectTemplate* source : wave.bossEnemies) {
            if (EnemyControl* enemy = create(source, engine::Vec3(0))) {
                wave._bossEnemies.emplace_back(enemy);
            }
        }
        // Comes after the variations have been applied, so that the portraits show the enemies as
        // they will look in the fight.
        PreparePortraits(wave);
    }
}

void GamePlayManager::PreparePortraits(const Wave& wave) {
    // Each enemy's portrait is drawn now, at load, not when he is first hit; those of a kind and
    // variation share one.
    for (const auto* list : {&wave._stillEnemies, &wave._waveEnemies, &wave._bossEnemies}) {
        for (const engine::Ref<EnemyControl>& enemy : *list) {
            if (enemy) {
                FighterPortraits::Prepare(GetWorld(), enemy->gameObject());
            }
        }
    }
}

// Counts the enemies, shares out the oranges and gives each enemy its strength and name. The
// shares must be handed out before SetUpEnemy runs, because it turns an enemy's share into drop
// slots.
void GamePlayManager::SetUpEnemies(CharacterControl& heroFighter, LevelDesignScript& design) {
    _currentWaveInd = 0;
    // Searches the whole world, so an enemy that the scene or the design holds outside the wave
    // lists is also counted, armed and given oranges.
    const std::vector<EnemyControl*> enemies = GetWorld().FindObjectsOfType<EnemyControl>(true);
    _allEnemieCount = _currentEnemieCount = static_cast<int>(enemies.size());
    // The level's orange budget, in units, shared out among the enemies.
    const float m = Config::DiffucultyMultiplayers[static_cast<size_t>(DataFunctions::SavedDifficulty())];
    _levelOrangeCount = level_rules::LevelOrangeCount(m, _currentLevel);
    // Shares and enemies are matched by index, so ShareOranges has to return at least one entry
    // for each enemy, including those whose share is zero.
    const std::vector<int> shares = level_rules::ShareOranges(_levelOrangeCount, _allEnemieCount);
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->_orangeCount = shares[i];
    }
    // Strengths for the difficulty and the level.
    for (EnemyControl* enemy : enemies) {
        enemy->_playerCharacterControl = &heroFighter;
        SetUpEnemy(*enemy, m);
        // The set-up drew a name at random (the draw stays, so a seed plays as before); the
        // variation's name replaces it.
        const auto* variation = enemy->GetComponent<FighterVariation>();
        const CharacterControl* fighter = enemy->_characterControl.Get();
        if (variation != nullptr && fighter != nullptr) {
            enemy->SetDisplayName(variation->Name(fighter->_cinsiyet == cinsiyet::Female));
        }
    }
    // Crate damage scales with the same difficulty multiplier and level as the enemies.
    design._dropCreateDamage = level_rules::CrateDamage(m, _currentLevel);
}

void GamePlayManager::FillBreakables() {
    // Breakable objects carry a few oranges each.
    for (BreakableObj* breakable : GetWorld().FindObjectsOfType<BreakableObj>(true)) {
        // A count of zero is possible: that object then carries nothing and adds nothing to the
        // pool.
        const int count = engine::Random::Global().Range(0, Config::MaximumSpawnOrangeCount);
        breakable->_orangeCount = count;
        // Adds one pooled orange for each one the object carries.
        CreateOranges(count);
    }
}

// Prepares one enemy for the fight and leaves its object inactive. Strength depends on two
// questions, whether it is a boss and whether the scene is a special boss scene;
// _levelDesignScript must be set, as it is read without a check.
void GamePlayManager::SetUpEnemy(EnemyControl& enemy, float m) {
    LevelDesignScript& design = *_levelDesignScript;
    const int level = _currentLevel;
    // Called while the object is still active, and before _characterControl is read.
    enemy.AwakeProc();
    CharacterControl* fighter = enemy._characterControl.Get();
    if (fighter != nullptr) {
        fighter->_gamePlayManager = this;
        if (engine::GameObject* shadow = fighter->_ShadowTransform.Get()) {
            shadow->SetActive(false);
        }
    }
    enemy.gameObject().SetActive(false);
    enemy._seeDistance = EnemySeeDistance;

    float health = 0, power = 0, technique = 0;
    if (!enemy._boss) {
        // For ordinary enemies a special boss scene changes health alone, through a different
        // table and a last argument of 12 instead of 1. Power and technique below are the same in
        // either kind of scene.
        health = design._specialBossScene
                     ? level_rules::Strength(Config::ArcadeLevelFixedEnemyHealth, m, level, 12)
                     : level_rules::Strength(Config::EnemyHealth, m, level, 1);
        power = level_rules::Strength(Config::EnemyPower, m, level, 1);
        technique = level_rules::Strength(Config::EnemyWeaponTeqnique, m, level, 1);
    } else if (!design._specialBossScene) {
        health = level_rules::Strength(Config::BossHealth, m, level, 1);
        power = level_rules::Strength(Config::BossPower, m, level, 1);
        technique = level_rules::Strength(Config::BossWeaponTeqnique, m, level, 1);
    } else {
        health = level_rules::Strength(Config::SPBossHealth, m, level, 4);
        power = level_rules::Strength(Config::SPBossPower, m, level, 4);
        technique = level_rules::Strength(Config::SPBossWeaponTeqnique, m, level, 4);
        // The special boss replaces the default sight range set above, may pick up bananas, and
        // has its fighter marked to stay in the stage.
        enemy._seeDistance = SpecialBossSeeDistance;
        enemy._canPickBanana = true;
        if (fighter != nullptr) {
            fighter->_stayInStage = true;
        }
    }
    enemy.SetStrength(health, power, technique);

    // The enemy's share is split into drop slots, and the pool grows by one orange object per slot
    // rather than by the share itself.
    enemy._orangeCounts = level_rules::DropSlots(enemy._orangeCount);
    CreateOranges(static_cast<int>(enemy._orangeCounts.size()));
}

// Adds inactive oranges to the shared pool that enemies and breakable objects both draw on.
// Repeated calls extend the pool and do not replace it.
void GamePlayManager::CreateOranges(int slots) {
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>("Orange");
    KA_FAIL_NULL_MSG(source, "the level needs the \"Orange\" template");
    for (int i = 0; i < slots; ++i) {
        engine::GameObject* object = engine::Instantiate(*source);
        // An instance without an Orange component is left out of the pool, so fewer than the
        // requested number may be added.
        if (Orange* orange = object != nullptr ? object->GetComponent<Orange>() : nullptr) {
            orange->_gamePlayManager = this;
            object->SetActive(false);
            _oranges.emplace_back(orange);
        }
    }
}

// Lets the first wave in and starts the timers. Cancelling by name before each Invoke keeps one
// pending call even if the game is started twice.
void GamePlayManager::StartGame() {
    SetWave();
    StartCrateDrops();
    CancelInvoke("UnlockLeftRightCalculate");
    Invoke("UnlockLeftRightCalculate", UnlockBoundsDelay, [this] { UnlockLeftRightCalculate(); });
}

void GamePlayManager::StartCrateDrops() {
    const LevelDesignScript* design = _levelDesignScript.Get();
    // A drop chance of zero or less means no timer at all.
    if (design == nullptr || design->_dropPercent <= 0) {
        return;
    }
    CancelInvoke("DropCrate");
    // The same value serves as first delay and as interval, so a setting of 10 ticks at 10, 20 and
    // 30 seconds. EndFightEffects cancels the timer and RevivePlayer starts it afresh with a full
    // first delay.
    InvokeRepeating("DropCrate", design->_dropCratefreqSecond, design->_dropCratefreqSecond,
                    [this] { DropCrate(); });
}

// Until this fires, half a second after StartGame, _clampCharacterPositions keeps the false that
// Awake gave it.
void GamePlayManager::UnlockLeftRightCalculate() {
    _clampCharacterPositions = true;
}

void GamePlayManager::Update() {
    CalculateLeftRightBounds();
    PlayerControl* hero = _playerControl.Get();
    // Hides the hand once the hero is less than 2 units short of the previous wave's end, or past
    // it. With the end at z = 30, a hero at 28 still sees it and one at 28.5 does not. Clearing
    // the flag makes this happen once for each time it is set.
    if (_checkPlayerInWave && hero != nullptr && _prewiusWaveEndPoint - hero->transform().Position().z < 2) {
        _checkPlayerInWave = false;
        if (HandPointer* hand = _handPointer.Get()) {
            hand->DeActivateHandPointer();
        }
    }
}

// Recomputed every frame, because the visible stretch moves with the camera. The play area runs
// along z, so only that coordinate of the edge points is used.
void GamePlayManager::CalculateLeftRightBounds() {
    const LevelDesignScript* design = _levelDesignScript.Get();
    PlayerControl* hero = _playerControl.Get();
    const CharacterControl* fighter = hero != nullptr ? hero->_characterControl.Get() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    // A special boss scene keeps its fixed bounds, and before the hero is active there is no
    // position to measure from. In each of these cases the last values stay.
    if (design == nullptr || design->_specialBossScene || !_heroActivated || fighter == nullptr ||
        camera == nullptr) {
        return;
    }
    const engine::FrustumPlanes planes = camera->CalculateFrustumPlanes();
    const engine::Vec3 at = hero->transform().Position();
    // The two side planes are measured at the hero's position and moved inwards by his wall
    // distance. Edges at z = 2 and z = 14 with a distance of 0.5 give bounds of 2.5 and 13.5.
    _left = ClosestPoint(planes[0], at).z + fighter->_wallCheckDist;
    _right = ClosestPoint(planes[1], at).z - fighter->_wallCheckDist;
}

void GamePlayManager::PlayerDie() {
    // Set at once, while the screen, the saving and the outcome wait for GameOver after the delay.
    _gameOver = true;
    if (CamFollow* cam = _camFollow.Get()) {
        cam->Reset();
    }
    // A second report of the death restarts the wait instead of bringing the screen up twice.
    CancelInvoke("GameOver");
    Invoke("GameOver", GameOverDelay, [this] { GameOver(); });
    LogLevelEvent("Die_Level");
}

// Shared by defeat and victory, so the "GameOver" track plays after a completed level too.
void GamePlayManager::EndFightEffects() {
    if (ColorEffectScript* effect = _colorEffectScript.Get()) {
        effect->DisableEffect();
    }
    if (PowerUpScript* bar = _powerUpScript.Get()) {
        bar->ResetUI();
    }
    if (GiveMeTheMusic* music = _giveMeTheMusic.Get()) {
        music->PlayMusic("GameOver");
    }
    CancelInvoke("DropCrate");
}

void GamePlayManager::GameOver() {
    // Oranges gathered before a defeat are kept: the running total is saved here just as on
    // completion.
    DataFunctions::SaveData(Config::PP_Orange_Count, _totalOranges);
    if (GameOverScript* screen = _gameOverScript.Get()) {
        screen->FillValues(0, _collectedOranges, 0, false, 0);
    }
    if (GamePlayMenu* menu = _gamePlayMenu.Get()) {
        menu->GameOverMenu();
    }
    EndFightEffects();
    _outcome = Outcome::GameOver;
    engine::Log::Line("level " + std::to_string(_currentLevel) + " game over after " +
                      std::to_string(_wavesCleared) + " waves, " + std::to_string(_collectedOranges) +
                      " oranges collected");
}

// Saves the total, may raise the rating request, shows the reward screen and records the win. The
// outcome is set near the end, after the screens have been filled.
void GamePlayManager::LevelCompLeted() {
    DataFunctions::SaveData(Config::PP_Orange_Count, _totalOranges);
    // Asks only while the player has not accepted before, and only at the levels the two rating
    // constants allow: at 24 the remainder by 4 is 0, at 25 it is 1.
    if (DataFunctions::GetIntData(Config::PP_AppReviewed) == 0 && _currentLevel >= RatingFromLevel &&
        _currentLevel % RatingEveryLevels == 0) {
        if (engine::GameObject* popup = popupRate.Get()) {
            popup->SetActive(true);
        }
    }
    _levelCompleted = true;
    if (LevelCompletedScript* screen = _levelCompletedScript.Get()) {
        screen->CheckNextLevelExists(_currentLevel);
        screen->FillValues(_collectedOranges, 0, _totalOranges);
    }
    if (GamePlayMenu* menu = _gamePlayMenu.Get()) {
        menu->LevelCompletedMenu();
    }
    EndFightEffects();
    LogLevelEvent("Win_Level");
    _outcome = Outcome::Completed;
    engine::Log::Line("level " + std::to_string(_currentLevel) + " completed, " +
                      std::to_string(_collectedOranges) + " oranges collected");
}

// Takes back what GameOver left behind: the flag and outcome are cleared, the hero is reset, the
// fight display returns and the crate timer restarts. The price is not charged here but in
// PayForRevive.
void GamePlayManager::RevivePlayer() {
    _gameOver = false;
    _secondChanceUsed = true;
    _outcome = Outcome::None;
    if (PlayerControl* hero = _playerControl.Get()) {
        hero->Reset();
    }
    if (GamePlayMenu* menu = _gamePlayMenu.Get()) {
        menu->HUDMenu();
    }
    StartCrateDrops();
    const LevelDesignScript* design = _levelDesignScript.Get();
    GiveMeTheMusic* music = _giveMeTheMusic.Get();
    CamFollow* cam = _camFollow.Get();
    // The special boss scene is tested first, so its music wins even when _bossInTheScene is set,
    // and the camera is left alone. The other two cases restore both the camera and the music.
    if (design != nullptr && design->_specialBossScene) {
        if (music != nullptr) {
            music->PlayMusic("SPBoss");
        }
    } else if (_bossInTheScene) {
        if (cam != nullptr) {
            cam->BossEffect();
        }
        if (music != nullptr) {
            music->PlayMusic("Boss");
        }
    } else {
        if (cam != nullptr) {
            cam->Reset();
        }
        if (music != nullptr) {
            music->PlayMusic("Game");
        }
    }
    LogLevelEvent("Revival_Level");
}

// Gathers a snapshot from the manager, the design and the menu. Without a design the wave count is
// 0, and without a menu the two flags keep their default of false.
GamePlayManager::LevelProgress GamePlayManager::Progress() const {
    LevelProgress progress;
    progress.level = _currentLevel;
    progress.wavesCleared = _wavesCleared;
    const LevelDesignScript* design = _levelDesignScript.Get();
    progress.waves = design != nullptr ? static_cast<int>(design->_waves.size()) : 0;
    progress.orangesCollected = _collectedOranges;
    progress.outcome = _outcome;
    if (const GamePlayMenu* menu = _gamePlayMenu.Get()) {
        progress.rewardDoubled = menu->Doubled();
        progress.leaving = menu->Loading() || menu->NextLevelPending();
    }
    return progress;
}

void GamePlayManager::PayForRevive() {
    // Integer division rounds the half down and the balance stops at zero. A level holding 75
    // oranges costs 37, so a total of 50 drops to 13 and a total of 20 to 0.
    _totalOranges = std::max(0, _totalOranges - _levelOrangeCount / 2);
    DataFunctions::SaveData(Config::PP_Orange_Count, _totalOranges);
}

bool GamePlayManager::RatingShown() const {
    const engine::GameObject* popup = popupRate.Get();
    // Tests the whole hierarchy, so a popup under an inactive parent does not count as shown.
    return popup != nullptr && popup->ActiveInHierarchy();
}

void GamePlayManager::OnClickStar(bool accept) {
    if (engine::GameObject* popup = popupRate.Get()) {
        popup->SetActive(false);
    }
    // Declining saves nothing, so the request can return at the next level that qualifies.
    if (!accept) {
        return;
    }
    DataFunctions::SaveData(Config::PP_AppReviewed, 1);
    if (!_storePageUrl.empty()) {
        engine::UrlOpener::Current().Open(_storePageUrl);
    }
}

void GamePlayManager::LogLevelEvent(const std::string& name) const {
    // Events go through the ads manager when one exists and straight to analytics otherwise, with
    // the same name and level.
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->LogEventParameter(name, "Level", _currentLevel);
    } else {
        AnalyticsEvents::LogEvent(name, "Level", _currentLevel);
    }
}

bool GamePlayManager::HeroPoweredUp() const {
    const PlayerControl* hero = _playerControl.Get();
    const CharacterControl* fighter = hero != nullptr ? hero->_characterControl.Get() : nullptr;
    // A speed multiplier of exactly 1 means no power-up; without a hero or fighter the answer is
    // false.
    return fighter != nullptr && fighter->_powerUpSpeedMultiplyer != 1;
}

// Registers the level's component types in one call; the skill bar's types have their own
// function, called at the end.
void RegisterLevelComponents() {
    engine::ComponentRegistry::RegisterComponent<ControlsPrompts>();
    engine::ComponentRegistry::RegisterComponent<GamePlayManager>();
    engine::ComponentRegistry::RegisterComponent<CamShake>();
    engine::ComponentRegistry::RegisterComponent<CamSlowMotionDelay>();
    engine::ComponentRegistry::RegisterComponent<CamFollow>();
    engine::ComponentRegistry::RegisterComponent<ColorEffectScript>();
    engine::ComponentRegistry::RegisterComponent<HUDScript>();
    engine::ComponentRegistry::RegisterComponent<LevelDesignScript>();
    engine::ComponentRegistry::RegisterComponent<PowerUpScript>();
    engine::ComponentRegistry::RegisterComponent<HandPointer>();
    engine::ComponentRegistry::RegisterComponent<GamePlayMenu>();
    engine::ComponentRegistry::RegisterComponent<GameOverScript>();
    engine::ComponentRegistry::RegisterComponent<LevelCompletedScript>();
    engine::ComponentRegistry::RegisterComponent<Orange>();
    engine::ComponentRegistry::RegisterComponent<Banana>();
    engine::ComponentRegistry::RegisterComponent<LevelStartPanel>();
    engine::ComponentRegistry::RegisterComponent<ArenaDriver>();
    RegisterSkillBarComponents();
}

} // namespace game
