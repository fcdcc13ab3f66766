#pragma once

#include <string>

namespace engine {

// The process's current preference store: one SQLite file in the data folder holding the plain and
// the obscured table, plus the obscured store's key file beside it. Every write is committed at once,
// so there is nothing to flush. Until a store is opened (or when opening fails) values live in memory
// for the rest of the run only, so the game always starts.
class Preferences {
public:
    static constexpr const char* StoreFileName = "prefs.db";
    static constexpr const char* KeyFileName = "prefs.key";

    // Opens (or creates) the store in `dataDir`, creating the folder when missing, and makes it current.
    // A store file that is not a readable database is moved aside with a ".corrupt-<time>" suffix and a
    // fresh one is created. Returns false (and keeps an in-memory store) when the folder cannot be used.
    // A store saved by a newer version of the game is never rewritten: its values are copied into an
    // in-memory store for the run (false is returned, with a message).
    [[nodiscard]] static bool Open(const std::string& dataDir);
    // Closes the current store; later reads and writes go to a fresh in-memory store.
    static void Close();

    // Whether a store file (rather than the in-memory fallback) is current.
    static bool IsOpen();
    // Path of the current store file; empty for the in-memory fallback.
    static std::string StorePath();
};

} // namespace engine
