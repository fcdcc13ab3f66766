#include "engine/resources/resources.h"

#include "engine/core/engine.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/resources/json_fields.h"
#include "engine/resources/json_text.h"
#include "engine/resources/object_template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace engine {
namespace {

struct ResourceState {
    std::string contentRoot = "content";
    std::map<std::string, AssetLoader> loaders;
    std::map<std::string, std::unique_ptr<Asset>> cache;
    std::set<std::string> loading; // guards against a file that (indirectly) refers to itself
    // Loads that failed, so each fault is reported once, however many objects name the resource.
    std::map<std::string, Error> failed;
    uint64_t generation = 0;
    std::unique_ptr<AssetShortcut> shortcut;
};

ResourceState& State() {
    return Engine::Current().Service<ResourceState>();
}

std::string FileFor(const std::string& path) {
    return State().contentRoot + "/resources/" + path + ".json";
}

// Resource paths are names inside the content folder: no absolute paths, no climbing out of it.
bool IsSafeResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

} // namespace

void AssetLoadContext::Fail(const std::string& jsonPath, const std::string& message) {
    if (!_error) {
        _error = ContentError{_file, jsonPath, message};
    }
}

void Resources::SetContentRoot(std::string directory) {
    State().contentRoot = std::move(directory);
}
const std::string& Resources::ContentRoot() {
    return State().contentRoot;
}

void Resources::RegisterKind(const std::string& kind, AssetLoader loader) {
    State().loaders[kind] = std::move(loader);
}

void Resources::SetShortcut(std::unique_ptr<AssetShortcut> shortcut) {
    State().shortcut = std::move(shortcut);
}

namespace {

// nlohmann's parse messages carry a library prefix and the parser's state
// ("[json.exception.parse_error.101] parse error at line 8, column 3: syntax error while parsing array -
// unexpected '}'; expected ']'"); an author needs the place and what was expected.
std::string DescribeJsonError(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (const size_t bracket = text.find("] ");
        text.starts_with("[json.exception.") && bracket != std::string::npos) {
        text = text.substr(bracket + 2);
    }
    if (text.starts_with("parse error at ")) {
        text = text.substr(std::string("parse error at ").size());
    }
    const size_t colon = text.find(": ");
    if (colon == std::string::npos) {
        return text;
    }
    const std::string place = text.substr(0, colon);
    std::string what = text.substr(colon + 2);
    if (const size_t dash = what.find(" - "); dash != std::string::npos) {
        what = what.substr(dash + 3);
    }
    if (const size_t expected = what.find("; expected "); expected != std::string::npos) {
        what = what.substr(expected + 2);
    }
    return place + ": " + what;
}

} // namespace

namespace {

// A read buffer lent to one read at a time: a cold load reads megabytes in hundreds of files, each
// parsed before the next is read, so one buffer that keeps its room serves nearly all of them without
// allocating or clearing. A read while the buffer is out (a shortcut's or loader's own loads) gets
// one of its own.
class LentBuffer {
public:
    LentBuffer() : _text(std::move(Spare())) {}
    ~LentBuffer() {
        if (_text.size() > Spare().size()) {
            Spare() = std::move(_text);
        }
    }
    LentBuffer(const LentBuffer&) = delete;
    LentBuffer& operator=(const LentBuffer&) = delete;

    // The text of `file`, valid while this buffer lives (or until its next read).
    Result<std::string_view> Read(const std::string& file) {
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
        if (in == nullptr) {
            return Error{file, "", "cannot read the file"};
        }
        // Whatever its size was a moment ago (a file growing as it is read), it is read to its end.
        size_t length = 0;
        while (true) {
            if (length == _text.size()) {
                _text.resize(std::max<size_t>(2 * _text.size(), 64 * 1024));
            }
            const size_t read = std::fread(_text.data() + length, 1, _text.size() - length, in.get());
            if (read == 0) {
                break;
            }
            length += read;
        }
        return std::string_view(_text.data(), length);
    }

private:
    static std::string& Spare() {
        thread_local std::string spare;
        return spare;
    }
    std::string _text;
};

Result<nlohmann::json> ParseJsonText(const std::string& file, std::string_view text) {
    if (std::optional<nlohmann::json> document = ReadWellFormedJson(text)) {
        return std::move(*document);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range (1e999) alike.
        return Error{file, "", DescribeJsonError(e)};
    }
}

} // namespace

Result<nlohmann::json> Resources::ReadJsonFile(const std::string& file) {
    LentBuffer buffer;
    KA_TRY_ASSIGN(const std::string_view text, buffer.Read(file));
    return ParseJsonText(file, text);
}

namespace {

// The file's parsed document, and the digest of its text; or, when the shortcut keeps an asset for
// that text, the asset in `kept` (and no document).
Result<nlohmann::json> ReadDocument(ResourceState& s, const std::string& path, const std::string& file,
                                    uint64_t& digest, std::unique_ptr<Asset>& kept) {
    // The buffer goes back before the loader runs, for the loads it makes.
    LentBuffer buffer;
    KA_TRY_ASSIGN(const std::string_view text, buffer.Read(file));
    digest = s.shortcut ? HashText(text) : 0;
    if (s.shortcut) {
        s.loading.insert(path);
        kept = s.shortcut->Find(path, digest);
        s.loading.erase(path);
        if (kept != nullptr) {
            return nlohmann::json();
        }
    }
    return ParseJsonText(file, text);
}

} // namespace

Result<Asset*> Resources::TryLoadAny(const std::string& path) {
    ResourceState& s = State();
    if (auto it = s.cache.find(path); it != s.cache.end()) {
        return it->second.get();
    }
    if (auto it = s.failed.find(path); it != s.failed.end()) {
        return it->second;
    }
    auto fail = [&](Error error) -> Error {
        // A nested load's fault is part of the outer one's message: log once, at the outermost load.
        if (s.loading.empty()) {
            Log::Error(error.ToString());
        }
        s.failed[path] = error;
        return error;
    };
    if (!IsSafeResourcePath(path)) {
        return fail({path, "", "not a resource path"});
    }
    const std::string file = FileFor(path);
    if (s.loading.contains(path)) {
        // Not remembered: the outer load of the same path reports the cycle itself.
        return Error{file, "", "the resource refers to itself"};
    }
    uint64_t digest = 0;
    std::unique_ptr<Asset> kept;
    Result<nlohmann::json> document = ReadDocument(s, path, file, digest, kept);
    if (kept != nullptr) {
        kept->SetResourcePath(path);
        Asset* raw = kept.get();
        s.cache[path] = std::move(kept);
        return raw;
    }
    if (!document) {
        return fail(std::move(document).TakeError());
    }
    if (!document->is_object() || !document->contains("kind") || !(*document)["kind"].is_string()) {
        return fail({file, "/kind", "expected the asset kind as a string"});
    }
    const std::string kind = (*document)["kind"].get<std::string>();
    auto loader = s.loaders.find(kind);
    if (loader == s.loaders.end()) {
        return fail({file, "/kind", "unknown asset kind '" + kind + "'"});
    }
    AssetLoadContext context(file, path);
    s.loading.insert(path);
    // The loader may load other resources; keep the function alive even if it re-registers.
    AssetLoader load = loader->second;
    std::unique_ptr<Asset> asset;
    try {
        asset = load(*document, context);
    } catch (const nlohmann::json::exception& e) {
        // A loader that read a value with the wrong type: still a content error, never a crash.
        context.Fail("", DescribeJsonError(e));
        asset = nullptr;
    }
    s.loading.erase(path);
    if (context.Failed() || asset == nullptr) {
        return fail(context.Error().value_or(Error{file, "", "the asset could not be loaded"}));
    }
    asset->SetResourcePath(path);
    if (s.shortcut) {
        s.shortcut->Offer(path, digest, *asset);
    }
    Asset* raw = asset.get();
    s.cache[path] = std::move(asset);
    return raw;
}

bool Resources::Exists(const std::string& path) {
    std::error_code ec;
    return IsSafeResourcePath(path) && std::filesystem::is_regular_file(FileFor(path), ec);
}

void Resources::Clear() {
    State().cache.clear();
    State().failed.clear();
    ++State().generation;
}

uint64_t Resources::CacheGeneration() {
    return State().generation;
}

void Resources::ReadRecordFields(const nlohmann::json& document, AssetLoadContext& context,
                                 const std::function<void(FieldVisitor&)>& fields) {
    // A record document is {"kind": ..., "fields": {...}}.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json* values = &empty;
    if (document.is_object() && document.contains("fields")) {
        values = &document["fields"];
    }
    for (auto it = document.begin(); document.is_object() && it != document.end(); ++it) {
        if (it.key() != "kind" && it.key() != "fields") {
            context.Fail("/" + it.key(), "unknown key '" + it.key() + "' (expected \"kind\" and \"fields\")");
            return;
        }
    }
    JsonFieldReader reader(*values, "/fields", context);
    fields(reader);
    reader.Finish();
}

Error Resources::KindMismatch(const std::string& path, const char* found, const char* expected) {
    Error error{FileFor(path), "/kind", std::string("is a ") + found + ", expected a " + expected};
    Log::Error(error.ToString());
    return error;
}

} // namespace engine
