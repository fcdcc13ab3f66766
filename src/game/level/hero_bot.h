#pragma once

#include "engine/input/input.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

class CharacterControl;
class Orange;
class Weapons;

// Plays the hero the way a person would: it only presses keys and moves the stick axes through the
// input layer, reading the fight from the fighters' state. It walks to the nearest enemy, lines up
// in depth, punches and kicks in chains, uses direction combos, guards when an attack starts in front
// of it, picks up a weapon lying nearer than the fight and powers up when the bar allows. Its choices
// come from the game's seeded random numbers, so a seed replays the same fight. Between waves it
// collects the oranges lying near and follows the go-right hint to the next wave. On the fight's
// screens it taps what a player keen to go on would: Play, revive by video, the doubled reward by
// video, resume; it watches a video to its end and closes any other advertisement when it can.
class HeroBot : public engine::InputSource {
public:
    explicit HeroBot(engine::World& world) : _world(world) { _keys.reserve(KeyQueueRoom); }
    void Poll(engine::InputState& state, int frame) override;

private:
    static constexpr size_t KeyQueueRoom = 32; // a chain of taps and the guard, queued at once
    struct Press {
        int frame;
        int key;
        bool down;
    };
    // Queues a tap of `key` at `frame` (down) and the frame after (up).
    void Tap(int key, int frame);
    void RunDueKeys(engine::InputState& state, int frame);
    CharacterControl* Hero() const;
    CharacterControl* NearestEnemy(const CharacterControl& hero) const;
    // No enemy in play: picks up oranges lying near and follows the go-right hint to the next wave.
    void Wander(engine::InputState& state, const CharacterControl* hero);
    void Fight(engine::InputState& state, CharacterControl& hero, CharacterControl& enemy, int frame);
    void ChooseAttack(const CharacterControl& hero, int toward, int frame);
    Weapons* WeaponWorthTaking(const CharacterControl& hero, float enemyDistance) const;
    // A screen or an advertisement is up: answers it and lets the fight be. False during the fight.
    bool UseMenus(engine::InputState& state, int frame);
    // A finger's tap in the middle of `button`; false when it is not there to be tapped.
    bool TapButton(engine::Button* button);
    // Taps once the screen has been up for a moment, and again only after a while.
    bool TapAfterReading(engine::Button* button, int frame);
    void ReleaseEverything(engine::InputState& state);

    engine::World& _world;
    std::vector<Press> _keys; // in frame order once sorted; kept, so queueing does not allocate
    int _nextAction = 0;
    int _chainLeft = 3;
    int _guardUntil = -1;
    const CharacterControl* _watchedAttacker = nullptr;
    int _screenSeenAt = -1;
    int _nextTap = 0;
    bool _watchingVideo = false;
    // Kept between frames so the searches of the scene do not allocate.
    mutable std::vector<CharacterControl*> _fighters;
    std::vector<Orange*> _oranges;
};

} // namespace game
