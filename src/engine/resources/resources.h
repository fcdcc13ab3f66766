#pragma once

#include "engine/core/asset.h"
#include "engine/resources/content_error.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/error.h"

namespace engine {

class FieldVisitor;

// Reads a kind of asset from its parsed JSON document. Report faults through `context`
// and return null; the loader never half-builds an asset.
class AssetLoadContext {
public:
    AssetLoadContext(std::string file, std::string resourcePath = {})
        : _file(std::move(file)), _resourcePath(std::move(resourcePath)) {}
    const std::string& File() const { return _file; }
    // The resource being loaded ("Levels/Level12"), when the context is a load's.
    const std::string& ResourcePath() const { return _resourcePath; }
    // Records the first fault; later ones are ignored so the message names the root cause.
    void Fail(const std::string& jsonPath, const std::string& message);
    bool Failed() const { return _error.has_value(); }
    const std::optional<ContentError>& Error() const { return _error; }

private:
    std::string _file;
    std::string _resourcePath;
    std::optional<ContentError> _error;
};

// The document is the loader's to keep: one that holds on to it (a template) moves it out instead of
// copying it. A loader that only reads takes it as `const nlohmann::json&`.
using AssetLoader =
    std::function<std::unique_ptr<Asset>(nlohmann::json& document, AssetLoadContext& context)>;

// Keeps assets in a form quicker to read than their JSON text (a binary cache in the data folder).
// Resources asks it first for every file, by the digest of the file's text, and offers it every asset
// it had to read from text; whatever it keeps stays a shortcut: with nothing kept, or with an entry it
// cannot trust, the text is read as if it were not there.
class AssetShortcut {
public:
    virtual ~AssetShortcut() = default;
    // The asset of resource `path` whose file text has `digest`, or null to read the text.
    virtual std::unique_ptr<Asset> Find(const std::string& path, uint64_t digest) = 0;
    // An asset just read from a text with `digest`.
    virtual void Offer(const std::string& path, uint64_t digest, const Asset& asset) = 0;
};

// Loads assets by resource path from the content root: Resources::Load("Levels/Level12") reads
// <content>/resources/Levels/Level12.json, whose "kind" names the loader ("Template", or a kind a
// module registered). Assets are cached for the life of the process and shared; a failed load
// logs one error line naming the file and JSON path and returns null.
class Resources {
public:
    static void SetContentRoot(std::string directory);
    static const std::string& ContentRoot();

    static void RegisterKind(const std::string& kind, AssetLoader loader);
    // Asked before each file is parsed (one at a time, for the life of the engine); null removes it.
    static void SetShortcut(std::unique_ptr<AssetShortcut> shortcut);
    // A data asset whose content is exactly its registered fields (see FieldVisitor).
    template <typename T> static void RegisterRecordKind() {
        RegisterKind(T::AssetKind, [](const nlohmann::json& document, AssetLoadContext& context) {
            auto asset = std::make_unique<T>();
            ReadRecordFields(document, context, [&](FieldVisitor& visitor) { asset->Fields(visitor); });
            return context.Failed() ? nullptr : std::unique_ptr<Asset>(std::move(asset));
        });
    }

    // The asset, or the content error that stopped its load. A failed load is logged once and
    // remembered: loading the same path again gives the same error without another log line.
    static Result<Asset*> TryLoadAny(const std::string& path);
    template <typename T> static Result<T*> TryLoad(const std::string& path) {
        KA_TRY_ASSIGN(Asset * asset, TryLoadAny(path));
        if (std::string(asset->Kind()) != T::AssetKind) {
            return KindMismatch(path, asset->Kind(), T::AssetKind);
        }
        return static_cast<T*>(asset);
    }
    // The game's form: the asset, or null once the error is logged.
    static Asset* LoadAny(const std::string& path) { return TryLoadAny(path).ValueOr(nullptr); }
    template <typename T> static T* Load(const std::string& path) {
        return TryLoad<T>(path).ValueOr(nullptr);
    }
    // True when the file exists, without loading it.
    static bool Exists(const std::string& path);
    // Drops every cached asset and remembered failure (tests; never during play).
    static void Clear();
    // Changes whenever Clear drops the cache: whatever was checked against the cached assets
    // (a scene, say) must be checked again.
    static uint64_t CacheGeneration();

    // Reads `document` through a record's field list (used by record kinds and by nested records).
    static void ReadRecordFields(const nlohmann::json& document, AssetLoadContext& context,
                                 const std::function<void(FieldVisitor&)>& fields);
    // Parses a JSON file. A missing file or a syntax error is a content error naming the file; a syntax
    // error reads "line 8, column 3: expected ']'".
    static Result<nlohmann::json> ReadJsonFile(const std::string& file);

private:
    static Error KindMismatch(const std::string& path, const char* found, const char* expected);
};

} // namespace engine
