#pragma once

// Internal to the prefs module: the SQLite file behind both stores.

#include "engine/prefs/pref_entry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace engine::prefs_detail {

using Bytes = std::vector<std::uint8_t>;

struct ObscuredRow {
    Bytes id;
    Bytes payload;
};

// Two tables in one file: `plain` (text key, int/real/text value) and `obscured` (blob id, blob
// payload). Each call is one statement in autocommit mode, so a write is committed when it returns.
class PrefsStore {
public:
    // The layout this game writes, stamped in the file's `PRAGMA user_version`. 0 is the first layout,
    // from before the stamp; an older store is brought up to date by the migration steps when it
    // opens. A store from a newer game is opened read-only: this game never rewrites what it does not
    // understand.
    static constexpr int SchemaVersion = 1;

    // Opens or creates the store at `path`. A file that is not a readable store is moved aside and
    // replaced by a fresh one. Null (after logging) when the file cannot be opened at all.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);
    static std::unique_ptr<PrefsStore> OpenMemory();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::optional<PrefValue> GetPlain(std::string_view key);
    void SetPlain(std::string_view key, const PrefValue& value);
    bool HasPlain(std::string_view key);
    void DeletePlain(std::string_view key);
    void DeleteAllPlain();
    std::vector<PrefEntry> ListPlain();
    // Of all stores together: moves on with every write to a plain table and every store connected or
    // closed.
    static std::uint64_t PlainRevision();

    std::optional<Bytes> GetObscured(std::span<const std::uint8_t> id);
    void SetObscured(std::span<const std::uint8_t> id, std::span<const std::uint8_t> payload);
    void DeleteObscured(std::span<const std::uint8_t> id);
    void DeleteAllObscured();
    std::vector<ObscuredRow> ListObscured();

    const std::string& Path() const { return _path; }
    // True for a store written by a newer game, or one in a folder or file that cannot be written: reads
    // work, writes are refused (and said once, when the store opened).
    bool ReadOnly() const { return _readOnly; }

private:
    enum class OpenResult { Ok, NotAStore, Failed };
    struct Statements;

    // A row read back from a damaged store, to be written into the fresh one.
    struct SalvagedRow {
        bool obscured;
        std::string key;
        std::vector<std::uint8_t> keyBytes;
        sqlite3_value* value; // owned: freed by FreeSalvage
    };

    PrefsStore();
    OpenResult Connect(const std::string& path, bool memory);
    // The store file as it lies, for reading only (its folder or the file itself cannot be written).
    OpenResult ConnectUnwritable(const std::string& path);
    // The statements every store uses; false (with `rc` set) on a SQLite failure.
    bool PrepareStatements(int& rc);
    void Disconnect();
    // Reads every row of both tables that still reads, stopping a table at its first damaged page.
    std::vector<SalvagedRow> Salvage();
    void Restore(std::vector<SalvagedRow>& rows);
    static void FreeSalvage(std::vector<SalvagedRow>& rows);
    // Runs a prepared write; logs a failure (a full disk, a read-only file) instead of stopping the game.
    void RunWrite(sqlite3_stmt* statement, const char* what);
    // Creates the tables of a fresh store, or migrates an older one, and stamps SchemaVersion;
    // a newer store is left untouched and marked read-only. False (with `rc` set) on a SQLite failure.
    bool PrepareSchema(int& rc);

    sqlite3* _db = nullptr;
    std::unique_ptr<Statements> _statements;
    std::string _path;
    bool _writeFailing = false;
    bool _readOnly = false;
};

} // namespace engine::prefs_detail
