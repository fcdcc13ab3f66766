/*
 * Typed access to the plain entries of whichever preferences store is current. Reads pass through
 * Get and writes through Set, and the store is looked up afresh on each call, so no pointer
 * outlives a change of store. With no store, the typed getters return the caller's default and
 * writes are dropped without a log line.
 */
#include "engine/prefs/player_prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/private/current_store.h"

#include <cmath>

namespace engine {
namespace {

// Borrowed: the current-store record keeps ownership, so use the pointer within the call only.
prefs_detail::PrefsStore* Store() {
    return prefs_detail::Current().store.get();
}

std::optional<PrefValue> Get(std::string_view key) {
    prefs_detail::PrefsStore* store = Store();
    return store != nullptr ? store->GetPlain(key) : std::nullopt;
}

void Set(std::string_view key, const PrefValue& value) {
    if (prefs_detail::PrefsStore* store = Store()) {
        store->SetPlain(key, value);
    }
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const std::optional<PrefValue> value = Get(key);
    // Another stored type counts as absent: a key holding the float 2.5 gives defaultValue, not 2.
    const int* stored = value ? std::get_if<int>(&*value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const std::optional<PrefValue> value = Get(key);
    if (!value) {
        return defaultValue;
    }
    if (const float* stored = std::get_if<float>(&*value)) {
        return *stored;
    }
    // Whole numbers widen, so a key set to the int 3 reads as 3.0; above 2^24 the result may round
    // (16777217 gives 16777216).
    if (const int* stored = std::get_if<int>(&*value)) {
        return static_cast<float>(*stored);
    }
    return defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // SQLite would keep a NaN as NULL: a key that exists but has no value.
    if (!std::isfinite(value)) {
        // Infinities are refused too, and returning before Set leaves any earlier value in place.
        Log::Error("preferences: refused to save a non-finite number under \"" + std::string(key) + "\"");
        return;
    }
    Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // Not const, so the string can be moved out of this local copy.
    std::optional<PrefValue> value = Get(key);
    std::string* stored = value ? std::get_if<std::string>(&*value) : nullptr;
    return stored != nullptr ? std::move(*stored) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

std::uint64_t PlayerPrefs::Revision() {
    // Asked of the class, not an instance, so it needs no current store.
    return prefs_detail::PrefsStore::PlainRevision();
}

bool PlayerPrefs::HasKey(std::string_view key) {
    prefs_detail::PrefsStore* store = Store();
    return store != nullptr && store->HasPlain(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (prefs_detail::PrefsStore* store = Store()) {
        store->DeletePlain(key);
    }
}

void PlayerPrefs::DeleteAll() {
    if (prefs_detail::PrefsStore* store = Store()) {
        store->DeleteAllPlain();
    }
}

std::vector<PrefEntry> PlayerPrefs::List() {
    prefs_detail::PrefsStore* store = Store();
    // Callers cannot tell a missing store from an empty one here.
    return store != nullptr ? store->ListPlain() : std::vector<PrefEntry>{};
}

} // namespace engine
