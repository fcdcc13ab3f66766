#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game/level/hero_bot_fingers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class CharacterControl;
class HeroBot;
class Orange;
class Weapons;

// Plays the hero the way a person would: it only presses keys and moves the stick axes through the
// input layer (or, playing by touch, puts fingers on the on-screen controls for them), reading the fight from
// the fighters' state. It walks to the nearest enemy, lines up in depth, punches and kicks in chains, uses
// direction combos, guards when an attack starts in front of it, picks up a weapon lying nearer than the
// fight and powers up when the bar allows. Its choices come from the game's seeded random numbers, so a seed
// replays the same fight. Between waves it collects the oranges lying near and walks on to the next wave.
// Like a person it presses a key when the hero waits for the first touch (at the start, after a revive or a
// screen), and it never keeps pushing against the play area's bounds or anything else that holds the hero: an
// enemy beyond a bound is waited for, facing it, until it comes. On the fight's screens it taps what a player
// keen to go on would: Play, revive by video (three times a level at most), the doubled reward by video,
// resume; it watches a video to its end and closes any other advertisement when it can.
class HeroBot : public engine::InputSource {
public:
    // A screen the bot plays that the level knows nothing of (the main menu), added by whoever starts
    // the run.
    class Screen {
    public:
        virtual ~Screen() = default;
        // Called every frame no advertisement is up: true while the screen is up and was answered.
        virtual bool Play(HeroBot& bot, int frame) = 0;
    };

    // Without `useSkills` the bot leaves the hero's skills unused (to compare a skill hero with and
    // without them). The bot's choices come from a generator of its own, seeded from the run's `seed`:
    // the game's numbers are then the same whether the bot or a replay of it plays.
    explicit HeroBot(engine::World& world, bool useSkills = true, uint64_t seed = 0)
        : _world(world), _useSkills(useSkills), _random(seed ^ 0x9e3779b97f4a7c15ull) {
        _keys.reserve(KeyQueueRoom);
    }
    void Poll(engine::InputState& state, int frame) override;
    // With `touch` the bot plays the fight through the on-screen controls, as a finger on a phone, where
    // the player's touch layout puts them; without it, with the keys.
    void PlayWithFingers(bool touch);
    void AddScreen(std::unique_ptr<Screen> screen) { _screens.push_back(std::move(screen)); }
    // After the last revive of a lost level, back to the menu rather than nothing (a campaign).
    void SetBackToMenuAfterLosing(bool back) { _backToMenuAfterLosing = back; }
    engine::World& GetWorld() const { return _world; }
    // A finger's tap in the middle of `button`; false when it is not there to be tapped (hidden,
    // greyed, or covered by something else).
    bool TapButton(engine::Button* button);

private:
    int Roll() { return _random.Range(0, 100); }
    // One frame of play into `state`; false while a screen or an advertisement is up.
    bool Play(engine::InputState& state, int frame);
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
    void Wander(engine::InputState& state, const CharacterControl* hero, int frame);
    void Fight(engine::InputState& state, CharacterControl& hero, CharacterControl& enemy, int frame);
    // Walks the hero to a weapon worth the detour and picks it up; false when there is none.
    bool FetchWeapon(engine::InputState& state, const CharacterControl& hero, float enemyDistance, int frame);
    void ChooseAttack(const CharacterControl& hero, int toward, int frame);
    // A skill ready on the skill bar and `enemy` on screen within reach: presses its place's key.
    bool UseSkill(const CharacterControl& hero, const CharacterControl& enemy, int frame);
    Weapons* WeaponWorthTaking(const CharacterControl& hero, float enemyDistance) const;
    // A screen or an advertisement is up: answers it and lets the fight be. False during the fight.
    bool UseMenus(engine::InputState& state, int frame);
    // Taps once the screen has been up for a moment, and again only after a while.
    bool TapAfterReading(engine::Button* button, int frame);
    void ReleaseEverything(engine::InputState& state);
    // The hero waits for the player's first touch: a tap of the direction it means to go ends it.
    void EndWaitForInput(const CharacterControl& hero, int toward, int frame);
    // Where along the level (world z) the hero can walk: the play area's bounds, less a margin.
    float ReachableZ(const CharacterControl& hero, float z) const;
    // Sets the stick, but lets go of an axis that has been pushed a while without moving the hero.
    void Steer(engine::InputState& state, const CharacterControl& hero, float along, float depth, int frame);

    engine::World& _world;
    bool _useSkills = true;
    engine::Random _random;
    int _nextSkill = 0;
    int _nextPlace = 0;
    std::vector<Press> _keys; // in frame order once sorted; kept, so queueing does not allocate
    int _nextAction = 0;
    int _chainLeft = 3;
    int _guardUntil = -1;
    const CharacterControl* _watchedAttacker = nullptr;
    int _screenSeenAt = -1;
    int _nextTap = 0;
    bool _watchingVideo = false;
    int _nextWakeTap = 0;
    // A weapon the bot tried to pick up and could not: passed by from then on.
    const Weapons* _skippedWeapon = nullptr;
    int _weaponTries = 0;
    int _revivesLevel = 0;
    int _revivesAsked = 0;
    // The stick held against something: where the hero stood when the push started, since when,
    // and until when the bot leaves that axis alone.
    engine::Vec3 _pushFrom{0, 0, 0};
    int _pushSince = -1;
    int _blockedUntil = -1;
    int _timesHeld = 0;
    std::vector<std::unique_ptr<Screen>> _screens;
    bool _backToMenuAfterLosing = false;
    // Kept between frames so the searches of the scene do not allocate.
    mutable std::vector<CharacterControl*> _fighters;
    std::vector<Orange*> _oranges;
    // Playing by touch: what the bot means to press, and the fingers that press it.
    std::unique_ptr<BotFingers> _fingers;
    engine::InputState _intent;
};

} // namespace game
