#pragma once

#include <algorithm>
#include <cmath>

namespace engine::animator_detail {

template <typename Fire>
void ForEachPassedEvent(const AnimationClip& clip, double from, double to, bool inclusive, Fire&& fire) {
    const auto& events = clip.Events();
    if (events.empty()) {
        return;
    }
    const double length = clip.Length();
    if (!clip.Loop()) {
        from = std::clamp(from, 0.0, length);
        to = std::clamp(to, 0.0, length);
    }
    if (from == to) {
        if (!inclusive) {
            return;
        }
        const double at = clip.Loop() ? from - std::floor(from / length) * length : from;
        for (const AnimationEvent& event : events) {
            if (event.time == at) {
                fire(event);
            }
        }
        return;
    }
    // Events repeat every `length` in a looping clip; in a non-looping one only the first cycle exists.
    const bool forward = to > from;
    long long firstCycle = clip.Loop() ? static_cast<long long>(std::floor(from / length)) : 0;
    const long long lastCycle = clip.Loop() ? static_cast<long long>(std::floor(to / length)) : 0;
    // A very short looping clip in a long frame: only the latest cycles matter, and the count stays bounded.
    constexpr long long MaxCycles = 64;
    if (forward && lastCycle - firstCycle > MaxCycles) {
        firstCycle = lastCycle - MaxCycles;
    } else if (!forward && firstCycle - lastCycle > MaxCycles) {
        firstCycle = lastCycle + MaxCycles;
    }
    const auto passed = [&](double at) {
        return forward ? ((at > from || (inclusive && at == from)) && at <= to)
                       : ((at < from || (inclusive && at == from)) && at >= to);
    };
    if (forward) {
        for (long long cycle = firstCycle; cycle <= lastCycle; ++cycle) {
            for (const AnimationEvent& event : events) {
                if (passed(static_cast<double>(cycle) * length + event.time)) {
                    fire(event);
                }
            }
        }
    } else {
        for (long long cycle = firstCycle; cycle >= lastCycle; --cycle) {
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                if (passed(static_cast<double>(cycle) * length + it->time)) {
                    fire(*it);
                }
            }
        }
    }
}

} // namespace engine::animator_detail
