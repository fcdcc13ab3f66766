#pragma once

#include <vector>

namespace engine {

// Vibration of the device (or the controller in hand on desktop). The game reaches it through
// Haptics::Current(), which does nothing until the platform (or a test) installs an implementation.
class Haptics {
public:
    virtual ~Haptics() = default;
    // Constant vibration: amplitude and frequency 0..1, for `seconds`.
    virtual void Vibrate(float amplitude, float frequency, float seconds) = 0;
    virtual void Stop() = 0;
    // Whether anything here can vibrate (a phone's motor, a controller with rumble).
    virtual bool IsSupported() const { return false; }

    static Haptics& Current();
    // Not owned; null restores the silent default.
    static void SetCurrent(Haptics* haptics);
};

// Test double: remembers every request.
class RecordingHaptics : public Haptics {
public:
    struct Request {
        float amplitude, frequency, seconds;
    };
    void Vibrate(float amplitude, float frequency, float seconds) override {
        _requests.push_back(Request{amplitude, frequency, seconds});
    }
    void Stop() override { ++_stops; }
    bool IsSupported() const override { return true; }
    const std::vector<Request>& Requests() const { return _requests; }
    int Stops() const { return _stops; }

private:
    std::vector<Request> _requests;
    int _stops = 0;
};

} // namespace engine
