/*
 * Stores ints and floats as sealed entries in the current store, each under an id derived from its
 * key name. Writes encode kind, bits and name, seal them and store the result; reads run the same
 * steps backwards and check that the name inside matches the key asked for. Without a store or a
 * cipher, reads find nothing and writes do nothing. The set of reported ids, shared through the
 * current store, limits how often a bad entry is logged.
 */
#include "engine/prefs/obscured_prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/private/current_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {
namespace {

using prefs_detail::Bytes;
using prefs_detail::ObscuredCipher;

// Sealed form of an entry: kind ('i' or 'f'), the value's 32 bits little-endian, then the key name,
// which lets the store be listed without keeping names in clear.
constexpr std::uint8_t IntKind = 'i';
constexpr std::uint8_t FloatKind = 'f';
// One byte for the kind and four for the value; the name takes the rest, so it needs no length
// field.
constexpr std::size_t HeaderBytes = 5;

struct Decoded {
    std::uint8_t kind;
    std::uint32_t bits;
    std::string name;
};

// For kind 'i', value 300 and name "gold" the result is 9 bytes: 'i', then 0x2C 0x01 0x00 0x00,
// then the four letters. The shifts fix the byte order whatever the machine's own.
Bytes Encode(std::uint8_t kind, std::uint32_t bits, std::string_view name) {
    Bytes plain(HeaderBytes + name.size());
    plain[0] = kind;
    for (int i = 0; i < 4; ++i) {
        plain[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    std::memcpy(plain.data() + HeaderBytes, name.data(), name.size());
    return plain;
}

std::optional<Decoded> Decode(const Bytes& plain) {
    // The size test comes first because an empty buffer has no kind byte to look at. Exactly five
    // bytes is valid and means an empty name.
    if (plain.size() < HeaderBytes || (plain[0] != IntKind && plain[0] != FloatKind)) {
        return std::nullopt;
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Widening before the shift matters for the top byte: a value of 0x80 or more shifted by
        // 24 would not fit a signed int.
        bits |= static_cast<std::uint32_t>(plain[1 + i]) << (8 * i);
    }
    return Decoded{plain[0], bits, std::string(plain.begin() + HeaderBytes, plain.end())};
}

// Gives nothing both when the payload fails to decrypt and when it decrypts to an unknown layout;
// callers treat the two alike.
std::optional<Decoded> OpenEntry(const ObscuredCipher& cipher, std::span<const std::uint8_t> id,
                                 const Bytes& sealed) {
    const std::optional<Bytes> plain = cipher.Open(id, sealed);
    return plain ? Decode(*plain) : std::nullopt;
}

// The entry under `key`, if present and genuine. An entry that does not open is reported once.
std::optional<Decoded> Read(std::string_view key) {
    prefs_detail::CurrentStore& current = prefs_detail::Current();
    if (current.store == nullptr || current.cipher == nullptr) {
        return std::nullopt;
    }
    const ObscuredCipher::Id id = current.cipher->KeyId(key);
    const std::optional<Bytes> sealed = current.store->GetObscured(id);
    if (!sealed) {
        return std::nullopt;
    }
    std::optional<Decoded> entry = OpenEntry(*current.cipher, id, *sealed);
    if (!entry || entry->name != key) {
        // insert() reports true only for an id not yet in the set, so repeated reads of one bad
        // entry log a single line.
        if (current.reported.insert(id).second) {
            Log::Line("preferences: obscured value \"" + std::string(key) +
                      "\" was changed outside the game and reads as absent");
        }
        return std::nullopt;
    }
    return entry;
}

// The same id serves as the row's key and as the associated data of the seal, so the entry opens
// only under the id it was written to.
void Write(std::string_view key, std::uint8_t kind, std::uint32_t bits) {
    prefs_detail::CurrentStore& current = prefs_detail::Current();
    if (current.store == nullptr || current.cipher == nullptr) {
        return;
    }
    const ObscuredCipher::Id id = current.cipher->KeyId(key);
    Bytes plain = Encode(kind, bits, key);
    const Bytes sealed = current.cipher->Seal(id, plain);
    std::fill(plain.begin(), plain.end(), 0);
    current.store->SetObscured(id, sealed);
    // A rewritten entry is genuine again; should it be damaged later, that deserves a new report.
    current.reported.erase(id);
}

} // namespace

// The kind must match: a stored float yields the default rather than its raw bits read as an int.
int ObscuredPrefs::GetInt(std::string_view key, int defaultValue) {
    const std::optional<Decoded> entry = Read(key);
    return entry && entry->kind == IntKind ? static_cast<int>(entry->bits) : defaultValue;
}

void ObscuredPrefs::SetInt(std::string_view key, int value) {
    Write(key, IntKind, static_cast<std::uint32_t>(value));
}

// A stored int is converted through int before float, so -1, held as 0xFFFFFFFF, comes back as
// -1.0 and not as about 4.29 billion.
float ObscuredPrefs::GetFloat(std::string_view key, float defaultValue) {
    const std::optional<Decoded> entry = Read(key);
    if (!entry) {
        return defaultValue;
    }
    // An int is a valid float; the reverse would silently lose the fraction.
    return entry->kind == FloatKind ? std::bit_cast<float>(entry->bits)
                                    : static_cast<float>(static_cast<int>(entry->bits));
}

void ObscuredPrefs::SetFloat(std::string_view key, float value) {
    Write(key, FloatKind, std::bit_cast<std::uint32_t>(value));
}

// Goes through the full read, so it costs a decryption and may log a bad entry.
bool ObscuredPrefs::HasKey(std::string_view key) {
    return Read(key).has_value();
}

// The cipher is needed even for deleting, because the row can be found only by the id derived from
// the name.
void ObscuredPrefs::DeleteKey(std::string_view key) {
    prefs_detail::CurrentStore& current = prefs_detail::Current();
    if (current.store != nullptr && current.cipher != nullptr) {
        current.store->DeleteObscured(current.cipher->KeyId(key));
    }
}

// Needs no cipher, so entries can be cleared even when none can be opened. Forgetting the reported
// ids lets later damage be logged afresh.
void ObscuredPrefs::DeleteAll() {
    prefs_detail::CurrentStore& current = prefs_detail::Current();
    if (current.store != nullptr) {
        current.store->DeleteAllObscured();
        current.reported.clear();
    }
}

// Opens each row by its stored id, as names are known only after decryption. Without a cipher
// every row counts as unreadable; without a store the list is empty and the count is 0.
std::vector<PrefEntry> ObscuredPrefs::List(int* unreadable) {
    prefs_detail::CurrentStore& current = prefs_detail::Current();
    std::vector<PrefEntry> entries;
    int failed = 0;
    if (current.store != nullptr) {
        for (const prefs_detail::ObscuredRow& row : current.store->ListObscured()) {
            std::optional<Decoded> entry =
                current.cipher != nullptr ? OpenEntry(*current.cipher, row.id, row.payload) : std::nullopt;
            // A genuine entry sits under the id its own name maps to.
            if (entry) {
                // The cipher can be used unchecked here, since an entry exists only if a cipher
                // opened it.
                const ObscuredCipher::Id id = current.cipher->KeyId(entry->name);
                if (!std::equal(id.begin(), id.end(), row.id.begin(), row.id.end())) {
                    entry.reset();
                }
            }
            if (!entry) {
                ++failed;
                continue;
            }
            PrefValue value = entry->kind == IntKind ? PrefValue(static_cast<int>(entry->bits))
                                                     : PrefValue(std::bit_cast<float>(entry->bits));
            entries.push_back({std::move(entry->name), std::move(value)});
        }
    }
    // Sorting has to wait until the names are decrypted, because the stored ids say nothing about
    // their order.
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    if (unreadable != nullptr) {
        *unreadable = failed;
    }
    return entries;
}

} // namespace engine
