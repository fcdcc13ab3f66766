/*
 * Plays the part of an ad network on a clock that moves when Update is called. Initialise and Load
 * start countdowns, and Update runs them down and tells the listener how they ended. Show puts a
 * ready advertisement on the overlay at once, while a failed show and the end of a running one are
 * reported from Update. The outcomes follow the settings copied at construction and a generator
 * seeded from them. Initialisation has to finish before a load does, or that load fails.
 */
#include "game/services/simulated_mediation.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace game {
namespace {

// Shared by the whole process. An override hides the file's settings without discarding them.
std::optional<SimulatedAdSettings> g_override;
std::optional<SimulatedAdSettings> g_fromFile;

const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded video";
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::AppOpen:
        return "App open";
    }
    return "Advertisement";
}

float Chance(const nlohmann::json& value) {
    const float chance = value.get<float>();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(chance >= 0 && chance <= 1)) {
        throw std::out_of_range("must be from 0 to 1");
    }
    return chance;
}

float Seconds(const nlohmann::json& value) {
    const float seconds = value.get<float>();
    if (!(seconds >= 0 && seconds <= 600)) {
        throw std::out_of_range("must be from 0 to 600 seconds");
    }
    return seconds;
}

} // namespace

SimulatedAdSettings ReadSimulatedAdSettings(const std::string& file, std::string& error) {
    SimulatedAdSettings settings;
    std::ifstream in(file);
    if (!in) {
        return settings;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value. That is not an object
    // either, so broken text and a root of another type both end in the check below.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!root.is_object()) {
        error = file + ": not a JSON object";
        return settings;
    }
    // Values gather here while `settings` keeps the defaults. One bad entry returns the defaults,
    // so a file is never half applied.
    SimulatedAdSettings read;
    std::string key;
    try {
        for (const auto& [name, value] : root.items()) {
            key = name;
            if (name == "fillRate") {
                read.fillRate = Chance(value);
            } else if (name == "showFailureRate") {
                read.showFailureRate = Chance(value);
            } else if (name == "lostCloseRate") {
                read.lostCloseRate = Chance(value);
            } else if (name == "initSeconds") {
                read.initSeconds = Seconds(value);
            } else if (name == "loadSeconds") {
                read.loadSeconds = Seconds(value);
            } else if (name == "interstitialSeconds") {
                read.interstitialSeconds = Seconds(value);
            } else if (name == "rewardedSeconds") {
                read.rewardedSeconds = Seconds(value);
            } else if (name == "appOpenSeconds") {
                read.appOpenSeconds = Seconds(value);
            } else if (name == "closeAfterSeconds") {
                read.closeAfterSeconds = Seconds(value);
            } else if (name == "revenuePerImpression") {
                read.revenuePerImpression = value.get<double>();
                if (!(read.revenuePerImpression >= 0 && read.revenuePerImpression < 100)) {
                    throw std::out_of_range("must be from 0 to 100");
                }
            } else if (name == "online") {
                read.online = value.get<bool>();
            } else if (name == "seed") {
                read.seed = value.get<uint64_t>();
            } else if (name == "attributionToken") {
                read.attributionToken = value.get<std::string>();
            } else if (name == "dataNetwork") {
                // Kept as JSON text, not as a parsed value. A value that is itself a JSON string
                // keeps its quotes.
                read.dataNetwork = value.dump();
            } else if (name == "adsConfig") {
                read.adsConfig = value.dump();
            } else {
                throw std::invalid_argument("unknown setting");
            }
        }
    } catch (const std::exception& e) {
        error = file + ": " + key + ": " + e.what();
        return settings;
    }
    return read;
}

const SimulatedAdSettings& SimulatedAdSettings::Current() {
    if (g_override) {
        return *g_override;
    }
    if (!g_fromFile) {
        std::string error;
        // The result is kept even when the read failed, so a broken file is logged once and not
        // read again until Reset.
        g_fromFile = ReadSimulatedAdSettings(engine::Resources::ContentRoot() + "/settings/ads.json", error);
        if (!error.empty()) {
            engine::Log::Line("ads: " + error + "; the simulated ad service uses its defaults");
        }
    }
    return *g_fromFile;
}

void SimulatedAdSettings::Override(const SimulatedAdSettings& settings) {
    g_override = settings;
}

void SimulatedAdSettings::Reset() {
    g_override.reset();
    g_fromFile.reset();
}

// The settings are copied, so a later Override does not reach an instance that already exists.
// `_random` takes its seed from the copy, which works because `_settings` is declared before it.
SimulatedMediation::SimulatedMediation(engine::World& world, std::string networkName)
    : _settings(SimulatedAdSettings::Current()), _networkName(std::move(networkName)), _overlay(world),
      _random(_settings.seed) {}

void SimulatedMediation::Initialise(const std::string& sdkKey) {
    (void)sdkKey;
    // A repeated call neither restarts the countdown nor initialises twice.
    if (_initialised || _initialising) {
        return;
    }
    _initialising = true;
    _initLeft = _settings.initSeconds;
}

void SimulatedMediation::Load(AdFormat format, const std::string& adUnitId) {
    FormatSlot& slot = Slot(format);
    // Counted before the early return, so that LoadRequests includes the ignored requests.
    ++slot.requests;
    // An ignored request also leaves the ad unit id of the earlier one in place.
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
    // Holds the format's name, such as "Rewarded video", and not the placement given to Show.
    // ReportPaidImpression logs this field as `ad_format`.
    info.placement = FormatName(format);
    info.adUnitId = Slot(format).adUnitId;
    info.revenue = _settings.revenuePerImpression;
    return info;
}

bool SimulatedMediation::Roll(float chance) {
    // A chance of 0 returns before drawing, so a switched-off failure does not shift the random
    // sequence for the other rolls.
    return chance > 0 && _random.Value() < chance;
}

void SimulatedMediation::FinishLoad(AdFormat format) {
    FormatSlot& slot = Slot(format);
    // Cleared before any notification, so a listener may call Load again from `loadFailed` and
    // start a new countdown.
    slot.loading = false;
    std::string error;
    if (!_initialised) {
        error = "SDK not initialised";
    } else if (!_settings.online) {
        error = "No network connection";
    } else if (slot.adUnitId.empty()) {
        // The first reason that applies is the one reported. With a fillRate of 0.7 a draw of 0.8
        // means no fill; the second test makes a rate of 1 succeed whatever the draw.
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
    if (_showing || !slot.ready || format == AdFormat::Banner) {
        // Reported in the next Update, as a service reports it.
        _failPending = true;
        _shownFormat = format;
        return;
    }
    // The advertisement is used up even if the roll below fails the show, so another one needs a
    // new Load.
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
    _overlay.ShowFullScreen(_networkName + "  " + FormatName(format) + "  (test advertisement)",
                            [this] { Close(); });
    _overlay.SetCountdown(Length(format), false);
    if (_listener.displayed) {
        _listener.displayed(format, Info(format));
    }
    if (_listener.revenuePaid) {
        _listener.revenuePaid(format, Info(format));
    }
}

void SimulatedMediation::SetBannerVisible(bool visible) {
    // The wish is remembered even when no banner is loaded; FinishLoad applies the latest one once
    // the banner is ready.
    _bannerWanted = visible;
    _overlay.SetBanner(visible && Slot(AdFormat::Banner).ready,
                       _networkName + "  banner  (test advertisement)");
}

void SimulatedMediation::Close() {
    // Only notes the request, and Update ends the show. With closeAfterSeconds at 3, a press at
    // 2.9 is dropped, not held until 3.
    if (_showing && _shownFor >= _settings.closeAfterSeconds) {
        _closeRequested = true;
    }
}

void SimulatedMediation::EndShow(bool watchedToTheEnd) {
    // The show is over before the listener hears of it, so a callback may start the next one. That
    // would overwrite `_shownFormat`, hence the local copies of the format and its info.
    _showing = false;
    _overlay.HideFullScreen();
    const AdFormat format = _shownFormat;
    const AdInfo info = Info(format);
    // The reward comes before the close, and a lost close does not take it away.
    if (watchedToTheEnd && format == AdFormat::Rewarded && _listener.rewardEarned) {
        _listener.rewardEarned(info);
    }
    // The overlay is gone but `hidden` is never sent, the case that LostAdSeconds exists for.
    if (Roll(_settings.lostCloseRate)) {
        engine::Log::Line("ads: " + _networkName + " lost the close of a " + FormatName(format));
        return;
    }
    if (_listener.hidden) {
        _listener.hidden(format, info);
    }
}

void SimulatedMediation::Update(float unscaledSeconds) {
    // Initialisation goes first, so a load that runs out in the same step already finds the
    // service initialised. Loads requested from the `initialised` callback are also advanced by
    // this step in the loop below.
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
        // Cleared before the call, so that a show which fails again inside the callback sets it
        // anew and is reported by the next Update.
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
    // Full length is tested before the close request, so a press during the last step still counts
    // as watched. With a 10 second video, closing at 4 sends `hidden` without a reward.
    if (_shownFor >= length) {
        EndShow(true);
    } else if (_closeRequested) {
        EndShow(false);
    }
}

// Every name gets the simulation; it serves as a label in the overlay, the log and AdInfo.
std::unique_ptr<MediationSdk> CreateMediationSdk(engine::World& world, const std::string& networkName) {
    return std::make_unique<SimulatedMediation>(world, networkName);
}

} // namespace game
