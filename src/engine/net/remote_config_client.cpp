/*
 * Holds the pointer to the client the game talks to, turns value texts into numbers and reads the
 * JSON body of a fetch answer. Until SetCurrent installs a client, and again once it is given
 * null, Current returns a built-in one whose fetches fail and whose values come from the defaults
 * alone. ParseFetchAnswer checks the state first and the entries after it, and hands back either a
 * complete answer or an error, so a caller does not have to deal with half of one.
 */
#include "engine/net/remote_config_client.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

// With nothing set up there is nothing to fetch from: the game keeps its built-in values.
class UnconfiguredRemoteConfig : public RemoteConfigClient {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        if (done) {
            done(DependencyStatus::UnavailableMissing);
        }
    }
    void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) override {
        _defaults = std::move(defaults);
    }
    // The callback runs before Fetch returns, so the caller must be ready for it inside the call.
    // The failure is recorded first, which lets the callback read it through Info.
    void Fetch(double, std::function<void(FetchTaskState)> done) override {
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Error;
        if (done) {
            done(FetchTaskState::Faulted);
        }
    }
    bool Activate() override { return false; }
    std::optional<double> GetDouble(const std::string& key) const override {
        // The pairs keep the order they were given in, so the first one wins when a key is listed
        // twice.
        for (const auto& [name, value] : _defaults) {
            if (name == key) {
                return ParseNumber(value);
            }
        }
        return std::nullopt;
    }
    std::string GetString(const std::string& key) const override {
        for (const auto& [name, value] : _defaults) {
            if (name == key) {
                return value;
            }
        }
        return {};
    }
    const ConfigInfo& Info() const override { return _info; }

private:
    std::vector<std::pair<std::string, std::string>> _defaults;
    ConfigInfo _info;
};

UnconfiguredRemoteConfig g_unconfigured;
// Never null: SetCurrent swaps null for the built-in client, which is why Current can dereference
// this without a check.
RemoteConfigClient* g_client = &g_unconfigured;

} // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "UnavailableOther";
}

std::string FormatDateTime(SystemTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // With a four-digit year the text takes 23 characters and its terminator, so it fits.
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

RemoteConfigClient& RemoteConfigClient::Current() {
    return *g_client;
}

// The client has to stay alive until another one or null takes its place, because Current hands
// out a reference to it.
void RemoteConfigClient::SetCurrent(RemoteConfigClient* client) {
    g_client = client != nullptr ? client : &g_unconfigured;
}

std::optional<double> ParseNumber(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // The text must be used up to its end: "12px" stops at the p and " 5" fails at the space, so
    // both give null, as do "" and "+". "1e999" is read to its end but is out of range, so it goes
    // on to the strtod branch.
    if (begin == end || stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        // The text is a well-formed decimal: strtod gives the overflow's infinity or the underflow's
        // zero, and the caller refuses an infinity like any other.
        return std::strtod(std::string(begin, end).c_str(), nullptr);
    }
    return value;
}

namespace {

Error BadAnswer(std::string why) {
    return Error::Of(ErrorCode::BadInput, std::move(why));
}

Result<FetchState> ReadState(const nlohmann::json& document) {
    const auto it = document.find("state");
    if (it == document.end() || !it->is_string()) {
        return BadAnswer("the answer names no \"state\"");
    }
    const std::string& state = it->get_ref<const std::string&>();
    static constexpr std::pair<const char*, FetchState> States[] = {
        {"UPDATE", FetchState::Update},
        {"NO_CHANGE", FetchState::NoChange},
        {"NO_TEMPLATE", FetchState::NoTemplate},
        {"EMPTY_CONFIG", FetchState::EmptyConfig}};
    for (const auto& [name, value] : States) {
        if (state == name) {
            return value;
        }
    }
    // The state comes from the server and may be any length, so the message quotes at most 40
    // characters of it.
    return BadAnswer("the state \"" + state.substr(0, 40) + "\" is not one a fetch can use");
}

} // namespace

Result<FetchAnswer> ParseFetchAnswer(const std::string& body) {
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // test turns into an error.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return BadAnswer("not a JSON object");
    }
    FetchAnswer answer;
    KA_TRY_ASSIGN(answer.state, ReadState(document));
    // Missing or null entries are accepted and leave the list empty, whatever the state is.
    if (auto it = document.find("entries"); it != document.end() && !it->is_null()) {
        if (!it->is_object()) {
            return BadAnswer("\"entries\" is not an object");
        }
        for (const auto& [key, value] : it->items()) {
            // One value that is not a string, such as a bare 5 instead of "5", refuses the whole
            // answer rather than just that key.
            if (!value.is_string()) {
                return BadAnswer("the entry \"" + key.substr(0, 64) + "\" is not a string");
            }
            answer.entries.emplace_back(key, value.get<std::string>());
        }
    }
    return answer;
}

} // namespace engine
