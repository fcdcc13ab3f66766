#pragma once

#include "engine/core/error.h"
#include "engine/core/hash.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `head` then `body` to `path` (its folder made when missing) through a temporary file of this
// writer's own, so a reader never sees half of an entry and two runs filling one folder never write into
// one file. `what` names the file in the Io error ("sound cache entry").
Result<void> ReplaceFile(const std::string& path, std::string_view head, std::string_view body,
                         std::string_view what);

// An entry of a binary cache is a 32-byte header (the cache's magic, the entry's key, the number of
// items in the body, a checksum of the body) and then the body, a plain array of items.
using CacheMagic = std::array<char, 8>;

// Opens the entry at `path` and checks its header against `magic`, `key` and the file's size before
// anything is allocated, so a damaged header cannot ask for gigabytes: the number of items and the
// body's checksum, or nothing.
struct CacheEntryHead {
    uint64_t count = 0;
    uint64_t checksum = 0;
};
std::optional<CacheEntryHead> OpenCacheEntry(std::ifstream& in, const std::string& path,
                                             const CacheMagic& magic, uint64_t key, size_t itemSize);

Result<void> WriteCacheEntry(const std::string& path, const CacheMagic& magic, uint64_t key, uint64_t count,
                             std::string_view body, std::string_view what);

// The body of the entry at `path` as `Items` (std::string, std::vector<float>, ...), or nothing when the
// entry is missing, of another cache or key, cut short or damaged.
template <class Items>
std::optional<Items> ReadCacheEntry(const std::string& path, const CacheMagic& magic, uint64_t key) {
    constexpr size_t ItemSize = sizeof(typename Items::value_type);
    std::ifstream in(path, std::ios::binary);
    const std::optional<CacheEntryHead> head = OpenCacheEntry(in, path, magic, key, ItemSize);
    if (!head) {
        return std::nullopt;
    }
    Items items(static_cast<size_t>(head->count), typename Items::value_type{});
    const size_t bytes = items.size() * ItemSize;
    if (!in.read(reinterpret_cast<char*>(items.data()), static_cast<std::streamsize>(bytes)) ||
        HashBytes(items.data(), bytes) != head->checksum) {
        return std::nullopt;
    }
    return items;
}

template <class Items>
Result<void> WriteCacheEntry(const std::string& path, const CacheMagic& magic, uint64_t key,
                             const Items& items, std::string_view what) {
    const std::string_view body(reinterpret_cast<const char*>(items.data()),
                                items.size() * sizeof(typename Items::value_type));
    return WriteCacheEntry(path, magic, key, items.size(), body, what);
}

} // namespace engine
