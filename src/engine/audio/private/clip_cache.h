#pragma once

#include "engine/core/error.h"
#include "engine/core/hash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Rendered clips kept between runs, so a start does not wait for the synthesiser. An entry is
// <folder>/<key as 16 hex digits>.clip: a header (magic, recipe key, sample count, checksum of the
// samples) and the samples as native floats. An entry is only ever a shortcut: one that does not
// match its key, its size or its checksum is rendered again, and a folder that cannot be written only
// costs the time of rendering.

// The key of a recipe's JSON text; `baseKey` folds in the clip a derived recipe re-pitches.
uint64_t RecipeKey(std::string_view recipeJson, uint64_t baseKey = 0);

std::string ClipCachePath(const std::string& folder, uint64_t key);
// The samples of a sound entry for `key`, or nothing when it is missing, short, long or damaged.
std::optional<std::vector<float>> ReadCachedClip(const std::string& path, uint64_t key);
// Writes an entry through a temporary file, so a reader never sees half of one. An Io error when the
// folder cannot be written.
Result<void> WriteCachedClip(const std::string& path, uint64_t key, const std::vector<float>& samples);

} // namespace engine
