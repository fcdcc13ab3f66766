#pragma once

// Internal to the prefs module: the store that PlayerPrefs and ObscuredPrefs work on.

#include "engine/prefs/private/obscured_cipher.h"
#include "engine/prefs/private/prefs_store.h"

#include <memory>
#include <set>

namespace engine::prefs_detail {

struct CurrentStore {
    std::unique_ptr<PrefsStore> store;
    // Null only when the cryptography library cannot start; obscured values then read as absent.
    std::unique_ptr<ObscuredCipher> cipher;
    // Entries already reported as unreadable, so each is logged once per opening.
    std::set<ObscuredCipher::Id> reported;
};

// The current store, opening the in-memory fallback when none is. Its `store` is null only when even
// that fails, in which case every read gives the default and writes are dropped.
CurrentStore& Current();

} // namespace engine::prefs_detail
