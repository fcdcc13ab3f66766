#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/fighter/fighter_drivers.h"

#include <string>

namespace game {

class CharacterControl;

// The hero's driver and record: turns the player's input into fighter operations and holds the hero's
// base and upgraded statistics. The fighter calls SetValues at its set-up and UpdateProc every frame.
//
// Input comes only through the engine's input layer (keyboard, controller, on-screen controls and a
// script all write the same key codes and axes), so a scripted run plays exactly what a player would.
class PlayerControl : public HeroDriver {
    KA_COMPONENT(PlayerControl)
public:
    // The longest direction buffer that still means something (longer reads as "no special move"), and
    // the longest button string a combo can have; the buffers stop growing one past them, so mashing
    // never grows them without bound and the answer stays the same.
    static constexpr size_t ControlComboLimit = 3;
    static constexpr size_t ButtonComboLimit = 4;

    void Fields(engine::FieldVisitor& visitor) override;

    // The level activation: sets up the fighter on this object and waits for the player's first input.
    void AwakeProc();
    // Computes the upgraded statistics (the `...U` fields) from the saved upgrade counts.
    void SetValues();
    FighterStats UpgradedStats() override;
    int HeroId() const override { return _id; }
    int DodgeChance() const override { return _eskivFreq; }
    bool Inactive() const override { return _inactive; }
    void HeroDied() override { _inactive = true; }
    bool PoweredUp() const override { return _poweredUp; }
    void PowerUpEnded() override { _poweredUp = false; }
    bool WaitsForInput() const override { return _waitForInput; }
    bool PowerUpReady() const override { return _powerUpCharacter; }
    // The revive: full health, standing and idle; the invulnerability window is left as it is.
    void Reset();
    // One frame of input handling, called from inside the fighter's frame.
    void UpdateProc() override;
    void Combat();
    void Movemet();
    // Clear the direction and the button buffers (the delayed calls "ControlCombo" and "ButtonCombo").
    void ControlCombo();
    void ButtonCombo();
    // A window in which the hero cannot be hit: `_inactive` for `delay` scaled seconds.
    void MakeInaktive(float delay) override;
    // The end of the window; kept while the hero is dead or waits for the player's first input.
    void CancelInactive();
    void CancelInactiveInvoke();
    void WaitforInput();
    // Back to the fight from a screen: untouchable and still until the player's first input.
    void HoldForFirstInput();

    // --- The hero record (set on each hero's template), then the state, in declaration order.
    std::string _name;
    // A sprite name the UI knows.
    std::string _portrait;
    int _id = 0;
    bool _unlocked = false;
    int _price = 0;
    int _healthUpPrice = 20;
    int _weaponTecUpPrice = 15;
    int _punchUpgradePrice = 30;
    int _kickUpgradePrice = 35;
    float _health = 25;
    float _punchPower = 5;
    float _kickPower = 5;
    float _weaponTecnique = 1;
    int _eskivFreq = 30;
    float _healthU = 0;
    float _weaponTecniqueU = 0;
    float _punchPowerU = 0;
    float _kickPowerU = 0;
    bool _inactive = false;
    bool _waitForInput = false;
    bool _powerUpCharacter = false;
    bool _poweredUp = false;
    engine::Ref<CharacterControl> _characterControl;
    // x = depth ("Keyboard Up-Down"), z = along the level ("Keyboard Left-Right"); y stays 0.
    engine::Vec3 _axis{0, 0, 0};
    std::string _controlcombo;
    std::string _buttoncombo;
    float _controlComboSensivity = 0.095f;
    float _buttonComboSensivity = 0.2f;

private:
    CharacterControl* Fighter();
    // Any control the player touches ends the wait after activation or a menu.
    void EndWait();
    void StartPowerUp(CharacterControl& fighter);
    void AddDirection(char digit);
    void AddButton(char digit);
    // The direction buffer as a number when it holds one or two digits, else 0.
    int DirectionCode() const;
    void ResolvePunch(CharacterControl& fighter);
    void ResolveKick(CharacterControl& fighter);
    void ResolveGrab(CharacterControl& fighter);
    // Drops a buffer whose window has run out this very frame: the delayed clear runs only after the
    // frame's updates, and a press exactly one window late must not still count.
    void ExpireBuffers();

    double _lastDirectionTime = 0;
    double _lastButtonTime = 0;
};

} // namespace game
