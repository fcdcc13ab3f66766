#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/fighter/fight_stage.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class CamFollow;
class CharacterControl;
class CamShake;
class CamSlowMotionDelay;
class ColorEffectScript;
class EnemyControl;
class GameOverScript;
class GamePlayMenu;
class GiveMeTheMusic;
class HandPointer;
class HUDScript;
class LevelCompletedScript;
class LevelDesignScript;
class MakeNoise;
class Orange;
class PlayerControl;
class PowerUpScript;
class Weapons;
struct ListSkillState;
struct Wave;

// Runs one level of the fight: loads its design, activates the hero and the enemies with strengths
// for the difficulty and level, lets the waves in, keeps the play area's bounds and ends the level
// (game over, completion, revive). As the fight's stage it turns what the fighters report into
// camera effects, the heads-up display, sounds and the pickup pools.
class GamePlayManager : public FightStage {
    KA_COMPONENT(GamePlayManager)
public:
    enum class Outcome { None, GameOver, Completed };

    // Seconds from the hero's death to the game-over screen, and from the last enemy's death to the
    // reward screen.
    static constexpr float GameOverDelay = 2.5f;
    static constexpr float LevelCompletedDelay = 3.0f;
    static constexpr float BossMusicDelay = 1.5f;

    // Also refuses a store page that is not a well-formed https address.
    void Fields(engine::FieldVisitor& visitor) override;
    // Finds the collaborators and starts loading the level's design.
    void Awake() override;
    void Update() override;
    // Keeps the skill buttons on their places, which the player's touch layout moves as the screen's
    // safe area changes (a banner shown mid-fight).
    void LateUpdate() override;

    // The menu's level picker chose `level`: unless the fight has started or the scene brought its own
    // design, the design of that level replaces the one loaded (DesignLoaded is false until it is in).
    void LoadDesignFor(int level);
    // Sets the level up for `hero` (created at "PlayerSpawnPos" by the play action) and starts it.
    // Call once, after the design has loaded.
    void ActivePlayer(PlayerControl* hero);
    void StartGame();
    void PlayerDie() override;
    void GameOver();
    void LevelCompLeted();
    void RevivePlayer();
    // The revive's price in oranges: half of what the level holds, saved at once.
    void PayForRevive();
    void OnClickStar(bool accept);
    void CalculateLeftRightBounds();
    void UnlockLeftRightCalculate();
    // Skill bar: shows the buttons of the hero's saved loadout at their places (heroes 0, 1 and 4).
    void SetupSkill();
    // The hero's skill bar as a level start makes it: the default loadout saved for a hero without
    // one, then SetupSkill. Test arenas call it too.
    void ActivateSkills(const PlayerControl& hero);
    // The loadout written for hero `heroId` when none is saved.
    ListSkillState StartingLoadout(int heroId) const;
    void OnSetupSkill(int indexSkin, const std::vector<engine::Ref<engine::GameObject>>& listButtonSkillTemp);
    // What every skill button calls with its skill index.
    void PlayerSkill(int index);
    // A press of skill bar place `place` (0..3) from the keyboard, a controller or the hero bot: the
    // button shown there is pressed, unless its cooldown overlay covers it. False when nothing fired.
    bool PressSkillPlace(int place);
    int ReadySkillAt(int place) const override;

    // Waves.
    void SetWave();
    void EnemyDie(EnemyControl* enemy);
    void EnemyDefeated(EnemyDriver& enemy) override;
    void SpawnEnemy(std::vector<engine::Ref<EnemyControl>>& list);
    engine::Vec3 FindEnemySpawnPoint();
    void GiveWeapon(EnemyControl& enemy);
    void BossMusic();
    void OnClickWaveItem(int item);
    void OnCloseSuggestionPopup();

    // Pickups and supply crates.
    // The next orange of the pool, taken out of it; a fresh one when the pool ran dry (an object the
    // level did not count in), null only without an "Orange" template.
    Orange* TakeOrange() override;
    void PickOrange(Orange* orange) override;
    void PickBanana(float percent, engine::GameObject* banana) override;
    void EnemyPickedBanana(CharacterControl* eater, float percent, engine::GameObject* banana) override;
    void BananaSpawned(engine::GameObject* banana) override;
    void PlayEffectHealth();
    // Pays the collected oranges once more (the reward screen's offer); a second call does nothing.
    void DoubleOranges();
    // One tick of the supply-crate drop: may throw a crate down onto the play area.
    void DropCrate();

    // True once the level's design is in place (loaded or found in the scene).
    bool DesignLoaded() const { return _designLoaded; }
    // True when loading the design failed (a missing or broken level template).
    bool DesignFailed() const { return _designFailed; }
    bool HeroActivated() const { return _heroActivated; }
    Outcome GetOutcome() const { return _outcome; }
    int WavesCleared() const { return _wavesCleared; }
    // The end-of-wave offer is waiting for the player.
    bool OfferShown() const;
    // The rating request is waiting for an answer.
    bool RatingShown() const;
    // How the level stands, for whoever follows a run from outside (the run's report).
    struct LevelProgress {
        int level = 0;
        int wavesCleared = 0;
        // The design's waves (0 until the design is in).
        int waves = 0;
        int orangesCollected = 0;
        Outcome outcome = Outcome::None;
        // The reward screen's doubled reward was paid (by a video).
        bool rewardDoubled = false;
        // The level's screen has started what replaces the level: a scene load, or the wait for the
        // next level.
        bool leaving = false;
    };
    LevelProgress Progress() const;

    // What the fight asks of its stage.
    bool SpecialBossScene() const override;
    bool HeroPowerUpOn() const override;
    const engine::Transform* CollectingHero() const override;
    const std::vector<engine::Ref<EnemyControl>>& ActiveEnemies() const override { return _activeEnemies; }
    const std::vector<engine::Ref<engine::Image>>& SkillCooldowns(int group) const override;
    void PowerUpStarted() override;
    void PowerUpEnded() override;
    void PlaySFX(const std::string& name) override;
    void ShowHeroHealth(float maximum, float current) override;
    void ShowEnemyStatus(float maximum, float current, const std::string& name,
                         engine::GameObject* enemy) override;
    void ShowInfoText(const std::string& text, int direction) override;
    void ShowHitText(int direction) override;
    void AddPowerUp(float amount) override;
    void CameraEffect(float amount) override;
    void CameraShake(float scale) override;
    void SlowMotion(float seconds) override;
    void FrameCloser() override;
    void FramePowerUp() override;
    void FrameFight() override;

    int _currentLevel = 1;
    engine::Ref<PlayerControl> _playerControl;
    std::vector<engine::Ref<EnemyControl>> _activeEnemies;
    std::vector<engine::Ref<Orange>> _oranges;
    int _currentWaveInd = 0;
    bool _secondChanceUsed = false;
    bool _levelCompleted = false;
    float _levelCompletePercent = 0;
    int _allEnemieCount = 0;
    int _currentEnemieCount = 0;
    int _totalOranges = 0;
    int _levelOrangeCount = 0;
    int _collectedOranges = 0;
    engine::Ref<LevelDesignScript> _levelDesignScript;
    engine::Ref<GamePlayMenu> _gamePlayMenu;
    engine::Ref<HUDScript> _hUDScript;
    engine::Ref<PowerUpScript> _powerUpScript;
    engine::Ref<GameOverScript> _gameOverScript;
    engine::Ref<LevelCompletedScript> _levelCompletedScript;
    engine::Ref<HandPointer> _handPointer;
    engine::Ref<CamFollow> _camFollow;
    engine::Ref<CamShake> _camShake;
    engine::Ref<CamSlowMotionDelay> _camSlowMotionDelay;
    engine::Ref<ColorEffectScript> _colorEffectScript;
    engine::Ref<GiveMeTheMusic> _giveMeTheMusic;
    engine::Ref<MakeNoise> _makeNoise;
    bool _checkPlayerInWave = false;
    float _prewiusWaveEndPoint = 0;
    engine::Vec2 _randomSpawnOffset{2, 5};
    bool _spawnSameTime = false;
    bool _spawnLeft = false;
    // A scene's own starting loadout as its JSON text (the skill yard equips every skill); empty: each
    // hero's default.
    std::string _listSkillState;
    std::vector<engine::Ref<engine::GameObject>> _listButtonSkill1;
    std::vector<engine::Ref<engine::GameObject>> _listButtonSkill2;
    std::vector<engine::Ref<engine::GameObject>> _listButtonSkill3;
    std::vector<engine::Ref<engine::GameObject>> _listPositionSkill;
    std::vector<engine::Ref<engine::GameObject>> _initPosition;
    std::vector<engine::Ref<engine::Image>> buttonSkill1;
    std::vector<engine::Ref<engine::Image>> buttonSkill2;
    std::vector<engine::Ref<engine::Image>> buttonSkill3;
    engine::Ref<engine::GameObject> popupRate;
    engine::Ref<engine::GameObject> endWaveSuggestion;
    engine::Ref<engine::Text> healthCountTxt;
    engine::Ref<engine::GameObject> healthEffect;
    // The game's page in the app store, opened when the player accepts the rating request.
    std::string _storePageUrl;

private:
    // A skill hero's button or overlay list, where given, covers every one of the hero's skills.
    void RejectShortSkillLists(engine::FieldVisitor& visitor) const;
    engine::Sequence LoadLevel();
    engine::Sequence EndWaveOffer();
    void UseDesign(LevelDesignScript& design);
    // The steps of ActivePlayer.
    CharacterControl* ActivateHero(PlayerControl& hero);
    void FollowHero(PlayerControl& hero, const LevelDesignScript& design);
    void ShowHeroOnHud(PlayerControl& hero, const CharacterControl& heroFighter);
    void CreateWaveEnemies(LevelDesignScript& design);
    void PreparePortraits(const Wave& wave);
    void SetUpEnemies(CharacterControl& heroFighter, LevelDesignScript& design);
    void FillBreakables();
    // The steps of EnemyDie.
    void DropEnemyOranges(const EnemyControl& enemy);
    void LastWaveCleared();
    void NextWave(const Wave& cleared);
    void SetUpEnemy(EnemyControl& enemy, float multiplier);
    void CreateOranges(int slots);
    void StartCrateDrops();
    // What both the game-over and the reward screen leave behind of the fight: its effects, the
    // power-up bar, the fight music and the crate drop.
    void EndFightEffects();
    void LetBossesIn(std::vector<engine::Ref<EnemyControl>>& bosses);
    void CloseOffer();
    // Starts the wave the offer between waves held back, once.
    void LetHeldWaveIn();
    void LogLevelEvent(const std::string& name) const;
    bool HeroPoweredUp() const;

    bool _designLoaded = false;
    bool _designFailed = false;
    // The design made from a level template (none when the scene holds its own).
    engine::Ref<engine::GameObject> _createdDesign;
    bool _designFromScene = false;
    bool _heroActivated = false;
    bool _lastWaveCleared = false;
    Outcome _outcome = Outcome::None;
    int _wavesCleared = 0;
    bool _orangesDoubled = false;
    bool _waveHeldForOffer = false;
    // Skill bar: for each place, the button shown there and its slot (-1: none), from OnSetupSkill.
    struct SkillPlace {
        engine::Ref<engine::GameObject> button;
        int slot = -1;
    };
    std::vector<SkillPlace> _skillPlaces;
    int _skillGroup = -1; // 0, 1 or 2 for heroes 0, 1 and 4
};

// Registers the level components.
void RegisterLevelComponents();

} // namespace game
