#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// The ids of the notifications scheduled while the game was away, kept so that the next start or
// return cancels them. Stored in the plain store under "notification_data" as
// {"notificationID":[...]}.
struct NotificationData {
    static constexpr const char* Key = "notification_data";
    // More ids than a schedule ever leaves is no list the game wrote.
    static constexpr size_t MaxIds = 4096;

    std::vector<int32_t> notificationID;

    // A missing or empty value is a new empty list; one that is not such a list (not JSON, not whole
    // 32-bit numbers, too long) is too, with one log line.
    static NotificationData Load();
    void Save() const;
};

} // namespace game
