#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// What a fighter's strength is made of: the hero's after the saved upgrades, an enemy's as levelled.
struct FighterStats {
    float health = 0;
    float punchPower = 0;
    float kickPower = 0;
    float weaponTechnique = 0;
};

// What a hero's fighter asks of the driver next to it (the player's controls). The fighter calls
// UpdateProc from inside its own frame; everything else is a question or a report of the fight.
class HeroDriver : public engine::Behaviour {
public:
    // One frame of decisions.
    virtual void UpdateProc() = 0;
    // Computes the upgraded statistics from the saved upgrade counts and hands them to the fighter.
    virtual FighterStats UpgradedStats() = 0;
    // The hero's roster id (the key of its saved loadout).
    virtual int HeroId() const = 0;
    // Chance in percent that the hero dodges a hit it did not block.
    virtual int DodgeChance() const = 0;
    // While inactive the hero takes no input and cannot be hit.
    virtual bool Inactive() const = 0;
    // A window of `seconds` scaled seconds in which the hero is inactive.
    virtual void MakeInaktive(float seconds) = 0;
    // The hero died: inactive for good.
    virtual void HeroDied() = 0;
    virtual bool PoweredUp() const = 0;
    // The power-up's time ran out.
    virtual void PowerUpEnded() = 0;
    // What whoever plays the hero sees: the hero waits for the player's first touch (after the
    // activation, a revive or a screen), and the power-up bar is full.
    virtual bool WaitsForInput() const = 0;
    virtual bool PowerUpReady() const = 0;
};

// What an enemy's fighter asks of the driver next to it (the enemy's decisions). A switched-off
// driver makes no decisions; the fighter checks Enabled() before asking for one.
class EnemyDriver : public engine::Behaviour {
public:
    // One frame of decisions.
    virtual void UpdateProc() = 0;
    virtual bool IsBoss() const = 0;
    // May lift objects it bumps into.
    virtual bool CanLift() const = 0;
    // Chance in percent that the enemy dodges a hit it did not block.
    virtual int DodgeChance() const = 0;
    // Display name; empty until the fighter picks one from the name lists.
    virtual const std::string& DisplayName() const = 0;
    virtual void SetDisplayName(const std::string& name) = 0;
    // The block decision, just before the hero's hit lands.
    virtual void Defence() = 0;
    // The struggle decisions when grabbed: on the first hold, and on each further hit of it.
    virtual void AvoidGrab() = 0;
    virtual void AvoidGrabbing() = 0;
    // The counter after a dodge.
    virtual void AttackAfterEskiv() = 0;
    // A hit landed: no decisions until the fighter is idle again.
    virtual void Interrupted() = 0;
    // The fighter is idle again: decisions resume, re-seeded, if a hit had stopped them.
    virtual void Resume() = 0;
    // On screen: the enemy's position projects into the main camera's viewport.
    virtual bool isVisitAble() const = 0;
};

} // namespace game
