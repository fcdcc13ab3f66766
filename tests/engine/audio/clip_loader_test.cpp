/*
 * Exercises audio clip loading from JSON resources and from jobs made by hand. The hand-made jobs
 * carry render functions that either note their name and thread in a RenderLog or wait at a
 * ClipGate, so a test can hold the worker on one job while it queues others. Jobs enter the shared
 * loader through Register and Request, and their samples are made by its worker or by whoever
 * calls Samples(). As the loader is shared, each test with hand-made jobs drains or stops it
 * before its RenderLog, which the render functions point at, goes away.
 */
#include "clip_gate.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/private/clip_loader.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"
#include "support/temp_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

using audio_testing::ClipGate;
using audio_testing::MakeJob;

// Remembers which jobs rendered, in order, and on which thread.
struct RenderLog {
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;

    // The returned function keeps a pointer to this log, so the log must outlive any job that may
    // still render. Name and thread are pushed under one lock, so the same index in order and
    // threads belongs to the same render.
    std::function<std::vector<float>()> Render(std::string name, size_t count = 64) {
        return [this, name = std::move(name), count] {
            std::lock_guard lock(mutex);
            order.push_back(name);
            threads.push_back(std::this_thread::get_id());
            return std::vector<float>(count, 0.25f);
        };
    }
    // Copies under the lock, since the worker may still be adding names while a test compares.
    std::vector<std::string> Order() {
        std::lock_guard lock(mutex);
        return order;
    }
};

struct Recipe {
    const char* name;
    const char* json;
};

// Runs the same test for each kind of recipe. The constructor writes the base clip because the
// Derived case refers to it by the path "Audio/Base".
class LoadedClipTest : public ::testing::TestWithParam<Recipe> {
protected:
    LoadedClipTest() {
        engine::RegisterAudioClipKind();
        _content.WriteResource("Audio/Base",
                               R"({"kind": "AudioClip", "voices": [{"wave": "saw", "duration": 0.1}]})");
    }
    // This body runs before the members are destroyed, so the loaded resources are cleared while
    // the temporary content still exists.
    ~LoadedClipTest() override { engine::Resources::Clear(); }
    testing_support::TempContent _content;
};

// The game sees a clip's length from the moment it is loaded; the samples come later and have
// exactly that length, the same on every load.
TEST_P(LoadedClipTest, HasItsLengthAtOnceAndItsSamplesWhenAskedFor) {
    _content.WriteResource("Audio/Clip", GetParam().json);
    engine::AudioClip* clip = engine::Resources::Load<engine::AudioClip>("Audio/Clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsReady()) << "only a frame's start or a caller hands samples over";
    const size_t count = clip->SampleCount();
    EXPECT_GT(count, 0u);
    EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(count) / engine::AudioSampleRate);
    const std::vector<float> samples = clip->Samples();
    EXPECT_TRUE(clip->IsReady());
    EXPECT_EQ(samples.size(), count);
    // Single zero samples are fine; the count equals the size only when the whole buffer is zero.
    EXPECT_NE(std::count(samples.begin(), samples.end(), 0.0f), static_cast<long>(count)) << "silent";
    // Recipe() can be null, so the comparison with a direct render is made just for clips that
    // have one.
    if (clip->Recipe()) {
        EXPECT_EQ(samples, engine::RenderPatch(*clip->Recipe()));
    }
    // The samples were copied above, so the comparison at the end does not need the first clip to
    // survive this.
    engine::Resources::Clear();
    engine::AudioClip* again = engine::Resources::Load<engine::AudioClip>("Audio/Clip");
    ASSERT_NE(again, nullptr);
    // The first load got its samples through Samples(), this one gets them through the loader;
    // both routes must give equal results.
    engine::FinishLoadingClips();
    EXPECT_TRUE(again->IsReady());
    EXPECT_EQ(again->Samples(), samples);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadedClipTest,
    ::testing::Values(
        Recipe{"Voices",
               R"({"kind": "AudioClip", "voices": [{"wave": "square", "start": 0.013, "duration": 0.07}]})"},
        Recipe{"Derived", R"({"kind": "AudioClip", "base": "Audio/Base", "pitch": 1.7, "stretch": 1.31})"},
        Recipe{"Music",
               R"({"kind": "AudioClip", "sequence": {"bpm": 133, "tracks": [{"notes": "C4 . E4 G4 -"}]}})"}),
    [](const ::testing::TestParamInfo<Recipe>& info) { return info.param.name; });

TEST(ClipLoader, MusicWaitsUntilAskedForAndEffectsGoFirst) {
    // Starts from an idle loader, so work left by another test can neither hold up the gate's job
    // nor add to the finished jobs counted below.
    engine::FinishLoadingClips();
    engine::ClipLoader& loader = engine::CurrentClipLoader();
    RenderLog log;
    ClipGate gate;
    // The worker is held at the first job while the rest are queued, so their order is the loader's.
    auto held = MakeJob(gate.Render(16), 16);
    auto song = MakeJob(log.Render("song"), 64, true);
    auto other = MakeJob(log.Render("other song"), 64, true);
    auto hit = MakeJob(log.Render("hit"), 64);
    loader.Register(held);
    loader.Register(song);
    loader.Register(other);
    loader.Request(song);
    // The effect is registered last and never requested, yet it must render before the song that
    // was requested earlier.
    loader.Register(hit);
    gate.Open();
    loader.WaitIdle();
    EXPECT_EQ(log.Order(), (std::vector<std::string>{"hit", "song"})) << "the other song was never asked for";
    loader.RequestAll();
    loader.WaitIdle();
    EXPECT_EQ(log.Order(), (std::vector<std::string>{"hit", "song", "other song"}));
    // The four are the held job, the hit and both songs. Taking them empties the list, so a second
    // call returns nothing.
    EXPECT_EQ(loader.TakeFinished().size(), 4u);
    EXPECT_TRUE(loader.TakeFinished().empty());
}

TEST(ClipLoader, SamplesAskedForAreMadeByTheCallerOrWaitedFor) {
    RenderLog log;
    // Nobody has started on it: the caller makes it rather than wait behind the queue.
    auto kept = MakeJob(log.Render("kept", 32), 32, true);
    engine::AudioClip keptClip(32, kept);
    engine::CurrentClipLoader().Register(kept);
    EXPECT_EQ(keptClip.Samples(), std::vector<float>(32, 0.25f));
    ASSERT_EQ(log.threads.size(), 1u);
    EXPECT_EQ(log.threads[0], std::this_thread::get_id());

    // The worker is making it: the caller waits for the worker's samples.
    ClipGate gate;
    auto making = MakeJob(gate.Render(24, 0.75f), 24);
    engine::AudioClip makingClip(24, making);
    engine::CurrentClipLoader().Register(making);
    // This thread is about to block in Samples(), so another one has to open the gate. It first
    // waits until the render has begun, so the gate is still shut when the job is picked up.
    std::thread opener([&gate] {
        while (!gate.Started()) {
            std::this_thread::yield();
        }
        gate.Open();
    });
    EXPECT_EQ(makingClip.Samples(), std::vector<float>(24, 0.75f));
    opener.join();
    engine::FinishLoadingClips();
}

TEST(ClipLoader, AClipGoneBeforeItsTurnIsNeverRendered) {
    RenderLog log;
    ClipGate gate;
    auto held = MakeJob(gate.Render(8), 8);
    engine::CurrentClipLoader().Register(held);
    auto job = MakeJob(log.Render("gone"), 64);
    auto clip = std::make_unique<engine::AudioClip>(64, job);
    engine::CurrentClipLoader().Register(job);
    // The clip dies while its job is still queued behind the held one. The test's own pointer
    // keeps the job alive, so its owner can be checked afterwards.
    clip.reset();
    gate.Open();
    engine::FinishLoadingClips();
    EXPECT_TRUE(log.Order().empty());
    EXPECT_EQ(job->Owner(), nullptr);
}

// Stopping the engine while the worker is busy joins it: nothing renders afterwards, and a clip that
// outlives the engine still gets its samples (made by the caller when its job was dropped).
TEST(ClipLoader, StoppingWhileLoadingJoinsTheWorker) {
    // Log, clips and jobs are declared outside the engine's scope so that they outlive it.
    RenderLog log;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    std::vector<std::shared_ptr<engine::ClipJob>> jobs;
    {
        engine::Engine engine;
        engine.Start();
        for (int i = 0; i < 8; ++i) {
            jobs.push_back(MakeJob(log.Render("clip " + std::to_string(i), 4096), 4096, i % 2 == 0));
            clips.push_back(std::make_unique<engine::AudioClip>(4096, jobs.back()));
            engine::CurrentClipLoader().Register(jobs.back());
            // Even-numbered jobs are music, which would stay unrendered without a request.
            engine::CurrentClipLoader().Request(jobs.back());
        }
        engine.Stop();
    }
    // Can be anything from 0 to 8, depending on how far the worker got before Stop joined it.
    const size_t renderedByWorker = log.Order().size();
    EXPECT_LE(renderedByWorker, clips.size());
    for (const auto& clip : clips) {
        EXPECT_EQ(clip->Samples().size(), 4096u);
    }
    EXPECT_EQ(log.Order().size(), clips.size()) << "every clip rendered once, by the worker or here";
    // Entries past the worker's count came from the Samples() calls above. If the worker made 3
    // clips, entries 3 to 7 must carry this thread's id.
    for (size_t i = renderedByWorker; i < log.threads.size(); ++i) {
        EXPECT_EQ(log.threads[i], std::this_thread::get_id());
    }
}

} // namespace
