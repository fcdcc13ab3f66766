#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class FigureLook;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// The fight's heads-up display: the hero's portrait, name and health, the status of the enemy last
// hit, the level's name, difficulty and progress, the orange balance, the hit counter and the info
// texts that pop on either side. A widget the canvas lacks is skipped (one log line names them all).
class HUDScript : public engine::Behaviour {
    KA_COMPONENT(HUDScript)
public:
    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Update() override;

    void ChangePlayerNamePortrait(const std::string& name, engine::Image* portrait);
    // The same with the portrait named by its sprite, as the hero record keeps it.
    void ChangePlayerNamePortrait(const std::string& name, const std::string& portraitSprite);
    // The hero's portrait as the picture rendered from his model, or with `texture` empty the
    // silhouette in his look's colours.
    void ChangePlayerPortrait(const std::string& texture, const engine::FigureLook* look);
    // A maximum of 0 or less shows an empty bar.
    void ChangePlayerHealth(float max, float current);
    void ChangeEnemyStatus(float max, float current, const std::string& name, engine::GameObject* enemy);
    // "Level N" and the saved difficulty's name in its colour.
    void ChangeLevelName(int level);
    // "% 42.5" and the level bar at percent / 100.
    void ChangeLevelStatus(float percent);
    void ChangeCollectedOrangeText(int value);
    // `direction` 1 shows on side 0 (left), anything else on side 1 (right).
    void HitTextEffect(int direction);
    void InfoTextEffect(const std::string& text, int direction);
    void ClearInfoTexts();
    void ResetHitValue() { _hitValue = 0; }
    void InfoAnim();

    engine::Ref<engine::Image> _playerPortrait;
    engine::Ref<engine::Text> _playerNameText;
    engine::Ref<engine::Image> _playerHealthBar;
    engine::Ref<engine::GameObject> _enemyStatusHolder;
    engine::Ref<engine::Text> _enemyNameText;
    engine::Ref<engine::Image> _enemyHealthBar;
    engine::Ref<engine::GameObject> _currentEnemyObject;
    engine::Ref<engine::Text> _levelNameText;
    engine::Ref<engine::Text> _levelDiffucultyText;
    std::vector<engine::Color> _diffucultyColors;
    engine::Ref<engine::Text> _levelProgressText;
    engine::Ref<engine::Image> _levelBar;
    engine::Ref<engine::Text> _collectedOrangeText;
    std::vector<engine::Color> _colors;
    std::vector<engine::Ref<engine::Text>> _hitText;
    std::vector<engine::Ref<engine::Animator>> _hitTextAnim;
    int _hitValue = 0;
    std::vector<engine::Ref<engine::Text>> _InfoText;
    std::vector<engine::Ref<engine::Animator>> _InfoTextAnim;
    int effectInd = 0;
    // The lighter bars behind the health bars that show the damage just taken, then run down to the
    // health left.
    engine::Ref<engine::Image> _playerHealthTrail;
    engine::Ref<engine::Image> _enemyHealthTrail;
    // The enemy last hit, beside his bar: his rendered portrait, or his silhouette.
    engine::Ref<engine::Image> _enemyPortrait;

private:
    static int Side(int direction) { return direction == 1 ? 0 : 1; }
    void Decorate(engine::Text& text);
    void LogMissingWidgets() const;
    void SetHealth(engine::Image* bar, engine::Image* trail, float& hold, float max, float current);
    static void RunTrail(engine::Image* bar, engine::Image* trail, float& hold, float deltaTime);
    float _playerTrailHold = 0;
    float _enemyTrailHold = 0;
    bool _enemyReported = false;
};

} // namespace game
