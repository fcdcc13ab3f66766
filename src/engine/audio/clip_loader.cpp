/*
 * Makes clip samples on a worker thread, or on the caller's thread when they are needed first. A
 * job passes from the loader's queue to the worker, which claims it, fills it from the cache or
 * the renderer and lists it as finished. The claim is a state change under the job's own mutex, so
 * each job is made once; the loader's mutex guards the queues, the finished list and the counters.
 */
#include "engine/audio/private/clip_loader.h"

#include "engine/audio/private/clip_cache.h"

#include <optional>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

ClipJob::ClipJob(std::function<std::vector<float>()> render, std::string cachePath, uint64_t key,
                 size_t sampleCount, bool music)
    : _render(std::move(render)), _cachePath(std::move(cachePath)), _key(key), _sampleCount(sampleCount),
      _music(music) {}

void ClipJob::Make() {
    std::vector<float> samples;
    std::optional<std::vector<float>> cached;
    if (!_cachePath.empty()) {
        cached = ReadCachedClip(_cachePath, _key);
    }
    // An entry of another length than the recipe's is as untrustworthy as a damaged one: the clip's
    // length was promised to the game when it was registered.
    if (cached && cached->size() == _sampleCount) {
        samples = std::move(*cached);
    } else {
        samples = _render();
        // Cuts or pads with silence to the promised length: 990 rendered samples for a count of
        // 1000 gain 10 zeros.
        samples.resize(_sampleCount, 0.0f);
        if (!_cachePath.empty()) {
            // An entry that cannot be written is rendered again next time; the clip is whole anyway.
            (void)WriteCachedClip(_cachePath, _key, samples);
        }
    }
    // The lock is taken only after the slow work, so a second caller of MakeIfQueued learns at
    // once that the job is claimed. Samples and state change together, so whoever sees Done finds
    // them complete.
    std::lock_guard lock(_mutex);
    _samples = std::move(samples);
    _state = State::Done;
    _done.notify_all();
}

bool ClipJob::MakeIfQueued() {
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Queued) {
            return false;
        }
        _state = State::Making;
    }
    Make();
    return true;
}

std::vector<float> ClipJob::Wait() {
    // False means another thread has claimed the job, perhaps finishing it already; the predicate
    // then lets the wait return at once.
    if (!MakeIfQueued()) {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _state == State::Done; });
    }
    std::lock_guard lock(_mutex);
    // The samples are moved out, so only the first call gets them.
    return std::move(_samples);
}

ClipLoader::~ClipLoader() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Clearing the queues drops only the loader's references; a job held elsewhere stays
        // Queued and can still be made through Wait.
        _effects.clear();
        _music.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        _worker.join();
    }
}

void ClipLoader::Register(std::shared_ptr<ClipJob> job) {
    if (!job->IsMusic()) {
        Queue(std::move(job));
        return;
    }
    // Request leaves its job in this list, so queued and abandoned entries are swept out here
    // before the list grows.
    std::erase_if(_later,
                  [](const std::shared_ptr<ClipJob>& kept) { return kept->IsQueued() || kept->Abandoned(); });
    _later.push_back(std::move(job));
}

void ClipLoader::Request(const std::shared_ptr<ClipJob>& job) {
    if (!job->IsQueued()) {
        Queue(job);
    }
}

void ClipLoader::RequestAll() {
    for (std::shared_ptr<ClipJob>& job : _later) {
        if (!job->IsQueued() && !job->Abandoned()) {
            Queue(std::move(job));
        }
    }
    _later.clear();
}

void ClipLoader::Queue(std::shared_ptr<ClipJob> job) {
    job->SetQueued();
    {
        std::lock_guard lock(_mutex);
        (job->IsMusic() ? _music : _effects).push_back(std::move(job));
    }
    // Only the first job finds no thread to join. It is already in its queue, so the new worker
    // sees it even if the notification comes too early.
    if (!_worker.joinable()) {
        _worker = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

std::vector<std::shared_ptr<ClipJob>> ClipLoader::TakeFinished() {
    std::vector<std::shared_ptr<ClipJob>> finished;
    std::lock_guard lock(_mutex);
    finished.swap(_finished);
    return finished;
}

void ClipLoader::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _busy == 0 && _effects.empty() && _music.empty(); });
}

void ClipLoader::Run() {
#ifdef __linux__
    // Loading is background work: the frame being played keeps its core when there are few.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_effects.empty() || !_music.empty(); });
        if (_stopping) {
            return;
        }
        std::deque<std::shared_ptr<ClipJob>>& queue = _effects.empty() ? _music : _effects;
        std::shared_ptr<ClipJob> job = std::move(queue.front());
        queue.pop_front();
        // Counted before unlocking, so WaitIdle does not take an emptied queue for idleness while
        // this job is being made.
        ++_busy;
        lock.unlock();
        // Stays false when the clip is gone or a Wait call claimed the job first; such a job never
        // enters the finished list.
        const bool made = !job->Abandoned() && job->MakeIfQueued();
        lock.lock();
        --_busy;
        if (made) {
            _finished.push_back(std::move(job));
        }
        // Checked after the job is listed, so TakeFinished called after WaitIdle also gets the
        // last one.
        if (_busy == 0 && _effects.empty() && _music.empty()) {
            _idle.notify_all();
        }
    }
}

} // namespace engine
