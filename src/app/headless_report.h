#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// A number as a person writes it: at most `decimals` places, no trailing zeros, never "-0"
// (10.000001 -> "10", -0.004 -> "0", 1.50 -> "1.5").
std::string PlainNumber(double value, int decimals = 2);

// What the player's fighter is doing, in the words a player would use ("standing", "walking",
// "jumping", "falling", "attacking", ...), from its state and how it moved over the last frame.
struct MotionSample {
    int state = -1;          // the fighter's state number, -1 without a fighter
    float groundSpeed = 0;   // metres per second along the ground (x and z)
    float verticalSpeed = 0; // metres per second, up is positive
    bool jumped = false;     // the fighter left the ground by jumping (not by walking off an edge)
    bool descending = false; // in the air, it has passed the top and is coming down
};
std::string DescribeMotion(const MotionSample& sample);

// What a headless run prints as it goes: where the player is once a second and whenever what it is
// doing changes; in the air, the height above where it left the ground, and on landing the jump's peak.
class HeadlessReport {
public:
    explicit HeadlessReport(bool enabled) : _enabled(enabled) {}
    void AfterFrame(engine::World& world);

private:
    bool _enabled;
    bool _havePrevious = false;
    float _previous[3] = {0, 0, 0};
    std::string _lastDescription;
    bool _airborne = false;
    bool _jumped = false;
    bool _descending = false;
    float _takeOffHeight = 0;
    float _peakHeight = 0;
};

} // namespace app
