// The sound device's output on SDL's dummy driver: what it hands the mixer and when.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

engine::AudioClip MakeClip(float seconds) {
    return engine::AudioClip(
        std::vector<float>(static_cast<size_t>(seconds * engine::AudioSampleRate), 0.25f));
}

// A long clip is converted to the device's format a slice per frame, so asking for music never holds
// up the frame that asks; an effect still sounds from the frame that asks for it.
TEST(SdlAudioOutput, ConvertsLongClipsOverFramesAndShortOnesAtOnce) {
    std::unique_ptr<engine::AudioOutput> output = engine::OpenSdlAudioOutput(4);
    if (output == nullptr) {
        GTEST_SKIP() << "no SDL audio driver here";
    }
    const engine::AudioClip hit = MakeClip(0.2f);
    const engine::AudioClip music = MakeClip(10);
    output->Play(1, hit, 1, false);
    EXPECT_TRUE(Mix_Playing(1));

    output->Play(0, music, 1, true);
    EXPECT_FALSE(Mix_Playing(0));
    int frames = 0;
    for (; frames < 240 && !Mix_Playing(0); ++frames) {
        output->Update();
    }
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_GT(frames, 5) << "ten seconds of sound converted in too few frames to spread the work";
    EXPECT_LT(frames, 120);

    // Converted once: the same clip starts at once the next time, and a stop cancels a waiting start.
    output->Stop(0);
    output->Play(0, music, 1, false);
    EXPECT_TRUE(Mix_Playing(0));
    const engine::AudioClip other = MakeClip(10);
    output->Play(2, other, 1, false);
    output->Stop(2);
    for (int i = 0; i < 60; ++i) {
        output->Update();
    }
    EXPECT_FALSE(Mix_Playing(2));
}

} // namespace
