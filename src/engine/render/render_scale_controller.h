#pragma once

namespace engine {

// Dynamic resolution, as phone games do it: follows the measured frame time and picks the 3D pass's
// scale (0.5 to 1) that holds the frame within its budget. Fed frame by frame with each frame's
// busy time, the frames themselves are its clock, so it runs the same under a test as in a window.
//
// Every window of frames (a quarter of a second by default) it weighs the window's median frame
// against the budget: over it, the scale drops at once to where the pixels' share of the frame
// (which goes with the square of the scale) would fit; well under it, the scale climbs a step. A
// single slow frame (a load, a first appearance) moves nothing, and the step up is small, so the
// scale does not swing between two sizes. A smaller picture is not free (it is stretched over the
// screen afterwards; on the software renderer that costs more than the pixels it saves): the first
// frames after a drop tell whether it made the frame faster, and one that did not is undone at once;
// nothing below that scale is tried again for a while, twice as long after each drop that failed.
class RenderScaleController {
public:
    struct Tuning {
        float budgetSeconds = 1.0f / 120;
        float minScale = 0.5f;
        float maxScale = 1.0f;
        float windowSeconds = 0.25f;
        // A window whose median is under this share of the budget may take a larger picture.
        float headroom = 0.8f;
        float stepUp = 0.05f;
        // A drop must make the median of the frames after it at least this much faster to be kept ...
        float requiredGain = 0.03f;
        int checkFrames = 9;
        // ... else nothing below the scale it left is tried again for this long, doubled after each
        // drop that failed up to the longest hold, and back to the first after one that paid.
        float holdSeconds = 60;
        float longestHoldSeconds = 960;
    };

    RenderScaleController() : RenderScaleController(Tuning{}) {}
    explicit RenderScaleController(const Tuning& tuning);

    // One frame's busy time, in seconds (what it took, without any wait to hold the frame rate).
    void AddFrame(float seconds);
    // The scale for the next frame.
    float Scale() const { return _scale; }

private:
    void Decide();

    Tuning _tuning;
    float _scale;
    static constexpr int WindowCapacity = 256;
    float _frames[WindowCapacity] = {};
    int _count = 0;
    float _elapsed = 0;
    // The last drop, until the window after it shows whether it paid.
    bool _checkingDrop = false;
    float _dropFrom = 1, _medianBeforeDrop = 0;
    // No lower scale than this until the hold runs out.
    float _floor;
    float _holdLeft = 0;
    float _nextHold;
};

} // namespace engine
