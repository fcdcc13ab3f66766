#include "engine/resources/component_registry.h"
#include "game/control/enemy_control.h"
#include "game/control/player_control.h"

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

void EnemyControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_name", _name);
    visitor.Field("_canLift", _canLift);
}

// The enemy's decisions belong to the enemy AI; until it lands an enemy stands its ground.
void EnemyControl::UpdateProc() {}

void RegisterControlComponents() {
    engine::ComponentRegistry::RegisterComponent<PlayerControl>();
    engine::ComponentRegistry::RegisterComponent<EnemyControl>();
}

} // namespace game
