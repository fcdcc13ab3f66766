/*
 * Counts each fighter's deeds in a tally created on first mention, and settles the winner.
 * Fighters report as things happen; damage reported between BeginStrike and EndStrike is also
 * credited to the striker. EndFrame then looks over all fighters in the world and records the
 * winner and the frame once one side has nobody left alive.
 */
#include "game/fighter/fight_log.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/fighter/character_control.h"
#include "game/fighter/fighter_drivers.h"

namespace game {

FightLog* FightLog::Of(const CharacterControl& fighter) {
    return fighter.GetWorld().GetSystem<FightLog>();
}

// The returned reference holds only until the next call, since adding a tally may move the
// vector's storage.
FightLog::Tally& FightLog::TallyOf(CharacterControl& fighter) {
    for (Tally& tally : _tallies) {
        if (tally.fighter.Get() == &fighter) {
            return tally;
        }
    }
    _tallies.push_back(Tally{&fighter});
    return _tallies.back();
}

int FightLog::Frame(const CharacterControl& fighter) const {
    return fighter.GetWorld().GetTime().frameCount;
}

void FightLog::Damaged(CharacterControl& victim, float amount) {
    Tally& taken = TallyOf(victim);
    ++taken.hitsTaken;
    taken.damageTaken += amount;
    // The victim's numbers are finished before this second lookup, which may invalidate `taken`.
    if (_striker != nullptr) {
        Tally& dealt = TallyOf(*_striker);
        ++dealt.hitsDealt;
        dealt.damageDealt += amount;
    }
}

void FightLog::Blocked(CharacterControl& victim) {
    ++TallyOf(victim).blocks;
}

void FightLog::Dodged(CharacterControl& victim) {
    ++TallyOf(victim).dodges;
}

void FightLog::KnockedDown(CharacterControl& victim) {
    ++TallyOf(victim).knockdowns;
}

void FightLog::Died(CharacterControl& victim) {
    Tally& tally = TallyOf(victim);
    // Only the first report sets the frame; later ones leave it alone.
    if (!tally.deadAtFrame) {
        tally.deadAtFrame = Frame(victim);
    }
}

void FightLog::Grabbed(CharacterControl& grabber) {
    ++TallyOf(grabber).grabs;
}

void FightLog::PickedWeapon(CharacterControl& fighter) {
    ++TallyOf(fighter).weaponPickups;
}

void FightLog::Threw(CharacterControl& fighter) {
    ++TallyOf(fighter).throws;
}

void FightLog::Lifted(CharacterControl& fighter) {
    ++TallyOf(fighter).lifts;
}

void FightLog::EndFrame(engine::World& world) {
    // The first verdict is final, whatever happens afterwards.
    if (_decidedAt) {
        return;
    }
    bool heroAlive = false;
    bool heroSeen = false;
    bool enemyAlive = false;
    bool enemySeen = false;
    world.FindObjectsOfType(_fighters);
    for (CharacterControl* fighter : _fighters) {
        TallyOf(*fighter); // every fighter of the fight is in the report, struck or not
        const bool alive = fighter->_state != AnimStates::DEATH;
        if (fighter->_playerControl) {
            heroSeen = true;
            heroAlive = heroAlive || alive;
        } else if (fighter->_enemyControl) {
            enemySeen = true;
            enemyAlive = enemyAlive || alive;
        }
    }
    // The hero's side is checked first, so if both sides fall in the same frame the enemies win.
    // The seen flags keep a side with no fighters from counting as beaten.
    if (heroSeen && !heroAlive) {
        _winner = Winner::Enemies;
    } else if (enemySeen && !enemyAlive) {
        _winner = Winner::Player;
    } else {
        return;
    }
    _decidedAt = world.GetTime().frameCount;
}

} // namespace game
