#pragma once

#include <memory>

namespace engine {

class AudioClip;

// Where mixed channels are heard. The audio system keeps every voice's timing and state itself and
// only tells the output what to sound, so a silent output behaves exactly like a real device.
// Channel 0 is the music channel; the others carry effects.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool IsSilent() const = 0;
    // Starts `clip` on `channel`, replacing whatever it played. `volume` is 0..1.
    virtual void Play(int channel, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    // Once a frame, before the frame's sounds start: an output spreads work of its own (converting a
    // long clip to the device's format) over frames here instead of holding up one frame.
    virtual void Update() {}
};

std::unique_ptr<AudioOutput> MakeSilentAudioOutput();
// Opens the sound device through SDL_mixer with `channelCount` channels; null (with a log line)
// when no device can be opened.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput(int channelCount);

} // namespace engine
