#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// The hero's driver and record: turns the player's input into fighter operations and holds the hero's
// base and upgraded statistics. The fighter calls SetValues at its set-up and UpdateProc every frame.
class PlayerControl : public engine::Behaviour {
    KA_COMPONENT(PlayerControl)
public:
    void Fields(engine::FieldVisitor& visitor) override;

    // Computes the upgraded statistics (the `...U` fields) that the fighter copies at its set-up.
    void SetValues();
    // One frame of input handling, called from inside the fighter's frame.
    void UpdateProc();
    // A window in which the hero cannot be hit: `_inactive` for `delay` scaled seconds.
    void MakeInaktive(float delay);
    // The end of the window; kept while the hero is dead or waits for the player's first input.
    void CancelInactive();
    void CancelInactiveInvoke();
    void WaitforInput();

    std::string _name;
    int _id = 0;
    bool _unlocked = false;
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
};

} // namespace game
