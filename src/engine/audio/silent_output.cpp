/*
 * An audio output whose play, stop and volume calls do nothing and which reports itself silent,
 * handed out through the base-class pointer.
 */
#include "engine/audio/audio_output.h"

namespace engine {
namespace {

class SilentAudioOutput final : public AudioOutput {
public:
    bool IsSilent() const override { return true; }
    void Play(int, const AudioClip&, float, bool) override {}
    void Stop(int) override {}
    void SetVolume(int, float) override {}
};

} // namespace

std::unique_ptr<AudioOutput> MakeSilentAudioOutput() {
    return std::make_unique<SilentAudioOutput>();
}

} // namespace engine
