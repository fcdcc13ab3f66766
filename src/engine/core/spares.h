#pragma once

#include <memory>
#include <vector>

namespace engine {

// Takes a kept record from `spares`, or makes a new one when none is left: lists of short-lived
// records (delayed calls, tweens) reuse their memory instead of allocating for each.
template <typename T> std::unique_ptr<T> TakeSpare(std::vector<std::unique_ptr<T>>& spares) {
    if (spares.empty()) {
        return std::make_unique<T>();
    }
    std::unique_ptr<T> spare = std::move(spares.back());
    spares.pop_back();
    return spare;
}

} // namespace engine
