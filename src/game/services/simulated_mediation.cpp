/*
 * Plays the part of an advertisement network with timers and random draws. Settings come from an
 * override, else from a JSON file read once, else from defaults. Initialise, Load and Close only
 * set timers or flags; Update runs them down and tells the listener the outcome, while Show puts
 * the overlay up at once. Each format has a slot that goes from loading to ready, and a
 * full-screen show uses it up, so every show needs a new Load. One full-screen advertisement can
 * be up at a time.
 */
#include "game/services/simulated_mediation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "game/services/revenue_events.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace game {
namespace {

// Kept by the running engine: the file is read from the content folder of the run, and a second start
// (perhaps on another folder) reads it again.
struct AdSettingsState {
    std::optional<SimulatedAdSettings> overridden;
    std::optional<SimulatedAdSettings> fromFile;
    bool simulatedByCommandLine = false;
};

AdSettingsState& AdSettings() {
    return engine::Engine::Current().Service<AdSettingsState>();
}

// The file is left empty because the name is not known here; ReadSimulatedAdSettings fills it in.
// For \"fillRate\" the path reads \"/fillRate\".
engine::Error BadSetting(const std::string& name, const std::string& why) {
    return engine::Error{{}, "/" + name, why};
}

engine::Result<float> Number(const std::string& name, const nlohmann::json& value, double low, double high,
                             const char* range) {
    // The range is tested on the double, before the value is narrowed to float.
    if (!value.is_number() || !(value.get<double>() >= low && value.get<double>() <= high)) {
        return BadSetting(name, std::string("must be a number ") + range);
    }
    return value.get<float>();
}

engine::Result<void> ReadSetting(const std::string& name, const nlohmann::json& value,
                                 SimulatedAdSettings& out) {
    struct Ranged {
        const char* name;
        float SimulatedAdSettings::*member;
        double high;
        const char* range;
    };
    // A new float setting from 0 to some limit needs only a row here; other kinds need a branch
    // below the loop.
    static constexpr Ranged Numbers[] = {
        {"fillRate", &SimulatedAdSettings::fillRate, 1, "from 0 to 1"},
        {"showFailureRate", &SimulatedAdSettings::showFailureRate, 1, "from 0 to 1"},
        {"lostCloseRate", &SimulatedAdSettings::lostCloseRate, 1, "from 0 to 1"},
        {"initSeconds", &SimulatedAdSettings::initSeconds, 600, "from 0 to 600 seconds"},
        {"loadSeconds", &SimulatedAdSettings::loadSeconds, 600, "from 0 to 600 seconds"},
        {"interstitialSeconds", &SimulatedAdSettings::interstitialSeconds, 600, "from 0 to 600 seconds"},
        {"rewardedSeconds", &SimulatedAdSettings::rewardedSeconds, 600, "from 0 to 600 seconds"},
        {"appOpenSeconds", &SimulatedAdSettings::appOpenSeconds, 600, "from 0 to 600 seconds"},
        {"closeAfterSeconds", &SimulatedAdSettings::closeAfterSeconds, 600, "from 0 to 600 seconds"}};
    for (const Ranged& number : Numbers) {
        if (name == number.name) {
            KA_TRY_ASSIGN(out.*number.member, Number(name, value, 0, number.high, number.range));
            return {};
        }
    }
    if (name == "revenuePerImpression") {
        if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() < 100)) {
            return BadSetting(name, "must be a number from 0 to 100");
        }
        out.revenuePerImpression = value.get<double>();
    } else if (name == "online" || name == "enabled") {
        if (!value.is_boolean()) {
            return BadSetting(name, "must be true or false");
        }
        (name == "online" ? out.online : out.enabled) = value.get<bool>();
    } else if (name == "seed") {
        // Refuses -1 and also 2.0, which JSON parsing stores as a floating-point number.
        if (!value.is_number_unsigned()) {
            return BadSetting(name, "must be a whole number from 0");
        }
        out.seed = value.get<uint64_t>();
    } else if (name == "attributionToken") {
        if (!value.is_string()) {
            return BadSetting(name, "must be a text");
        }
        out.attributionToken = value.get<std::string>();
    } else if (name == "dataNetwork" || name == "adsConfig") {
        (name == "dataNetwork" ? out.dataNetwork : out.adsConfig) = value.dump();
    } else {
        return BadSetting(name, "unknown setting");
    }
    return {};
}

} // namespace

engine::Result<SimulatedAdSettings> ReadSimulatedAdSettings(const std::string& file) {
    SimulatedAdSettings settings;
    std::ifstream in(file);
    // A file that cannot be opened is no error: the defaults apply. A file that opens but holds no
    // JSON object is one.
    if (!in) {
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!root.is_object()) {
        return engine::Error{file, "/", "not a JSON object"};
    }
    for (const auto& [name, value] : root.items()) {
        // The first bad or unknown setting rejects the whole file, including the values already
        // read from it.
        if (engine::Result<void> read = ReadSetting(name, value, settings); !read) {
            engine::Error error = std::move(read).TakeError();
            error.file = file;
            return error;
        }
    }
    return settings;
}

const SimulatedAdSettings& SimulatedAdSettings::Current() {
    AdSettingsState& state = AdSettings();
    if (state.overridden) {
        return *state.overridden;
    }
    if (!state.fromFile) {
        engine::Result<SimulatedAdSettings> read =
            ReadSimulatedAdSettings(engine::Resources::ContentRoot() + "/settings/ads.json");
        if (!read) {
            engine::Log::Line("ads: " + read.GetError().ToString() +
                              "; the simulated ad service uses its defaults");
        }
        // The defaults are stored after a failed read too, so the file is not read and the error
        // not logged on each call.
        state.fromFile = std::move(read).ValueOr(SimulatedAdSettings{});
        if (state.simulatedByCommandLine) {
            state.fromFile->enabled = true;
        }
    }
    return *state.fromFile;
}

void SimulatedAdSettings::Override(const SimulatedAdSettings& settings) {
    AdSettings().overridden = settings;
}

void SimulatedAdSettings::EnableSimulation() {
    AdSettingsState& state = AdSettings();
    state.simulatedByCommandLine = true;
    // Covers a file that was already read; the flag above covers one read later. Either way the
    // switch beats \"enabled\": false in the file, but it leaves an override alone.
    if (state.fromFile) {
        state.fromFile->enabled = true;
    }
}

void SimulatedAdSettings::Reset() {
    AdSettings() = AdSettingsState{};
}

SimulatedMediation::SimulatedMediation(engine::World& world, std::string networkName)
    : _settings(SimulatedAdSettings::Current()), _networkName(std::move(networkName)), _overlay(world),
      _random(_settings.seed) {}

void SimulatedMediation::Initialise(const std::string& sdkKey) {
    (void)sdkKey;
    if (_initialised || _initialising) {
        return;
    }
    _initialising = true;
    _initLeft = _settings.initSeconds;
}

void SimulatedMediation::Load(AdFormat format, const std::string& adUnitId) {
    FormatSlot& slot = Slot(format);
    // Counts each request, also one ignored because the slot is loading or already holds an
    // advertisement.
    ++slot.requests;
    if (slot.loading || slot.ready) {
        return;
    }
    slot.adUnitId = adUnitId;
    slot.loading = true;
    slot.loadLeft = _settings.loadSeconds;
}

AdInfo SimulatedMediation::Info(AdFormat format) const {
    AdInfo info;
    info.networkName = _networkName;
    info.placement = AdFormatName(format);
    info.adUnitId = Slot(format).adUnitId;
    info.revenue = _settings.revenuePerImpression;
    return info;
}

bool SimulatedMediation::Roll(float chance) {
    // A chance of 0 makes no draw, so a switched-off failure leaves the random sequence as it was.
    return chance > 0 && _random.Value() < chance;
}

void SimulatedMediation::FinishLoad(AdFormat format) {
    FormatSlot& slot = Slot(format);
    // Cleared before any notification, so a listener that calls Load from `loadFailed` starts a
    // new load instead of being ignored.
    slot.loading = false;
    std::string error;
    if (!_initialised) {
        error = "SDK not initialised";
    } else if (!_settings.online) {
        error = "No network connection";
    } else if (slot.adUnitId.empty()) {
        error = "Invalid ad unit id";
    } else if (!Roll(_settings.fillRate) && _settings.fillRate < 1) {
        error = "No fill";
    }
    if (!error.empty()) {
        if (_listener.loadFailed) {
            _listener.loadFailed(format, error);
        }
        return;
    }
    if (format == AdFormat::Banner) {
        // Ready before the notifications, so that a banner shown from them appears; one asked for
        // while it was still loading appears now, as a network's own banner view does.
        slot.ready = true;
        if (_listener.loaded) {
            _listener.loaded(format, Info(format));
        }
        if (_listener.revenuePaid) {
            _listener.revenuePaid(format, Info(format));
        }
        SetBannerVisible(_bannerWanted);
        return;
    }
    slot.ready = true;
    if (_listener.loaded) {
        _listener.loaded(format, Info(format));
    }
}

float SimulatedMediation::Length(AdFormat format) const {
    switch (format) {
    case AdFormat::Rewarded:
        return _settings.rewardedSeconds;
    case AdFormat::AppOpen:
        return _settings.appOpenSeconds;
    default:
        return _settings.interstitialSeconds;
    }
}

void SimulatedMediation::Show(AdFormat format, const std::string& placement) {
    FormatSlot& slot = Slot(format);
    // Banners are refused because they appear through SetBannerVisible, not as a full-screen show.
    if (_showing || !slot.ready || format == AdFormat::Banner) {
        // Reported in the next Update, as a service reports it.
        _failPending = true;
        _shownFormat = format;
        return;
    }
    // Used up before the failure roll, so a show that fails also needs a fresh Load.
    slot.ready = false;
    if (Roll(_settings.showFailureRate)) {
        _failPending = true;
        _shownFormat = format;
        return;
    }
    _showing = true;
    _shownFormat = format;
    _shownPlacement = placement;
    _shownFor = 0;
    _closeRequested = false;
    _overlay.ShowFullScreen(_networkName + "  " + AdFormatName(format) + "  (test advertisement)",
                            [this] { Close(); });
    _overlay.SetCountdown(Length(format), false);
    // These two notifications run inside Show, with the state above already set; a failure waits
    // for the next Update.
    if (_listener.displayed) {
        _listener.displayed(format, Info(format));
    }
    if (_listener.revenuePaid) {
        _listener.revenuePaid(format, Info(format));
    }
}

void SimulatedMediation::SetBannerVisible(bool visible) {
    // The wish is remembered even when no banner is loaded, and FinishLoad applies it once one is.
    _bannerWanted = visible;
    _overlay.SetBanner(visible && Slot(AdFormat::Banner).ready,
                       _networkName + "  banner  (test advertisement)");
}

void SimulatedMediation::Close() {
    // A press before `closeAfterSeconds` is dropped, not kept for later. With a limit of 5 s, a
    // press at 3 s does nothing and one at 6 s ends the show in the next Update.
    if (_showing && _shownFor >= _settings.closeAfterSeconds) {
        _closeRequested = true;
    }
}

void SimulatedMediation::EndShow(bool watchedToTheEnd) {
    // Cleared before the listener runs, so a callback may show another advertisement. Format and
    // info are copied for the same reason, as that Show would overwrite `_shownFormat`.
    _showing = false;
    _overlay.HideFullScreen();
    const AdFormat format = _shownFormat;
    const AdInfo info = Info(format);
    if (watchedToTheEnd && format == AdFormat::Rewarded && _listener.rewardEarned) {
        _listener.rewardEarned(info);
    }
    // Only the `hidden` notification gets lost; the overlay is already gone and an earned reward
    // has been told.
    if (Roll(_settings.lostCloseRate)) {
        engine::Log::Line("ads: " + _networkName + " lost the close of a " + AdFormatName(format));
        return;
    }
    if (_listener.hidden) {
        _listener.hidden(format, info);
    }
}

void SimulatedMediation::Update(float unscaledSeconds) {
    // Initialisation goes before the loads, so a load that runs out in the same Update finds the
    // service ready. A load started from `initialised` also has this step's time taken off.
    if (_initialising) {
        _initLeft -= unscaledSeconds;
        if (_initLeft <= 0) {
            _initialising = false;
            _initialised = true;
            if (_listener.initialised) {
                _listener.initialised();
            }
        }
    }
    // The index doubles as the AdFormat value, so the order and number of the slots must match the
    // enumeration.
    for (int i = 0; i < 4; ++i) {
        FormatSlot& slot = _slots[i];
        if (slot.loading) {
            slot.loadLeft -= unscaledSeconds;
            if (slot.loadLeft <= 0) {
                FinishLoad(static_cast<AdFormat>(i));
            }
        }
    }
    if (_failPending) {
        // Cleared first, so a further failing Show from the listener is reported in the next
        // Update and not lost.
        _failPending = false;
        if (_listener.displayFailed) {
            _listener.displayFailed(_shownFormat, "The advertisement could not be shown");
        }
    }
    if (!_showing) {
        return;
    }
    _shownFor += unscaledSeconds;
    const float length = Length(_shownFormat);
    _overlay.SetCountdown(length - _shownFor, _shownFor >= _settings.closeAfterSeconds);
    // Tested before the close request: if both hold in one step, the video counts as watched to
    // the end and earns its reward.
    if (_shownFor >= length) {
        EndShow(true);
    } else if (_closeRequested) {
        EndShow(false);
    }
}

std::unique_ptr<MediationSdk> CreateMediationSdk(engine::World& world, const std::string& networkName) {
    return std::make_unique<SimulatedMediation>(world, networkName);
}

} // namespace game
