#include "engine/prefs/private/prefs_store.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::prefs_detail {
namespace {

// Moves on with every write to any store's plain table and every store connected or closed, so that
// equal readings mean the plain values read in between are still what they were.
std::atomic<std::uint64_t> g_plainRevision{1};

void PlainChanged() {
    g_plainRevision.fetch_add(1, std::memory_order_relaxed);
}

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Leaves a cached statement ready for its next use whichever way the caller returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* operator*() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

// Layout 0: the two tables. Each later layout adds one migration step below, run in order inside one
// transaction with the new stamp, so a store is always at one whole layout.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS plain (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS obscured (id BLOB PRIMARY KEY NOT NULL, "
    "payload BLOB NOT NULL) WITHOUT ROWID;";

// Migration step from layout N to N + 1 at index N. Layout 1 is layout 0 with its version stamped.
constexpr const char* Migrations[] = {
    "",
};
static_assert(std::size(Migrations) == PrefsStore::SchemaVersion);

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the store and its write-ahead log out of the way; the shared-memory index is only a cache of
// the log and is removed. Returns the new name of the store file, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string aside = base;
    for (int n = 2; FileExists(aside) || FileExists(aside + "-wal"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        return {};
    }
    if (FileExists(path + "-wal")) {
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    }
    ::unlink((path + "-shm").c_str());
    return aside;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindBlob(sqlite3_stmt* statement, int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob must still bind as a blob, not as NULL.
    sqlite3_bind_blob(statement, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

Bytes ColumnBlob(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data == nullptr ? Bytes{} : Bytes(data, data + size);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data == nullptr ? std::string{} : std::string(data, static_cast<std::size_t>(size));
}

// Values written outside the game may be of any SQLite type; only those the store can hold are read.
std::optional<PrefValue> ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return PrefValue(static_cast<int>(value));
    }
    case SQLITE_FLOAT:
        return PrefValue(static_cast<float>(sqlite3_column_double(statement, column)));
    case SQLITE_TEXT:
        return PrefValue(ColumnText(statement, column));
    default:
        return std::nullopt;
    }
}

} // namespace

struct PrefsStore::Statements {
    StatementPtr getPlain, setPlain, hasPlain, deletePlain, deleteAllPlain, listPlain;
    StatementPtr getObscured, setObscured, deleteObscured, deleteAllObscured, listObscured;
};

PrefsStore::PrefsStore() = default;

std::uint64_t PrefsStore::PlainRevision() {
    return g_plainRevision.load(std::memory_order_relaxed);
}

PrefsStore::~PrefsStore() {
    Disconnect();
    PlainChanged(); // the next store current may hold anything
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path) {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    OpenResult result = store->Connect(path, false);
    if (result == OpenResult::NotAStore) {
        // A damaged file may still hold readable rows: keep what reads, so damage to one page does not
        // cost the whole save.
        std::vector<SalvagedRow> rows = store->Salvage();
        store->Disconnect();
        const std::string aside = MoveAside(path);
        if (aside.empty()) {
            FreeSalvage(rows);
            Log::Error("preferences: " + path +
                       " is not a readable store and cannot be moved aside: " + std::strerror(errno));
            return nullptr;
        }
        Log::Warning("preferences: " + path + " is not a readable store; kept it as " + aside +
                     " and started a fresh one with the " + std::to_string(rows.size()) +
                     " values that still read");
        result = store->Connect(path, false);
        if (result == OpenResult::Ok) {
            store->Restore(rows);
        }
        FreeSalvage(rows);
    }
    if (result != OpenResult::Ok) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    if (store->Connect(":memory:", true) != OpenResult::Ok) {
        return nullptr;
    }
    return store;
}

std::vector<PrefsStore::SalvagedRow> PrefsStore::Salvage() {
    std::vector<SalvagedRow> rows;
    if (_db == nullptr) {
        return rows;
    }
    for (const bool obscured : {false, true}) {
        sqlite3_stmt* raw = nullptr;
        const char* sql = obscured ? "SELECT id, payload FROM obscured" : "SELECT key, value FROM plain";
        if (sqlite3_prepare_v2(_db, sql, -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            continue;
        }
        while (sqlite3_step(raw) == SQLITE_ROW) {
            SalvagedRow row{obscured, {}, {}, sqlite3_value_dup(sqlite3_column_value(raw, 1))};
            if (obscured) {
                const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(raw, 0));
                row.keyBytes.assign(bytes, bytes + sqlite3_column_bytes(raw, 0));
            } else if (const unsigned char* text = sqlite3_column_text(raw, 0)) {
                row.key.assign(reinterpret_cast<const char*>(text),
                               static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
            }
            if (row.value != nullptr) {
                rows.push_back(std::move(row));
            }
        }
        sqlite3_finalize(raw);
    }
    return rows;
}

void PrefsStore::Restore(std::vector<SalvagedRow>& rows) {
    sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    for (const SalvagedRow& row : rows) {
        sqlite3_stmt* raw = nullptr;
        const char* sql = row.obscured ? "INSERT OR REPLACE INTO obscured (id, payload) VALUES (?1, ?2)"
                                       : "INSERT OR REPLACE INTO plain (key, value) VALUES (?1, ?2)";
        if (sqlite3_prepare_v2(_db, sql, -1, &raw, nullptr) == SQLITE_OK) {
            if (row.obscured) {
                BindBlob(raw, 1, row.keyBytes);
            } else {
                BindText(raw, 1, row.key);
            }
            sqlite3_bind_value(raw, 2, row.value);
            sqlite3_step(raw);
        }
        sqlite3_finalize(raw);
    }
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
}

void PrefsStore::FreeSalvage(std::vector<SalvagedRow>& rows) {
    for (SalvagedRow& row : rows) {
        sqlite3_value_free(row.value);
    }
    rows.clear();
    PlainChanged();
}

PrefsStore::OpenResult PrefsStore::Connect(const std::string& path, bool memory) {
    PlainChanged();
    _path = memory ? std::string{} : path;
    if (!memory) {
        // Anything but a plain file in the store's place (a FIFO would block the open) is not a store.
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return OpenResult::NotAStore;
        }
        // A new store is the owner's alone; SQLite gives its log files the store file's mode.
        if (const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
            ::close(fd);
        }
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    auto fail = [&](const char* step) {
        const int primary = rc & 0xff;
        // SQLITE_ERROR here means the file is a database whose tables are not ours.
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR) {
            return OpenResult::NotAStore;
        }
        Log::Error("preferences: cannot " + std::string(step) + " " + path + ": " +
                   (_db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(rc)));
        Disconnect();
        return OpenResult::Failed;
    };
    if (rc != SQLITE_OK) {
        return fail("open");
    }
    // Another process (the prefs tool, a second instance) may hold the file for a moment.
    sqlite3_busy_timeout(_db, 2000);
    if (!memory) {
        // WAL with full synchronisation: a commit is on disk when the write returns, so neither a killed
        // process nor a power cut loses it, and a torn write can never damage the main file.
        rc = sqlite3_db_readonly(_db, "main") == 1
                 ? SQLITE_READONLY
                 : sqlite3_exec(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                                nullptr);
        const int primary = rc & 0xff;
        if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) {
            // A read-only data folder or file: the save is still there to be read.
            return ConnectUnwritable(path);
        }
        if (rc != SQLITE_OK) {
            return fail("open");
        }
        bool healthy = false;
        auto onRow = [](void* flag, int, char** values, char**) {
            *static_cast<bool*>(flag) = values[0] != nullptr && std::strcmp(values[0], "ok") == 0;
            return 1; // the first row says whether the file is whole
        };
        rc = sqlite3_exec(_db, "PRAGMA quick_check", onRow, &healthy, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_ABORT) {
            return fail("check");
        }
        if (!healthy) {
            return OpenResult::NotAStore;
        }
    }
    if (!PrepareSchema(rc)) {
        return fail("create tables in");
    }
    if (!PrepareStatements(rc)) {
        return fail("read the tables of");
    }
    return OpenResult::Ok;
}

PrefsStore::OpenResult PrefsStore::ConnectUnwritable(const std::string& path) {
    Disconnect();
    // Immutable: no lock, no log files, nothing written next to the store; the values are copied
    // into memory at once, so nobody else's later change can be missed.
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK || !PrepareStatements(rc)) {
        Log::Error("preferences: cannot read " + path + ": " +
                   (_db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(rc)));
        Disconnect();
        return OpenResult::Failed;
    }
    _readOnly = true;
    Log::Warning("preferences: " + path +
                 " cannot be written; the game plays on its saved values and keeps this run's changes in "
                 "memory only");
    return OpenResult::Ok;
}

bool PrefsStore::PrepareStatements(int& rc) {
    _statements = std::make_unique<Statements>();
    const std::pair<StatementPtr*, const char*> sql[] = {
        {&_statements->getPlain, "SELECT value FROM plain WHERE key = ?1"},
        {&_statements->setPlain, "INSERT INTO plain (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&_statements->hasPlain, "SELECT 1 FROM plain WHERE key = ?1"},
        {&_statements->deletePlain, "DELETE FROM plain WHERE key = ?1"},
        {&_statements->deleteAllPlain, "DELETE FROM plain"},
        {&_statements->listPlain, "SELECT key, value FROM plain ORDER BY key"},
        {&_statements->getObscured, "SELECT payload FROM obscured WHERE id = ?1"},
        {&_statements->setObscured, "INSERT INTO obscured (id, payload) VALUES (?1, ?2) "
                                    "ON CONFLICT (id) DO UPDATE SET payload = excluded.payload"},
        {&_statements->deleteObscured, "DELETE FROM obscured WHERE id = ?1"},
        {&_statements->deleteAllObscured, "DELETE FROM obscured"},
        {&_statements->listObscured, "SELECT id, payload FROM obscured"},
    };
    for (const auto& [slot, text] : sql) {
        sqlite3_stmt* statement = nullptr;
        if ((rc = sqlite3_prepare_v3(_db, text, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)) !=
            SQLITE_OK) {
            return false;
        }
        slot->reset(statement);
    }
    return true;
}

bool PrefsStore::PrepareSchema(int& rc) {
    int version = 0;
    auto onRow = [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = values[0] != nullptr ? std::atoi(values[0]) : 0;
        return 0;
    };
    if ((rc = sqlite3_exec(_db, "PRAGMA user_version", onRow, &version, nullptr)) != SQLITE_OK) {
        return false;
    }
    if (version < 0) {
        // No game writes a negative stamp: the header is damaged, so the store is set aside and
        // salvaged like any other damaged file.
        rc = SQLITE_CORRUPT;
        return false;
    }
    if (version > SchemaVersion) {
        _readOnly = true;
        Log::Warning("preferences: " + _path + " was saved by a newer version of the game (layout " +
                     std::to_string(version) + ", this one knows " + std::to_string(SchemaVersion) +
                     "); it is left as it is and this run's changes are kept in memory only");
        return true;
    }
    if (version == SchemaVersion) {
        // The tables are there already; CREATE ... IF NOT EXISTS writes nothing then.
        return (rc = sqlite3_exec(_db, Schema, nullptr, nullptr, nullptr)) == SQLITE_OK;
    }
    std::string steps = std::string("BEGIN IMMEDIATE;") + Schema;
    for (int from = version; from < SchemaVersion; ++from) {
        steps += Migrations[from];
    }
    steps += "PRAGMA user_version = " + std::to_string(SchemaVersion) + "; COMMIT;";
    if ((rc = sqlite3_exec(_db, steps.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

void PrefsStore::Disconnect() {
    _statements.reset();
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void PrefsStore::RunWrite(sqlite3_stmt* statement, const char* what) {
    if (_readOnly) {
        return; // said once, when the store opened
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        _writeFailing = false;
        return;
    }
    // One line per run of failures: a full disk would otherwise log on every write.
    if (!_writeFailing) {
        Log::Error(std::string("preferences: cannot ") + what + " in " + (_path.empty() ? "memory" : _path) +
                   ": " + sqlite3_errmsg(_db));
    }
    _writeFailing = true;
}

std::optional<PrefValue> PrefsStore::GetPlain(std::string_view key) {
    StatementUse use(_statements->getPlain.get());
    BindText(*use, 1, key);
    if (sqlite3_step(*use) != SQLITE_ROW) {
        return std::nullopt;
    }
    return ColumnValue(*use, 0);
}

void PrefsStore::SetPlain(std::string_view key, const PrefValue& value) {
    StatementUse use(_statements->setPlain.get());
    BindText(*use, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(*use, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(*use, 2, *f);
    } else {
        BindText(*use, 2, std::get<std::string>(value));
    }
    RunWrite(*use, "write a value");
    PlainChanged();
}

bool PrefsStore::HasPlain(std::string_view key) {
    StatementUse use(_statements->hasPlain.get());
    BindText(*use, 1, key);
    return sqlite3_step(*use) == SQLITE_ROW;
}

void PrefsStore::DeletePlain(std::string_view key) {
    StatementUse use(_statements->deletePlain.get());
    BindText(*use, 1, key);
    RunWrite(*use, "delete a value");
    PlainChanged();
}

void PrefsStore::DeleteAllPlain() {
    StatementUse use(_statements->deleteAllPlain.get());
    RunWrite(*use, "delete the values");
    PlainChanged();
}

std::vector<PrefEntry> PrefsStore::ListPlain() {
    StatementUse use(_statements->listPlain.get());
    std::vector<PrefEntry> entries;
    while (sqlite3_step(*use) == SQLITE_ROW) {
        if (std::optional<PrefValue> value = ColumnValue(*use, 1)) {
            entries.push_back({ColumnText(*use, 0), std::move(*value)});
        }
    }
    return entries;
}

std::optional<Bytes> PrefsStore::GetObscured(std::span<const std::uint8_t> id) {
    StatementUse use(_statements->getObscured.get());
    BindBlob(*use, 1, id);
    if (sqlite3_step(*use) != SQLITE_ROW) {
        return std::nullopt;
    }
    return ColumnBlob(*use, 0);
}

void PrefsStore::SetObscured(std::span<const std::uint8_t> id, std::span<const std::uint8_t> payload) {
    StatementUse use(_statements->setObscured.get());
    BindBlob(*use, 1, id);
    BindBlob(*use, 2, payload);
    RunWrite(*use, "write an obscured value");
}

void PrefsStore::DeleteObscured(std::span<const std::uint8_t> id) {
    StatementUse use(_statements->deleteObscured.get());
    BindBlob(*use, 1, id);
    RunWrite(*use, "delete an obscured value");
}

void PrefsStore::DeleteAllObscured() {
    StatementUse use(_statements->deleteAllObscured.get());
    RunWrite(*use, "delete the obscured values");
}

std::vector<ObscuredRow> PrefsStore::ListObscured() {
    StatementUse use(_statements->listObscured.get());
    std::vector<ObscuredRow> rows;
    while (sqlite3_step(*use) == SQLITE_ROW) {
        rows.push_back({ColumnBlob(*use, 0), ColumnBlob(*use, 1)});
    }
    return rows;
}

} // namespace engine::prefs_detail
