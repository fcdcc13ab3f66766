#pragma once

#include "engine/audio/private/clip_loader.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace audio_testing {

// A render that waits until the test lets it finish, so the test decides when a clip has loaded. A
// gate left shut opens when it goes, so a failed test never leaves the worker waiting.
class ClipGate {
public:
    ~ClipGate() { Open(); }
    void Open() {
        if (!_opened.exchange(true)) {
            _open.set_value();
        }
    }
    // Whether the render has begun (it may be waiting at the gate).
    bool Started() const { return _started->load(); }
    std::function<std::vector<float>()> Render(size_t count, float value = 0.5f) {
        return [future = _future, started = _started, count, value] {
            started->store(true);
            future.wait();
            return std::vector<float>(count, value);
        };
    }

private:
    std::promise<void> _open;
    std::shared_future<void> _future = _open.get_future().share();
    std::atomic<bool> _opened{false};
    std::shared_ptr<std::atomic<bool>> _started = std::make_shared<std::atomic<bool>>(false);
};

inline std::shared_ptr<engine::ClipJob> MakeJob(std::function<std::vector<float>()> render, size_t count,
                                                bool music = false) {
    return std::make_shared<engine::ClipJob>(std::move(render), std::string(), 0, count, music);
}

} // namespace audio_testing
