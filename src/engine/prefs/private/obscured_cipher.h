#pragma once

// Internal to the prefs module: the install's key and the sealing of obscured entries.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::prefs_detail {

// Entry ids are keyed hashes of the key names, so a name is found without storing it in clear; the
// payload (kind, value and the name itself) is sealed with the id as associated data, so a payload
// copied onto another id, or edited in any byte, fails to open.
class ObscuredCipher {
public:
    static constexpr std::size_t IdBytes = 32;
    using Id = std::array<std::uint8_t, IdBytes>;

    // Reads the key file at `path`, creating it (owner-only) on first run. A damaged key file is moved
    // aside and replaced, which leaves entries sealed with the old key unreadable. Null when the key can
    // be neither read nor created.
    static std::unique_ptr<ObscuredCipher> LoadOrCreate(const std::string& path);
    // A key that lives only as long as the process, for the in-memory store.
    static std::unique_ptr<ObscuredCipher> Ephemeral();
    ~ObscuredCipher();
    ObscuredCipher(const ObscuredCipher&) = delete;
    ObscuredCipher& operator=(const ObscuredCipher&) = delete;

    Id KeyId(std::string_view name) const;
    std::vector<std::uint8_t> Seal(const Id& id, std::span<const std::uint8_t> plain) const;
    std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> id,
                                                  std::span<const std::uint8_t> sealed) const;

private:
    static constexpr std::size_t KeyBytes = 32;
    using Key = std::array<std::uint8_t, KeyBytes>;

    explicit ObscuredCipher(const Key& master);

    Key _idKey{};
    Key _sealKey{};
};

} // namespace engine::prefs_detail
