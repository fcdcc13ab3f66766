#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <optional>
#include <vector>

namespace game {

class CharacterControl;

// What each fighter did and suffered in a fight, and when the fight was decided. Installed into the
// world by whoever wants a fight report (the game binary with --report, tests); the fighters report
// to it when it is there and pay nothing when it is not.
class FightLog : public engine::EngineSystem {
public:
    struct Tally {
        engine::Ref<CharacterControl> fighter;
        int hitsDealt = 0, hitsTaken = 0;
        float damageDealt = 0, damageTaken = 0;
        int knockdowns = 0, grabs = 0, weaponPickups = 0, throws = 0, blocks = 0, dodges = 0, lifts = 0;
        std::optional<int> deadAtFrame;
    };
    enum class Winner { None, Player, Enemies };

    // The log of the world `fighter` lives in, or null when none is installed.
    static FightLog* Of(const CharacterControl& fighter);

    // A blow of `striker` (null for thrown things and skills) is being delivered; the victim's
    // reports until EndStrike credit it.
    void BeginStrike(CharacterControl* striker) { _striker = striker; }
    void EndStrike() { _striker = nullptr; }
    void Damaged(CharacterControl& victim, float amount);
    void Blocked(CharacterControl& victim);
    void Dodged(CharacterControl& victim);
    void KnockedDown(CharacterControl& victim);
    void Died(CharacterControl& victim);
    void Grabbed(CharacterControl& grabber);
    void PickedWeapon(CharacterControl& fighter);
    void Threw(CharacterControl& fighter);
    void Lifted(CharacterControl& fighter);

    // Decides the fight once the hero or every enemy is dead.
    void EndFrame(engine::World& world) override;

    const std::vector<Tally>& Tallies() const { return _tallies; }
    std::optional<int> DecidedAtFrame() const { return _decidedAt; }
    Winner GetWinner() const { return _winner; }

private:
    Tally& TallyOf(CharacterControl& fighter);
    int Frame(const CharacterControl& fighter) const;

    std::vector<Tally> _tallies;
    std::vector<CharacterControl*> _fighters; // kept between frames: the search does not allocate
    CharacterControl* _striker = nullptr;
    std::optional<int> _decidedAt;
    Winner _winner = Winner::None;
};

} // namespace game
