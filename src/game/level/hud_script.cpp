/*
 * Shows the fight's state on screen: health bars with a trailing damage strip, the current enemy,
 * level progress, and the hit and info texts on either side. The Change methods write straight
 * into the widgets, while Update decides whether the enemy panel shows and runs the trails down.
 * SetHealth and RunTrail share a hold timer per bar, the first starting it and the second using it
 * up. Hit and info texts share one side index, and their delayed steps go through Invoke. Widgets
 * may be absent: Awake logs the missing ones and the methods skip them.
 */
#include "game/level/hud_script.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/graphics/figure.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/data/data_keys.h"
#include "game/level/fighter_portraits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
constexpr float HitRowSeconds = 0.75f;
constexpr float InfoAnimDelay = 0.2f;
constexpr int TiltMin = -20, TiltMax = 20;
// The trail holds on the damage for a moment, then runs down at this share of the bar per second.
constexpr float TrailHoldSeconds = 0.35f;
// A full bar's trail takes 1 / 0.8 = 1.25 seconds to run down.
constexpr float TrailSpeed = 0.8f;

// Gives the filled part of a bar, from 0 to 1: 30 of 120 is 0.25, 150 of 120 is 1. The test is
// written as !(max > 0) so that a NaN maximum gives 0 as well as a zero or negative one.
float Share(float max, float current) {
    if (!(max > 0)) {
        return 0;
    }
    const float share = current / max;
    return share > 0 ? std::min(share, 1.0f) : 0.0f;
}

// Null for an index outside the list as well as for an empty reference, so callers need just one
// check.
template <typename T> T* At(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}
} // namespace

// Trail holds, animator lists and _enemyReported are not visited: they are working state, and
// Awake rebuilds the animator lists from the texts.
void HUDScript::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_playerPortrait", _playerPortrait);
    visitor.Field("_playerNameText", _playerNameText);
    visitor.Field("_playerHealthBar", _playerHealthBar);
    visitor.Field("_enemyStatusHolder", _enemyStatusHolder);
    visitor.Field("_enemyNameText", _enemyNameText);
    visitor.Field("_enemyHealthBar", _enemyHealthBar);
    visitor.Field("_currentEnemyObject", _currentEnemyObject);
    visitor.Field("_levelNameText", _levelNameText);
    visitor.Field("_levelDiffucultyText", _levelDiffucultyText);
    visitor.Field("_diffucultyColors", _diffucultyColors);
    visitor.Field("_levelProgressText", _levelProgressText);
    visitor.Field("_levelBar", _levelBar);
    visitor.Field("_collectedOrangeText", _collectedOrangeText);
    visitor.Field("_colors", _colors);
    visitor.Field("_hitText", _hitText);
    visitor.Field("_hitValue", _hitValue);
    visitor.Field("_InfoText", _InfoText);
    visitor.Field("effectInd", effectInd);
    visitor.Field("_playerHealthTrail", _playerHealthTrail);
    visitor.Field("_enemyHealthTrail", _enemyHealthTrail);
    visitor.Field("_enemyPortrait", _enemyPortrait);
}

void HUDScript::Awake() {
    LogMissingWidgets();
    if (engine::GameObject* holder = _enemyStatusHolder.Get()) {
        holder->SetActive(false);
    }
    _hitTextAnim.clear();
    for (const auto& text : _hitText) {
        if (text) {
            text->SetText("");
        }
        // An entry is added even for a missing text or animator, so that one index picks the same
        // side in both lists.
        _hitTextAnim.emplace_back(text ? text->GetComponent<engine::Animator>() : nullptr);
    }
    _InfoTextAnim.clear();
    for (const auto& text : _InfoText) {
        if (text) {
            text->SetText("");
        }
        _InfoTextAnim.emplace_back(text ? text->GetComponent<engine::Animator>() : nullptr);
    }
}

// Collects the gaps into a single log line. The health trails and the enemy portrait are not
// checked here, so a HUD without them logs nothing about it.
void HUDScript::LogMissingWidgets() const {
    std::string missing;
    const auto note = [&missing](const char* name, bool present) {
        if (!present) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    };
    note("_playerPortrait", static_cast<bool>(_playerPortrait));
    note("_playerNameText", static_cast<bool>(_playerNameText));
    note("_playerHealthBar", static_cast<bool>(_playerHealthBar));
    note("_enemyStatusHolder", static_cast<bool>(_enemyStatusHolder));
    note("_enemyNameText", static_cast<bool>(_enemyNameText));
    note("_enemyHealthBar", static_cast<bool>(_enemyHealthBar));
    note("_levelNameText", static_cast<bool>(_levelNameText));
    note("_levelDiffucultyText", static_cast<bool>(_levelDiffucultyText));
    note("_levelProgressText", static_cast<bool>(_levelProgressText));
    note("_levelBar", static_cast<bool>(_levelBar));
    note("_collectedOrangeText", static_cast<bool>(_collectedOrangeText));
    // Both sides are needed, so a list with one entry counts as missing.
    note("_hitText", _hitText.size() >= 2 && _hitText[0] && _hitText[1]);
    note("_InfoText", _InfoText.size() >= 2 && _InfoText[0] && _InfoText[1]);
    if (!missing.empty()) {
        engine::Log::Line("HUD on " + gameObject().Name() + " has no " + missing +
                          "; those parts are not shown");
    }
}

void HUDScript::Update() {
    // Until the first ChangeEnemyStatus the panel is left as Awake set it, hidden.
    if (_enemyReported) {
        engine::GameObject* holder = _enemyStatusHolder.Get();
        const engine::GameObject* enemy = _currentEnemyObject.Get();
        // A destroyed enemy is as gone as a defeated one: its bar must not linger.
        const bool show = enemy != nullptr && enemy->ActiveSelf();
        if (holder != nullptr && holder->ActiveSelf() != show) {
            holder->SetActive(show);
        }
    }
    // Unscaled time keeps the trails moving while game time is slowed or stopped.
    const float deltaTime = engine::Time::UnscaledDeltaTime();
    RunTrail(_playerHealthBar.Get(), _playerHealthTrail.Get(), _playerTrailHold, deltaTime);
    RunTrail(_enemyHealthBar.Get(), _enemyHealthTrail.Get(), _enemyTrailHold, deltaTime);
}

// Does nothing once the trail has met the bar. With the bar at 0.5 and the trail at 0.9, the trail
// waits out the hold, then needs 0.4 / 0.8 = 0.5 seconds to catch up.
void HUDScript::RunTrail(engine::Image* bar, engine::Image* trail, float& hold, float deltaTime) {
    if (bar == nullptr || trail == nullptr || trail->FillAmount() <= bar->FillAmount()) {
        return;
    }
    if (hold > 0) {
        hold -= deltaTime;
        return;
    }
    // The max stops a long frame from carrying the trail below the bar.
    trail->SetFillAmount(std::max(bar->FillAmount(), trail->FillAmount() - TrailSpeed * deltaTime));
}

void HUDScript::SetHealth(engine::Image* bar, engine::Image* trail, float& hold, float max, float current) {
    if (bar == nullptr) {
        return;
    }
    const float share = Share(max, current);
    if (trail != nullptr) {
        // Healing up to or past the trail takes the trail along at once. A smaller heal, with the
        // trail still above the bar, changes neither trail nor hold.
        if (share >= trail->FillAmount()) {
            trail->SetFillAmount(share);
        } else if (share < bar->FillAmount()) {
            // Fresh damage restarts the hold, so quick hits add up in one strip: going from 1.0 to
            // 0.7 to 0.5 within the hold leaves the trail at 1.0 until the hits pause.
            hold = TrailHoldSeconds;
        }
    }
    // Set last, because the damage test above compares with the bar's old fill.
    bar->SetFillAmount(share);
}

void HUDScript::ChangePlayerNamePortrait(const std::string& name, engine::Image* portrait) {
    if (engine::Text* text = _playerNameText.Get()) {
        text->SetText(name);
    }
    engine::Image* shown = _playerPortrait.Get();
    // A null portrait changes the name alone.
    if (shown != nullptr && portrait != nullptr && portrait != shown) {
        shown->SetSprite(portrait->Sprite());
        shown->SetColor(portrait->GetColor());
    }
}

void HUDScript::ChangePlayerNamePortrait(const std::string& name, const std::string& portraitSprite) {
    // The null pointer picks the Image overload, which then sets just the name. The sprite follows
    // here, and the image keeps its colour.
    ChangePlayerNamePortrait(name, nullptr);
    if (engine::Image* shown = _playerPortrait.Get(); shown != nullptr && !portraitSprite.empty()) {
        shown->SetSprite(portraitSprite);
    }
}

void HUDScript::ChangePlayerPortrait(const std::string& texture, const engine::FigureLook* look) {
    if (engine::Image* shown = _playerPortrait.Get()) {
        ShowPortrait(*shown, texture, look);
    }
}

void HUDScript::ChangePlayerHealth(float max, float current) {
    SetHealth(_playerHealthBar.Get(), _playerHealthTrail.Get(), _playerTrailHold, max, current);
}

void HUDScript::ChangeEnemyStatus(float max, float current, const std::string& name,
                                  engine::GameObject* enemy) {
    // Has to run before _currentEnemyObject is overwritten below, or a change of enemy would go
    // unnoticed.
    if (enemy != _currentEnemyObject.Get()) {
        // A new enemy's trail starts at its own health, not the last one's.
        if (engine::Image* trail = _enemyHealthTrail.Get()) {
            trail->SetFillAmount(Share(max, current));
        }
        if (engine::Image* portrait = _enemyPortrait.Get(); portrait != nullptr && enemy != nullptr) {
            ShowPortrait(*portrait, FighterPortraits::Find(GetWorld(), *enemy),
                         enemy->GetComponentInChildren<engine::FigureLook>(true));
        }
    }
    // The panel is not switched on here: Update does that while this enemy exists and is active,
    // and hides it for a null one.
    _currentEnemyObject = enemy;
    _enemyReported = true;
    if (engine::Text* text = _enemyNameText.Get()) {
        text->SetText(name);
    }
    SetHealth(_enemyHealthBar.Get(), _enemyHealthTrail.Get(), _enemyTrailHold, max, current);
}

void HUDScript::ChangeLevelName(int level) {
    if (engine::Text* text = _levelNameText.Get()) {
        text->SetText("Level " + std::to_string(level));
    }
    const int difficulty = DataFunctions::SavedDifficulty();
    if (engine::Text* text = _levelDiffucultyText.Get()) {
        text->SetText(Config::Diffuculties[static_cast<size_t>(difficulty)]);
        // A difficulty without a colour in the list keeps the text's present colour.
        if (difficulty < static_cast<int>(_diffucultyColors.size())) {
            text->SetColor(_diffucultyColors[static_cast<size_t>(difficulty)]);
        }
    }
}

void HUDScript::ChangeLevelStatus(float percent) {
    // A NaN would pass through the clamp below, so any non-finite value counts as no progress.
    if (!std::isfinite(percent)) {
        percent = 0;
    }
    if (engine::Text* text = _levelProgressText.Get()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%% %.1f", static_cast<double>(percent));
        text->SetText(buffer);
    }
    if (engine::Image* bar = _levelBar.Get()) {
        // Only the bar is clamped: 42.5 shows "% 42.5" and fills 0.425, while 120 shows "% 120.0"
        // over a full bar.
        bar->SetFillAmount(std::clamp(percent / 100, 0.0f, 1.0f));
    }
}

void HUDScript::ChangeCollectedOrangeText(int value) {
    if (engine::Text* text = _collectedOrangeText.Get()) {
        text->SetText(std::to_string(value));
    }
}

// Gives the text a random colour and a tilt in degrees about z. The draws come from the global
// generator, so adding or removing one shifts the numbers its later users get. The colour index
// relies on Range leaving out its upper end.
void HUDScript::Decorate(engine::Text& text) {
    auto& random = engine::Random::Global();
    if (!_colors.empty()) {
        text.SetColor(_colors[static_cast<size_t>(random.Range(0, static_cast<int>(_colors.size())))]);
    }
    text.transform().SetLocalEulerAngles(
        engine::Vec3(0, 0, static_cast<float>(random.Range(TiltMin, TiltMax))));
}

// The count is shared by both sides, so hits to the left and right build one chain, and it grows
// even when the text is missing.
void HUDScript::HitTextEffect(int direction) {
    _hitValue += 1;
    effectInd = Side(direction);
    if (engine::Text* text = At(_hitText, effectInd)) {
        Decorate(*text);
        text->SetText(std::to_string(_hitValue) + " HIT!");
        if (engine::Animator* animator = At(_hitTextAnim, effectInd)) {
            animator->SetTrigger("Hit");
        }
    }
    // Each hit cancels the pending reset and starts it anew: hits at 0, 0.5 and 1.0 seconds count
    // 1, 2, 3, and the reset comes at 1.75.
    CancelInvoke("ResetHitValue");
    Invoke("ResetHitValue", HitRowSeconds, [this] { ResetHitValue(); });
}

void HUDScript::InfoTextEffect(const std::string& text, int direction) {
    effectInd = Side(direction);
    if (engine::Text* info = At(_InfoText, effectInd)) {
        Decorate(*info);
        info->SetText(text);
    }
    // The text changes at once and its animation follows 0.2 seconds later. A second text within
    // that time replaces the pending trigger, so the animation starts once, for the later text.
    CancelInvoke("InfoAnim");
    Invoke("InfoAnim", InfoAnimDelay, [this] { InfoAnim(); });
}

void HUDScript::InfoAnim() {
    if (engine::Animator* animator = At(_InfoTextAnim, effectInd)) {
        animator->SetTrigger("Hit");
    }
}

// Empties the hit texts as well as the info texts. The hit count and pending Invokes are left
// alone, so a hit before the reset carries on the old count.
void HUDScript::ClearInfoTexts() {
    for (const auto* list : {&_hitText, &_InfoText}) {
        for (const auto& text : *list) {
            if (text) {
                text->SetText("");
            }
        }
    }
}

} // namespace game
