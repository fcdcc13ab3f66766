/*
 * Registers the fighter's asset kinds, its animator state behaviours and its components with the
 * engine, all from one call. A further fighter component that the registry must know gets its own
 * RegisterComponent line in that function.
 */
#include "engine/core/game_object.h"
#include "engine/resources/component_registry.h"
#include "game/fighter/animation_events.h"
#include "game/fighter/breakable_obj.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fighter_variation.h"
#include "game/fighter/private/state_behaviours.h"
#include "game/fighter/weapons.h"

namespace game {

void RegisterFighterComponents() {
    RegisterFighterAssetKinds();
    RegisterFighterStateBehaviours();
    engine::ComponentRegistry::RegisterComponent<CharacterControl>();
    engine::ComponentRegistry::RegisterComponent<AnimationEvents>();
    engine::ComponentRegistry::RegisterComponent<Weapons>();
    engine::ComponentRegistry::RegisterComponent<BreakableObj>();
    engine::ComponentRegistry::RegisterComponent<FighterVariation>();
}

} // namespace game
