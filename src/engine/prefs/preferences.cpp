#include "engine/prefs/preferences.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/private/current_store.h"

namespace engine {
namespace {

prefs_detail::CurrentStore& State() {
    return Engine::Current().Service<prefs_detail::CurrentStore>();
}

void OpenInMemory(prefs_detail::CurrentStore& state) {
    state = {};
    state.store = prefs_detail::PrefsStore::OpenMemory();
    state.cipher = prefs_detail::ObscuredCipher::Ephemeral();
}

} // namespace

namespace prefs_detail {

CurrentStore& Current() {
    CurrentStore& state = State();
    if (state.store == nullptr) {
        OpenInMemory(state);
    }
    return state;
}

} // namespace prefs_detail

bool Preferences::Open(const std::string& dataDir) {
    prefs_detail::CurrentStore& state = State();
    state = {};
    if (dataDir.empty() || !MakeDirectories(dataDir)) {
        Log::Error("preferences: cannot use data folder \"" + dataDir +
                   "\"; values are kept for this run only");
        OpenInMemory(state);
        return false;
    }
    const std::string folder = dataDir.back() == '/' ? dataDir : dataDir + "/";
    state.store = prefs_detail::PrefsStore::OpenFile(folder + StoreFileName);
    if (state.store == nullptr) {
        Log::Error("preferences: values are kept for this run only");
        OpenInMemory(state);
        return false;
    }
    state.cipher = prefs_detail::ObscuredCipher::LoadOrCreate(folder + KeyFileName);
    if (state.cipher == nullptr) {
        // Without the key the obscured values (currency, unlocks) could be neither read nor written:
        // keep the whole store in memory for this run and leave the files as they are.
        Log::Error("preferences: the obscured store's key cannot be used; values are kept for this run only");
        OpenInMemory(state);
        return false;
    }
    if (state.store->ReadOnly()) {
        // A newer game's store: play on a copy of its values and leave the file exactly as it is.
        std::unique_ptr<prefs_detail::PrefsStore> copy = prefs_detail::PrefsStore::OpenMemory();
        if (copy != nullptr) {
            for (const PrefEntry& entry : state.store->ListPlain()) {
                copy->SetPlain(entry.key, entry.value);
            }
            for (const prefs_detail::ObscuredRow& row : state.store->ListObscured()) {
                copy->SetObscured(row.id, row.payload);
            }
        }
        state.store = std::move(copy);
        return false;
    }
    return true;
}

void Preferences::Close() {
    State() = {};
}

bool Preferences::IsOpen() {
    const prefs_detail::CurrentStore& state = State();
    return state.store != nullptr && !state.store->Path().empty();
}

std::string Preferences::StorePath() {
    const prefs_detail::CurrentStore& state = State();
    return state.store != nullptr ? state.store->Path() : std::string{};
}

} // namespace engine
