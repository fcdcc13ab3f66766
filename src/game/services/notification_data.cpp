/*
 * Reads and writes the id list as JSON in the player preferences. Load accepts the stored text as
 * a whole or not at all: ParseIds answers with nothing at the first mismatch, and Load then logs
 * and returns an empty list.
 */
#include "game/services/notification_data.h"

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>

namespace game {
namespace {

// The largest text MaxIds ids can take, with room for spacing.
constexpr size_t MaxTextLength = NotificationData::MaxIds * 16 + 64;

std::optional<std::vector<int32_t>> ParseIds(const std::string& text) {
    // Checked before parsing, so an oversized text costs no parse. The limit is 4096 * 16 + 64 =
    // 65600 characters, while the longest id, -2147483648, takes 11 and a comma.
    if (text.size() > MaxTextLength) {
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is_object() refuses.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("notificationID") || !json["notificationID"].is_array()) {
        return std::nullopt;
    }
    const nlohmann::json& ids = json["notificationID"];
    if (ids.size() > NotificationData::MaxIds) {
        return std::nullopt;
    }
    std::vector<int32_t> out;
    out.reserve(ids.size());
    for (const nlohmann::json& id : ids) {
        if (!id.is_number_integer()) {
            return std::nullopt;
        }
        // Read as 64 bits so that 2147483648 is caught by the range check instead of wrapping to a
        // negative id.
        const auto value = id.get<int64_t>();
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
        out.push_back(static_cast<int32_t>(value));
    }
    return out;
}

} // namespace

NotificationData NotificationData::Load() {
    const std::string text = engine::PlayerPrefs::GetString(Key);
    if (text.empty()) {
        return {};
    }
    std::optional<std::vector<int32_t>> ids = ParseIds(text);
    if (!ids) {
        engine::Log::Line("notification_data is no list of notification ids; starting a new one");
        return {};
    }
    return NotificationData{std::move(*ids)};
}

void NotificationData::Save() const {
    engine::PlayerPrefs::SetString(Key, nlohmann::json{{"notificationID", notificationID}}.dump());
}

} // namespace game
