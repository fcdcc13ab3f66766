/*
 * Replaces files by filling a temporary and renaming it over the target, and builds cache entries
 * on top of that. Opening an entry checks its header against the file's size and leaves the stream
 * at the first byte of the body; comparing the body's checksum is left to the caller.
 */
#include "engine/core/cache_file.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace engine {

Result<void> ReplaceFile(const std::string& path, std::string_view head, std::string_view body,
                         std::string_view what) {
    std::error_code ec;
    // An error here is not examined: without the folder the open below fails, and that is reported
    // as a write error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::random_device entropy;
    const std::string temporary = path + ".tmp" + std::to_string(entropy());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        // A failed open or write leaves the stream failed, so this one test after the flush covers
        // them all.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return Error::Of(ErrorCode::Io, "cannot write the " + std::string(what) + " " + temporary);
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Taken before the removal, which overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return Error::Of(ErrorCode::Io, "cannot replace the " + std::string(what) + " " + path + ": " + why);
    }
    return {};
}

namespace {

struct Header {
    CacheMagic magic;
    uint64_t key;
    uint64_t count;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

} // namespace

std::optional<CacheEntryHead> OpenCacheEntry(std::ifstream& in, const std::string& path,
                                             const CacheMagic& magic, uint64_t key, size_t itemSize) {
    Header header{};
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The division bounds the count first, so the multiplication after it cannot overflow. With
    // 4-byte items and a 72-byte file the limit is (72 - 32) / 4 = 10, and only a count of 10 then
    // matches the size.
    if (!in || ec || size < sizeof header || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        header.magic != magic || header.key != key || header.count > (size - sizeof header) / itemSize ||
        size != sizeof header + header.count * itemSize) {
        return std::nullopt;
    }
    return CacheEntryHead{header.count, header.checksum};
}

Result<void> WriteCacheEntry(const std::string& path, const CacheMagic& magic, uint64_t key, uint64_t count,
                             std::string_view body, std::string_view what) {
    const Header header{magic, key, count, HashBytes(body.data(), body.size())};
    return ReplaceFile(path, {reinterpret_cast<const char*>(&header), sizeof header}, body, what);
}

} // namespace engine
