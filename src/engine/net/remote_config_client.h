#pragma once

#include "engine/core/error.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Outcome of the client's start-up check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};
const char* DependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// How a fetch call ended.
enum class FetchTaskState { Completed, Faulted, Canceled };

using SystemTime = std::chrono::system_clock::time_point;

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    SystemTime throttledEndTime{};
    SystemTime fetchTime{};
};

// "2024-05-01 13:45:00 UTC".
std::string FormatDateTime(SystemTime time);

// The remote-configuration service as the game sees it: in-app defaults, a fetch of the published
// values, activation, and values by key. Every callback runs on the main thread.
class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Replaces the defaults; each value is its text ("1", "0.01", "{...}").
    virtual void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) = 0;
    // Asks the server unless values younger than `cacheLifetimeSeconds` were fetched already.
    virtual void Fetch(double cacheLifetimeSeconds, std::function<void(FetchTaskState)> done) = 0;
    // Makes the last fetched values the active ones; false when there was nothing new.
    virtual bool Activate() = 0;
    // The active value, else the default; null when neither exists or it is not a number.
    virtual std::optional<double> GetDouble(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    virtual const ConfigInfo& Info() const = 0;

    static RemoteConfigClient& Current();
    // Not owned; null restores the default, which has nothing to talk to (UnavailableMissing).
    static void SetCurrent(RemoteConfigClient* client);
};

// What a fetch answer says about the template: "UPDATE" brings its entries, "NO_CHANGE" keeps what was
// fetched before, "NO_TEMPLATE" and "EMPTY_CONFIG" are a template without values.
enum class FetchState { Update, NoChange, NoTemplate, EmptyConfig };

// The keys and values of a fetch answer's "entries", and its "state".
struct FetchAnswer {
    std::vector<std::pair<std::string, std::string>> entries;
    FetchState state = FetchState::Update;
};
// Reads the body of a fetch answer. A body that is not a well-formed answer, and one whose state is
// missing, "INSTANCE_STATE_UNSPECIFIED" or unknown, is a BadInput error saying why.
Result<FetchAnswer> ParseFetchAnswer(const std::string& body);

// A number in a value text: decimal, optionally signed, "nan" and "inf" included (callers decide
// what to do with those); null for anything else.
std::optional<double> ParseNumber(const std::string& text);

} // namespace engine
