#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioClip;

// The samples of one clip, made off the main thread: read from the clip cache when it holds a good
// entry, else rendered (and offered to the cache). Whoever gets to a queued job first makes it: the
// loader's worker, or a main-thread caller that needs the samples now and would otherwise wait behind
// the queue.
class ClipJob {
public:
    // `cachePath` empty: no cache. `render` runs on whichever thread makes the job and must not touch
    // the engine's services.
    ClipJob(std::function<std::vector<float>()> render, std::string cachePath, uint64_t key,
            size_t sampleCount, bool music);

    bool IsMusic() const { return _music; }

    // Makes the samples when nobody has started to (true), or leaves them to the one who has (false).
    bool MakeIfQueued();
    // Blocks until the samples are made, making them here when nobody has started, and hands them over.
    std::vector<float> Wait();
    // The clip is gone: a job nobody has started is skipped.
    void Abandon() { _abandoned.store(true, std::memory_order_relaxed); }
    bool Abandoned() const { return _abandoned.load(std::memory_order_relaxed); }

    // Handed to the loader's queue (main thread only).
    bool IsQueued() const { return _queued; }
    void SetQueued() { _queued = true; }
    // The clip the samples are for, null once it is gone. Main thread only: whoever keeps a job
    // (a channel waiting to sound the clip) learns from it whether the clip is still there.
    AudioClip* Owner() const { return _owner; }
    void SetOwner(AudioClip* owner) { _owner = owner; }

private:
    enum class State { Queued, Making, Done };
    void Make();

    const std::function<std::vector<float>()> _render;
    const std::string _cachePath;
    const uint64_t _key;
    const size_t _sampleCount;
    const bool _music;
    std::atomic<bool> _abandoned{false};
    bool _queued = false;
    AudioClip* _owner = nullptr;

    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Queued;
    std::vector<float> _samples;
};

// One worker thread that makes clip jobs, every effect before any music (a fight needs its hits before
// its song), and keeps the finished ones until the main thread collects them. Effects are queued when
// they are registered; music, a few megabytes a piece of which a scene plays one, waits until it is first
// asked for. The worker starts with the first job; stopping (the destructor) lets the job in hand
// finish, drops the rest (a clip still waiting then makes its own samples when asked for them) and
// joins. Everything but the worker runs on the main thread.
class ClipLoader {
public:
    ClipLoader() = default;
    ~ClipLoader();
    ClipLoader(const ClipLoader&) = delete;
    ClipLoader& operator=(const ClipLoader&) = delete;

    // Queues an effect's job at once; keeps music's until Request.
    void Register(std::shared_ptr<ClipJob> job);
    // Queues a job not queued yet.
    void Request(const std::shared_ptr<ClipJob>& job);
    // Queues every job still kept back.
    void RequestAll();
    // The jobs the worker finished since the last call (main thread).
    std::vector<std::shared_ptr<ClipJob>> TakeFinished();
    // Blocks until the queue is empty and the worker idle.
    void WaitIdle();

private:
    void Queue(std::shared_ptr<ClipJob> job);
    void Run();

    std::vector<std::shared_ptr<ClipJob>> _later;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::shared_ptr<ClipJob>> _effects;
    std::deque<std::shared_ptr<ClipJob>> _music;
    std::vector<std::shared_ptr<ClipJob>> _finished;
    size_t _busy = 0;
    bool _stopping = false;
    std::thread _worker;
};

// The current engine's loader, which loaded clips use.
ClipLoader& CurrentClipLoader();

} // namespace engine
