/*
 * Checks how audio sources share the channels of an AudioSystem, using a device that makes no
 * sound and writes down what it is told. A source's calls go to the system, which picks a channel
 * and passes Play, Stop and SetVolume to RecordingOutput, and that fills the OutputLog the tests
 * read. IsPlaying and PlayingCount give the game's view and the log gives the device's; the two
 * may differ while a clip is still loading. Time moves only when the world is stepped, by 1/60 s a
 * frame.
 */
#include "clip_gate.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using testing_support::TestWorld;

// Remembers what the system told the device, per channel.
struct OutputLog {
    struct ChannelState {
        // Compared by address only, to tell which clip a channel was given last.
        const engine::AudioClip* clip = nullptr;
        float volume = 0;
        bool loop = false;
        // Play sets this and Stop clears it, while clip keeps its value after a stop. To know
        // whether a clip can be heard, both must be looked at.
        bool sounding = false;
    };
    // An entry appears with the first call that names its channel, be it Play, Stop or SetVolume.
    // A missing entry therefore means the device was never told anything about that channel.
    std::map<int, ChannelState> channels;
    int plays = 0;
};

// The system owns this object once it is handed over, so the results live in a log outside it that
// the test can still read.
class RecordingOutput final : public engine::AudioOutput {
public:
    explicit RecordingOutput(OutputLog& log) : _log(log) {}
    bool IsSilent() const override { return true; }
    void Play(int channel, const engine::AudioClip& clip, float volume, bool loop) override {
        _log.channels[channel] = {&clip, volume, loop, true};
        ++_log.plays;
    }
    void Stop(int channel) override { _log.channels[channel].sounding = false; }
    void SetVolume(int channel, float volume) override { _log.channels[channel].volume = volume; }

private:
    OutputLog& _log;
};

// The samples are a constant 0.1, since only the length matters here: 0.5 s gives half of
// AudioSampleRate samples.
engine::AudioClip MakeClip(float seconds) {
    return engine::AudioClip(
        std::vector<float>(static_cast<size_t>(seconds * engine::AudioSampleRate), 0.1f));
}

class AudioSourceTest : public testing::Test {
protected:
    // Members are built in the order they are declared, not in the order of this list. The log and
    // the world must stay declared before system, because its initializer uses both.
    AudioSourceTest()
        : system(
              world->AddSystem<engine::AudioSystem>(world.world(), std::make_unique<RecordingOutput>(log))) {}

    engine::AudioSource* NewSource(const engine::AudioClip* clip = nullptr, bool music = false) {
        auto* source = world->CreateGameObject("Source")->AddComponent<engine::AudioSource>();
        // SetClip wants a non-const pointer, and the cast lets tests pass clips they hold as
        // const. Without a clip the source can still play one-shots, which bring their own.
        source->SetClip(const_cast<engine::AudioClip*>(clip));
        source->SetMusic(music);
        return source;
    }

    OutputLog log; // outlives the world, whose teardown still stops sources
    TestWorld world;
    engine::AudioSystem& system;
    engine::AudioClip halfSecond = MakeClip(0.5f);
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnRealTimeEvenWhilePaused) {
    engine::AudioSource* source = NewSource(&halfSecond);
    world.Step();
    world->GetTime().timeScale = 0; // the pause menu: sound goes on
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    world.Step(29); // 0.483 s
    EXPECT_TRUE(source->IsPlaying());
    world.Step(1);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // Two seconds is four times the clip's length, so only a loop can still be playing.
    world.Step(120);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(log.channels.at(1).loop);
}

TEST_F(AudioSourceTest, BusyEffectChannelsGiveWayOldestFirst) {
    engine::AudioClip longClip = MakeClip(2.0f);
    std::vector<engine::AudioSource*> sources;
    // There is one source for each channel, but one channel is reserved for music, so the last
    // source finds no free effect channel. The 2 s clip lasts 120 frames and must outlast the
    // starts below, which take one frame each.
    for (int i = 0; i < engine::AudioSystem::ChannelCount; ++i) {
        sources.push_back(NewSource(&longClip));
    }
    world.Step();
    for (int i = 0; i + 1 < engine::AudioSystem::ChannelCount; ++i) {
        sources[static_cast<size_t>(i)]->Play();
        world.Step(); // each one starts a frame after the last
    }
    EXPECT_EQ(system.PlayingCount(), engine::AudioSystem::ChannelCount - 1);
    sources.back()->Play();
    EXPECT_FALSE(sources.front()->IsPlaying());
    EXPECT_TRUE(sources[1]->IsPlaying());
    EXPECT_TRUE(sources.back()->IsPlaying());
    // Checking for the entry itself is stricter than checking for sound: even a Stop sent to the
    // music channel would have created it.
    EXPECT_FALSE(log.channels.count(engine::AudioSystem::MusicChannel));
}

TEST_F(AudioSourceTest, MusicHasOneChannelOfItsOwn) {
    engine::AudioSource* first = NewSource(&halfSecond, true);
    engine::AudioSource* second = NewSource(&halfSecond, true);
    engine::AudioSource* effect = NewSource(&halfSecond);
    world.Step();
    first->Play();
    effect->Play();
    // The effect started between the two music sources keeps playing, so the second track replaces
    // the first instead of the most recent sound.
    second->Play();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(log.channels.at(engine::AudioSystem::MusicChannel).sounding);
}

TEST_F(AudioSourceTest, VolumeAndMasterVolumeReachPlayingSoundsAtOnce) {
    engine::AudioSource* source = NewSource(&halfSecond);
    world.Step();
    source->SetVolume(0.8f);
    // The source's volume and the one-shot's own scale multiply: 0.8 * 0.5 = 0.4. The scale is
    // kept for later changes, so a source volume of 1 and a master of 0.25 give 0.125. No frame is
    // stepped in between, so each setter must reach the device itself.
    source->PlayOneShot(&halfSecond, 0.5f);
    constexpr float headroom = engine::AudioSystem::MixHeadroom;
    EXPECT_FLOAT_EQ(log.channels.at(1).volume, 0.4f * headroom);
    source->SetVolume(0.0f); // the sound switch turned off mid-effect
    EXPECT_FLOAT_EQ(log.channels.at(1).volume, 0.0f);
    source->SetVolume(1.0f);
    system.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(log.channels.at(1).volume, 0.125f * headroom);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapUpToTheirLimitAndEndWithTheSource) {
    engine::AudioSource* source = NewSource(&halfSecond);
    world.Step();
    for (int i = 0; i < engine::AudioSource::MaxOneShots; ++i) {
        source->PlayOneShot(&halfSecond);
    }
    EXPECT_EQ(system.PlayingCount(), engine::AudioSource::MaxOneShots);
    // One more than the limit still plays, but in place of an older one, so the count does not
    // grow.
    source->PlayOneShot(&halfSecond);
    EXPECT_EQ(system.PlayingCount(), engine::AudioSource::MaxOneShots);

    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(system.PlayingCount(), 0);
    source->PlayOneShot(&halfSecond); // an inactive source stays quiet
    EXPECT_EQ(system.PlayingCount(), 0);

    source->gameObject().SetActive(true);
    source->Play();
    world->Destroy(&source->gameObject());
    // Destroy is followed by a step before the count is read, unlike SetActive above, which
    // silences the source within the call.
    world.Step();
    EXPECT_EQ(system.PlayingCount(), 0);
}

TEST(AudioInstall, NeverFailsAndLogsNoErrors) {
    // First whatever the environment offers (the test runner asks for SDL's dummy driver), then a
    // driver that cannot exist: both must come up, the second silently.
    for (const char* driver : {static_cast<const char*>(nullptr), "no-such-driver"}) {
        if (driver != nullptr) {
            // The variable stays set for the rest of the process, so the untouched environment has
            // to be tried first.
            setenv("SDL_AUDIODRIVER", driver, 1);
        }
        // Declared outside the inner block so that errors logged while the world is torn down are
        // counted too.
        testing_support::LogCapture capture;
        {
            TestWorld world;
            engine::AudioSystem& system = engine::InstallAudio(world.world());
            // A second install on the same world must hand back the system already there instead
            // of adding another.
            EXPECT_EQ(&engine::InstallAudio(world.world()), &system);
            if (driver != nullptr) {
                EXPECT_TRUE(system.IsSilent());
            }
            engine::AudioClip clip = MakeClip(0.1f);
            auto* source = world->CreateGameObject("Source")->AddComponent<engine::AudioSource>();
            world.Step();
            source->PlayOneShot(&clip);
            EXPECT_TRUE(source->IsPlaying());
            world.StepSeconds(0.2f);
            EXPECT_FALSE(source->IsPlaying());
        }
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
    }
}

} // namespace

namespace {

TEST_F(AudioSourceTest, WhenEveryOneShotRingsTheOldestGivesWay) {
    std::vector<engine::AudioClip> clips;
    // All clips are in the vector before any address is taken. Adding one later could move the
    // others and break the pointers that the sources and the log hold.
    for (int i = 0; i < 7; ++i) {
        clips.push_back(MakeClip(i == 1 ? 0.1f : 2.0f)); // the second one is short
    }
    // Looks through all channels because a one-shot may land on any of them, and asks for sounding
    // as well because a stopped channel still names its last clip.
    auto sounding = [&](int index) {
        for (const auto& [channel, state] : log.channels) {
            if (state.clip == &clips[static_cast<size_t>(index)] && state.sounding) {
                return true;
            }
        }
        return false;
    };
    engine::AudioSource* source = NewSource();
    world.Step();
    for (int i = 0; i < 4; ++i) {
        source->PlayOneShot(&clips[static_cast<size_t>(i)]);
    }
    source->PlayOneShot(&clips[4]); // all four ring: the first gives way
    EXPECT_FALSE(sounding(0));
    world.StepSeconds(0.2f); // the short one ends and frees its slot
    // Clips 2, 3 and 4 still ring and clip 1 has ended, so clip 5 takes the free slot and
    // displaces nothing. Clip 6 then finds 2, 3, 4 and 5 ringing and replaces 2. The first four
    // started in the same frame, so age has to follow the order of the calls.
    source->PlayOneShot(&clips[5]);
    source->PlayOneShot(&clips[6]); // now the oldest is the third
    EXPECT_FALSE(sounding(2));
    for (int i : {3, 4, 5, 6}) {
        EXPECT_TRUE(sounding(i)) << i;
    }
}

// What happens to a sound asked for while its clip is still loading, frame by frame.
struct LateClip {
    const char* name;
    bool loop;
    int framesUntilLoaded; // after the play request
    int stopAtFrame;       // -1: never stopped
    bool clipGone;         // the clip is destroyed before its samples arrive
    // The expected result: true means the device gets exactly one Play, false means it gets none.
    bool heard;
};

class LateClipTest : public AudioSourceTest, public ::testing::WithParamInterface<LateClip> {};

// The game's view of the sound (playing for the clip's length) never waits for the samples; the
// device hears it from the first frame that finds them there, if it still sounds by then.
TEST_P(LateClipTest, PlaysForTheGameAtOnceAndIsHeardOnceLoadedIfStillSounding) {
    const LateClip& c = GetParam();
    constexpr size_t count = engine::AudioSampleRate / 2; // half a second, 30 frames
    audio_testing::ClipGate gate;
    auto job = audio_testing::MakeJob(gate.Render(count), count);
    // The clip knows its sample count before the job has rendered anything, which is how the
    // source can time the sound without the samples.
    auto clip = std::make_unique<engine::AudioClip>(count, job);
    engine::CurrentClipLoader().Register(job);
    engine::AudioSource* source = NewSource(clip.get());
    source->SetLoop(c.loop);
    world.Step();
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    for (int frame = 0; frame < c.framesUntilLoaded; ++frame) {
        // Stop comes before the check of the same frame, so with stopAtFrame 2 the source plays in
        // frames 0 and 1 and is quiet from frame 2 on. An unlooped clip plays in frames 0 to 29.
        if (frame == c.stopAtFrame) {
            source->Stop();
        }
        EXPECT_EQ(source->IsPlaying(), (c.stopAtFrame < 0 || frame < c.stopAtFrame) && (c.loop || frame < 30))
            << frame;
        world.Step();
    }
    if (c.clipGone) {
        // The source lets go of the clip before it is destroyed, so it is not left with a dangling
        // pointer. The loader still has the job, which then finishes with no clip waiting for it.
        source->SetClip(nullptr);
        clip.reset();
    }
    gate.Open();
    // Waiting here means the samples are ready when the log is checked. No plays at that point
    // shows that the device is started by a frame, not by the loader.
    engine::CurrentClipLoader().WaitIdle();
    EXPECT_EQ(log.plays, 0) << "the device hears nothing before a frame collects the samples";
    world.Step();
    EXPECT_EQ(log.plays, c.heard ? 1 : 0);
    if (c.heard) {
        EXPECT_EQ(log.channels.at(1).clip, clip.get());
        EXPECT_EQ(log.channels.at(1).loop, c.loop);
    }
    world.Step(40);
    EXPECT_EQ(log.plays, c.heard ? 1 : 0) << "a sound is started on the device once";
    // A loop whose clip is gone still counts as playing for the game, although the device never
    // heard it.
    EXPECT_EQ(source->IsPlaying(), c.loop && c.stopAtFrame < 0);
}

// Load times are chosen around the 30 frames of the clip: 5 falls inside it, 40 after its end, and
// 100 in the fourth round of a loop.
INSTANTIATE_TEST_SUITE_P(Cases, LateClipTest,
                         ::testing::Values(LateClip{"LoadedWhilePlaying", false, 5, -1, false, true},
                                           LateClip{"LoadedAfterItEnded", false, 40, -1, false, false},
                                           LateClip{"StoppedBeforeLoaded", false, 5, 2, false, false},
                                           LateClip{"LoopLoadedLate", true, 100, -1, false, true},
                                           LateClip{"ClipGoneBeforeLoaded", true, 5, -1, true, false}),
                         [](const ::testing::TestParamInfo<LateClip>& info) { return info.param.name; });

} // namespace
