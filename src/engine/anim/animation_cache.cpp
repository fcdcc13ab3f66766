#include "engine/anim/animation_clip.h"
#include "engine/anim/private/clip_binary.h"
#include "engine/core/cache_file.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace engine {
namespace {

// An entry is <folder>/<key as 16 hex digits>.anim: a cache entry whose body is the encoded clip.
constexpr CacheMagic Magic = {'K', 'A', 'A', 'N', 'I', 'M', '1', '\0'};
// Folded into every key: bump it when the encoding or the reading of clip text changes, so entries
// of an older build are simply never found.
constexpr std::string_view Revision = "clip encoding 1";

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
        const std::optional<std::string> bytes = ReadCacheEntry<std::string>(EntryPath(key), Magic, key);
        return bytes ? DecodeClip(*bytes) : std::nullopt;
    }

    bool Write(uint64_t key, const std::vector<uint8_t>& bytes) const {
        return WriteCacheEntry(EntryPath(key), Magic, key, bytes, "animation cache entry").HasValue();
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
