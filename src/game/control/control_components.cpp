#include "engine/core/game_object.h"
#include "engine/resources/component_registry.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"
#include "game/fighter/character_control.h"

namespace game {

void PlayerControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_name", _name);
    visitor.Field("_id", _id);
    visitor.Field("_unlocked", _unlocked);
    visitor.Field("_health", _health);
    visitor.Field("_punchPower", _punchPower);
    visitor.Field("_kickPower", _kickPower);
    visitor.Field("_weaponTecnique", _weaponTecnique);
    visitor.Field("_eskivFreq", _eskivFreq);
    visitor.Field("_healthU", _healthU);
    visitor.Field("_weaponTecniqueU", _weaponTecniqueU);
    visitor.Field("_punchPowerU", _punchPowerU);
    visitor.Field("_kickPowerU", _kickPowerU);
    visitor.Field("_inactive", _inactive);
    visitor.Field("_waitForInput", _waitForInput);
    visitor.Field("_powerUpCharacter", _powerUpCharacter);
    visitor.Field("_poweredUp", _poweredUp);
}

// The saved-upgrade arithmetic and the input handling belong to the player driver proper; until it
// lands the hero keeps the statistics its template gives and takes no input of its own.
void PlayerControl::SetValues() {}
void PlayerControl::UpdateProc() {}

void PlayerControl::MakeInaktive(float delay) {
    _inactive = true;
    CancelInvoke("CancelInactive");
    Invoke("CancelInactive", delay, [this] { CancelInactive(); });
}

void PlayerControl::CancelInactive() {
    const CharacterControl* fighter = GetComponent<CharacterControl>();
    if ((fighter != nullptr && fighter->_state == AnimStates::DEATH) || _waitForInput) {
        return;
    }
    _inactive = false;
}

void PlayerControl::CancelInactiveInvoke() {
    CancelInvoke("CancelInactive");
}

void PlayerControl::WaitforInput() {
    if (_waitForInput) {
        _inactive = false;
        _waitForInput = false;
    }
}

void RegisterControlComponents() {
    engine::ComponentRegistry::RegisterComponent<PlayerControl>();
    engine::ComponentRegistry::RegisterComponent<EnemyControl>();
    engine::ComponentRegistry::RegisterComponent<EnemyLeveler>();
}

} // namespace game
