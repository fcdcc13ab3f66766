#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct AsyncOperation;
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class GamePlayManager;
class UIFader;

// Switches the in-fight screens (fight HUD, pause, game over, reward), plays the ready and fight
// banners when a level starts, offers the revive and the doubled reward, and leaves the fight for
// the menu, a restart or the next level by loading a scene behind the fader. Most buttons first ask
// for an interstitial and act when it is done.
class GamePlayMenu : public engine::Behaviour {
    KA_COMPONENT(GamePlayMenu)
public:
    enum Screen { FightHud = 0, Pause = 1, GameOverScreen = 2, Reward = 3, FightLayer = 4 };
    static constexpr float NextLevelAfterDoubleSeconds = 2.5f;
    // The scene "back to menu" loads: the Level scene starts in the main menu.
    static constexpr const char* MenuScene = "Level";

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // Losing focus (a call, switching away) during the fight opens the pause screen.
    void OnApplicationPause(bool paused) override;

    void HUDMenu();
    void PauseMenu();
    void ResumeGame();
    void GameOverMenu();
    void LevelCompletedMenu();
    void OpenMenu(int index);
    void CloseAllMenus();
    bool MenuIsAlreadyOpen(int index) const;

    void ReviveForOrange();
    void WatchVideoToRevive();
    void Revive();
    void WatchVideoToDoubleOrange();
    void DoubleCoins();

    void GoToMenu();
    void RestartLevel();
    void NextLevel();
    void RestartLevelExecute();
    void NextLevelExecute();
    // Ignored while a load runs: the first one wins.
    void LoadScene(const std::string& name);
    bool Loading() const { return _loading; }
    // The ready and fight banners.
    void ActiveEffectStartGame();
    // What the menu's play action shows of this canvas: the fight HUD and its second layer.
    void ShowFightCanvas();
    // The doubled reward was paid and the next level follows by itself.
    bool Doubled() const { return _doubled; }
    bool NextLevelPending() const { return _nextLevelPending; }

    engine::Ref<UIFader> _uIfader;
    std::vector<engine::Ref<engine::GameObject>> _menus;
    engine::Ref<engine::GameObject> buttonNoThanks;
    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::Image> blockBG;
    engine::Ref<engine::GameObject> readyImage;
    engine::Ref<engine::GameObject> FightImage;
    std::vector<engine::Ref<engine::GameObject>> targetEffect;
    float timeEffect = 0.4f;
    engine::Ref<engine::Button> nextLevelButton;
    engine::Ref<engine::Button> videoButton;
    engine::Ref<engine::GameObject> coinOriginTransform;
    // The screens' other buttons, wired at start.
    engine::Ref<engine::Button> _pauseButton;
    engine::Ref<engine::Button> _resumeButton;
    std::vector<engine::Ref<engine::Button>> _menuButtons;
    std::vector<engine::Ref<engine::Button>> _restartButtons;
    engine::Ref<engine::Button> _reviveOrangeButton;
    engine::Ref<engine::Button> _reviveVideoButton;
    engine::Ref<engine::Text> _revivePriceText;
    // The level's offer between waves: its heal and power buttons and its close button, which the
    // player always has, so the offer never holds the fight up.
    std::vector<engine::Ref<engine::Button>> _waveItemButtons;
    engine::Ref<engine::Button> _waveOfferCloseButton;
    // The level's rating request: rate the game now, or not.
    engine::Ref<engine::Button> _rateAcceptButton;
    engine::Ref<engine::Button> _rateDeclineButton;

private:
    engine::Sequence Intro();
    engine::Sequence NextLevelLater();
    engine::Sequence WaitForLoad(std::shared_ptr<engine::AsyncOperation> load);
    void ShowHud();
    void PlaySfx(const char* name);
    void ShowAtTarget(engine::GameObject& banner, int target);
    void MoveToTarget(engine::GameObject& banner, int target, bool hideAtEnd);

    bool _loading = false;
    bool _doubled = false;
    bool _nextLevelPending = false;
};

// The reward screen: opens the next level, shows the collected oranges and the balance, runs the
// video bonus boxes with their flying coins and sells a weapon.
class LevelCompletedScript : public engine::Behaviour {
    KA_COMPONENT(LevelCompletedScript)
public:
    static constexpr int JackpotAmount = 700;
    static constexpr int JackpotPercent = 5;

    void Fields(engine::FieldVisitor& visitor) override;
    void Start() override;

    void CheckNextLevelExists(int level);
    void FillValues(int collectedOranges, int bonus, int totalOranges);
    void OnClickVideoBox(int box);
    // The coins fly from `origin` (a canvas point or a world object) to `targetCoin`.
    void PlayEffectCoins(const engine::GameObject& origin);
    void OneCoinEffect(engine::GameObject& coin);
    void OnClickBuyWeapon(int slot);
    void LoadData();
    // What the box's video pays: 700 one time in twenty, else 100 to 390 in steps of 10.
    static int VideoBoxAmount();
    void ShowBalance(int value);

    engine::Ref<GamePlayManager> gamePlayManager;
    engine::Ref<engine::Text> _collectedOrangesText;
    engine::Ref<engine::Text> totalOrangeText;
    engine::Ref<engine::GameObject> CommingSoonText;
    engine::Ref<engine::GameObject> NextLevelBtn;
    engine::Ref<engine::Button> _doubleOrangeBtn;
    std::vector<engine::Ref<engine::GameObject>> transformEffectCoin;
    engine::Ref<engine::GameObject> targetCoin;
    std::vector<engine::Ref<engine::GameObject>> coinsEffect;
    std::vector<engine::Ref<engine::GameObject>> boxRewawrd;
    std::vector<engine::Ref<engine::GameObject>> coinReward;
    std::vector<engine::Ref<engine::Text>> valueCoinReward;
    std::vector<engine::Ref<engine::GameObject>> btDone_1;
    std::vector<engine::Ref<engine::Button>> _videoBoxButtons;
    std::vector<engine::Ref<engine::GameObject>> btDone_2;
    std::vector<int> priceWeapon;
    std::string dataWeapon = "10000000";
    std::vector<int> listWeaponAvaiable;

private:
    int HeroId() const;
    int& Balance();
    int _shownBalance = 0;
    int _balanceFallback = 0;
};

} // namespace game
