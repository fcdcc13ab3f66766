#include "engine/anim/animation_clip.h"
#include "engine/anim/private/clip_binary.h"
#include "engine/core/cache_file.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_set>

namespace engine {
namespace {

// An entry is <folder>/<key as 16 hex digits>.anim: this header, then the encoded clip.
constexpr std::array<char, 8> Magic = {'K', 'A', 'A', 'N', 'I', 'M', '1', '\0'};
// Folded into every key: bump it when the encoding or the reading of clip text changes, so entries
// of an older build are simply never found.
constexpr std::string_view Revision = "clip encoding 1";

struct Header {
    std::array<char, 8> magic;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

class AnimationCache final : public AssetShortcut {
public:
    explicit AnimationCache(std::string folder) : _folder(std::move(folder)) {}

    std::unique_ptr<Asset> Find(const std::string& path, uint64_t digest) override {
        const uint64_t key = KeyOf(digest);
        if (!Entries().contains(key)) {
            return nullptr;
        }
        if (std::optional<AnimationClip::Data> data = Read(key)) {
            return std::make_unique<AnimationClip>(std::move(*data));
        }
        Log::Line("animation cache: the entry for " + path +
                  " is damaged or out of date; reading the clip from its text");
        _entries.erase(key);
        return nullptr;
    }

    void Offer(const std::string& path, uint64_t digest, const Asset& asset) override {
        (void)path;
        const uint64_t key = KeyOf(digest);
        if (std::string_view(asset.Kind()) != AnimationClip::AssetKind || Entries().contains(key)) {
            return;
        }
        // A folder that cannot be written only costs the time of reading the text next time.
        if (Write(key, EncodeClip(static_cast<const AnimationClip&>(asset)))) {
            _entries.insert(key);
        }
    }

private:
    static uint64_t KeyOf(uint64_t digest) { return HashMix(HashText(Revision), digest); }

    std::string EntryPath(uint64_t key) const {
        char name[32];
        std::snprintf(name, sizeof name, "/%016llx.anim", static_cast<unsigned long long>(key));
        return _folder + name;
    }

    // The folder is listed once, so a file that has no entry costs no file lookup.
    const std::unordered_set<uint64_t>& Entries() {
        if (_listed) {
            return _entries;
        }
        _listed = true;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() == 21 && name.ends_with(".anim")) {
                unsigned long long key = 0;
                if (std::sscanf(name.c_str(), "%16llx", &key) == 1) {
                    _entries.insert(key);
                }
            }
        }
        return _entries;
    }

    std::optional<AnimationClip::Data> Read(uint64_t key) const {
        const std::string file = EntryPath(key);
        std::ifstream in(file, std::ios::binary);
        Header header{};
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(file, ec);
        // The size is checked before anything is allocated, so a damaged header cannot ask for gigabytes.
        if (!in || ec || !in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != Magic ||
            header.key != key || size < sizeof header || header.size != size - sizeof header) {
            return std::nullopt;
        }
        std::string bytes(static_cast<size_t>(header.size), '\0');
        if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
            HashText(bytes) != header.checksum) {
            return std::nullopt;
        }
        return DecodeClip(bytes);
    }

    bool Write(uint64_t key, const std::vector<uint8_t>& bytes) const {
        const Header header{Magic, key, bytes.size(), HashBytes(bytes.data(), bytes.size())};
        return ReplaceFile(EntryPath(key), {reinterpret_cast<const char*>(&header), sizeof header},
                           {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                           "animation cache entry")
            .HasValue();
    }

    std::string _folder;
    bool _listed = false;
    std::unordered_set<uint64_t> _entries;
};

} // namespace

void SetAnimationCacheFolder(std::string folder) {
    Resources::SetShortcut(folder.empty() ? nullptr : std::make_unique<AnimationCache>(std::move(folder)));
}

} // namespace engine
