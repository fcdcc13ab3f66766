#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class ObjectTemplate;
class Text;
} // namespace engine

namespace game {

class CamFollow;
class GamePlayManager;
class MakeNoise;
class PlayerControl;
class UIFader;
class DailyRewardControl;
class SuperBonusControl;
class SkillPanel;
class TutorialController;
class WeaponPanel;

// One upgrade row of the menu: the stat's value, the price of one step, a bar and its button.
class UpgradeUI : public engine::Behaviour {
    KA_COMPONENT(UpgradeUI)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    engine::Ref<engine::Text> Value;
    engine::Ref<engine::Text> Price;
    engine::Ref<engine::Image> Bar;
    engine::Ref<engine::GameObject> Btn;
};

// The main menu, the first screen of the fight scene: the hero line-up with unlocking and upgrades,
// the difficulty and level choice, the orange balance with its free coins, credits, the shop panels
// and Play, which turns the screen into the fight without loading a scene.
class MenuManager : public engine::Behaviour {
    KA_COMPONENT(MenuManager)
public:
    // The highest level the picker offers; a saved opened level beyond it reads as this.
    static constexpr int LastLevel = 999;
    // The balance never leaves 0..MaximumOranges, whatever the store says.
    static constexpr int MaximumOranges = 999'999'999;
    static constexpr int FreeCoinsAmount = 750;
    static constexpr float FreeCoinsDelay = 1.5f;
    static constexpr float OrangeCountSeconds = 1.0f;
    static constexpr int SkillTutorialOranges = 200;

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // --- The hero side.
    void SelectChar(int i);
    void UnlockCharacter();
    void VideoUnlockCharacter();
    void UpgradeHealth();
    void UpgradeWeaponTecnique();
    void UpgradePunchPower();
    void UpgradeKickPower();
    void UpgradeAll();
    void ChangeCharacter();
    void FillUpgradeUI();
    void ActiveDeactiveUpgradeButtons(bool AcDe);
    void CheckUpgradeCounts();
    // False when the balance no longer covers `price` (a second tap that arrived before the first
    // was paid) or the stat has every step there is.
    bool UpgradePlayer(const std::string& key, int value, int price);
    void CheckSkillActive();

    // --- Difficulty, levels and the balance.
    void ChangeDifficulty(int i);
    void SelectLevel(int i);
    void SetLevelInfoForDiffuculty();
    void ChangeLevel();
    void SetLevelButtons();
    // The balance changes by `count` and is saved at once; the shown balance counts to it over `seconds`.
    void SetOrangeCount(int count, float seconds = OrangeCountSeconds);
    void UpdateOrangeCountText();
    bool NotEnoughOranges(int price);
    void OpenPopupFreeCoin();
    void WatchVideoFreeCoin();
    void PlayEffectCoins();
    void OneCoinEffect(int i);
    void OpenCloseCreditMenu();
    void PrivacyURL();

    // --- Panels and Play.
    void OpenCloseUpgradePanel(engine::GameObject* nextObject);
    void OpenCloseWeaponPanel(engine::GameObject* nextObject);
    void OpenCloseSkillPanel(engine::GameObject* nextObject);
    void PlayGame();
    void loadLevel();

    // Straight into the fight at `level` with the hero of id `heroId`, as a tap on Play would after
    // choosing them (the command line's way in), without showing the menu; false once a fight is on
    // its way. Asked before the line-up stands, it plays as soon as it does.
    bool PlayLevel(int level, int heroId);
    // The hero line-up exists (it is built a moment after the menu starts).
    bool HeroesReady() const { return !_chs.empty(); }
    bool Playing() const { return _playing; }
    // The shown hero counts as unlocked.
    bool ShownHeroUnlocked() const;
    PlayerControl* Hero(int index) const;
    int HeroCount() const { return static_cast<int>(_chs.size()); }
    // The price of one step of each stat of the shown hero, in the order health, weapon technique,
    // punch, kick, and the saved key of each.
    std::vector<std::pair<std::string, int>> UpgradeOffers() const;
    // The weapon shop on `weaponPanel`; null when the scene has none.
    WeaponPanel* WeaponShop() const;
    // The skill panel's shop side and the skill tutorial; null when the scene has none.
    SkillPanel* SkillShop() const;
    TutorialController* SkillTutorial() const;
    DailyRewardControl* DailyReward() const;
    SuperBonusControl* SuperBonus() const;
    void PlaySfx(const char* name);

    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::GameObject> canvasMenu;
    engine::Ref<engine::GameObject> canvasGameplay;
    engine::Ref<engine::GameObject> BGBlock;
    engine::Ref<engine::GameObject> readyTxt;
    engine::Ref<engine::GameObject> fightTxt;
    engine::Ref<engine::GameObject> hudObject;
    engine::Ref<engine::GameObject> touchSreenObject;
    engine::Ref<CamFollow> cameraFollow;
    engine::Ref<engine::GameObject> _playersHolder;
    engine::Ref<engine::GameObject> _playerShopWeapon;
    std::vector<engine::ObjectTemplate*> _characters;
    std::vector<engine::Ref<engine::GameObject>> _chs;
    int _characterInd = 0;
    int _tempCharacterInd = 0;
    engine::Ref<PlayerControl> _playerControl;
    int _orangeCount = 0;
    engine::Ref<engine::Text> _orangeCountText;
    engine::Ref<engine::GameObject> _commingSoonText;
    std::vector<engine::Ref<engine::GameObject>> _unlockBtn;
    std::vector<engine::Ref<engine::Text>> _unlockPriceText;
    std::vector<engine::Ref<engine::GameObject>> _videoUnlockBtn;
    std::vector<engine::Ref<engine::Text>> countVideo;
    std::vector<int> targetVideoUnlock;
    engine::Ref<engine::CanvasGroup> _upgradePanel;
    engine::Ref<engine::Text> _playerName;
    engine::Ref<UpgradeUI> _healthUI;
    engine::Ref<UpgradeUI> _weaponTecniqueUI;
    engine::Ref<engine::Text> _comboCount;
    engine::Ref<UpgradeUI> _punchPowerUI;
    engine::Ref<UpgradeUI> _kickPowerUI;
    // The skill tutorial's object, shown when the tutorial starts.
    engine::Ref<engine::GameObject> _tutorialController;
    // Ids of the heroes that have skills; only they can start the skill tutorial.
    std::vector<int> _skillHeroes;
    engine::Ref<engine::GameObject> _tutorialText;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Button> _prewLevelBtn;
    engine::Ref<engine::Button> _nextLevelBtn;
    int _level = 1;
    int _lastLevel = 1;
    int _tutorialIndex = 0;
    engine::Ref<engine::Text> _diffucultyText;
    std::vector<engine::Color> _diffucultyColors;
    int _diffuculty = 0;
    engine::Ref<engine::GameObject> popupFreeCoins;
    engine::Ref<engine::GameObject> _credits;
    engine::Ref<UIFader> _uIfader;
    engine::Ref<MakeNoise> _makeNoise;
    engine::Ref<engine::GameObject> mainMenuButton;
    engine::Ref<engine::GameObject> upgradePanel;
    engine::Ref<engine::GameObject> skillPanelObject;
    engine::Ref<engine::GameObject> weaponPanel;
    // The seven-day calendar (a `DailyRewardControl`) and the super bonus window (a `SuperBonusControl`).
    engine::Ref<engine::GameObject> dailyReward;
    engine::Ref<engine::GameObject> superBonus;
    int countSuperBonus = 0;
    bool isTutorialSkill = false;
    engine::Ref<engine::GameObject> buttonUpgradeAll;
    engine::Ref<engine::Text> valueUpgradeAll;
    std::vector<engine::Ref<engine::GameObject>> coinsEffect;
    engine::Ref<engine::GameObject> targetCoin;
    engine::Ref<engine::GameObject> buttonVideo;
    // Play; a locked hero's unlock buttons take its place.
    engine::Ref<engine::GameObject> _playButton;
    // The privacy-policy page, opened in the system browser; an https address.
    std::string _privacyUrl;
    // Degrees a second the shown hero turns on the stage.
    float _turnSpeed = 20;

private:
    engine::Sequence CreateCharacter();
    // The calendar's date check, at menu start before the line-up.
    void CheckDailyReward();
    // The panels of the menu's own template learn which menu they serve.
    void AttachPanels();
    // Now and then, at menu start, the super bonus offer.
    void CheckSuperBonus();
    engine::Sequence SetOrangeDelay();
    // Plays once the level's design is in place.
    engine::Sequence StartFight();
    void BindButtons();
    void ShowHeroUnlocked();
    void SetUpgradeRow(UpgradeUI* row, float value, int price, float barMaximum);
    void SetVideoCountTexts(int watched, int target);
    void ToggleSkillPanel(engine::GameObject* nextObject);
    // After a hero change with the skill panel open: the new hero's skills.
    void RefreshSkillPanel();
    void SwitchBackToUnlockedHero();
    void TurnHero(const engine::Vec3& euler);
    void SetCameraOffset(const engine::Vec3& offset);
    // The shown hero holds his weapon in use again (after a panel closed).
    void ShowWeaponInUse();
    void LogHeroEvent(const char* event) const;
    int VideoTarget(int heroId) const;
    int UpgradeAllPrice() const;

    void PlayRequested();

    bool _playing = false;
    std::optional<int> _playRequest;
    int _shownOranges = 0;
};

// Binds a menu button to a `MenuManager` action: the scene's way of saying what a button does.
// `action` names the handler ("SelectChar", "PlayGame", ...), `argument` is its number (-1 or +1 for
// the arrows) and `nextObject` the panel that takes a panel's place.
class MenuAction : public engine::Behaviour {
    KA_COMPONENT(MenuAction)
public:
    // Refuses an action no handler has.
    void Fields(engine::FieldVisitor& visitor) override;
    // Runs the action on `menu`.
    void Run(MenuManager& menu) const;

    std::string action;
    int argument = 0;
    engine::Ref<engine::GameObject> nextObject;
};

void RegisterMenuComponents();
// Part of RegisterMenuComponents.
void RegisterFrontDoorComponents();

} // namespace game
