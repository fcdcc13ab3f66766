/*
 * Turns one advertisement impression into analytics events. ReportPaidImpression also adds the
 * revenue to a total kept in the player preferences, and when that total reaches the threshold it
 * reports the sum to analytics and to the attribution service and starts again from zero.
 * ReportAdImpression keeps no state.
 */
#include "game/services/revenue_events.h"

#include "engine/net/analytics.h"
#include "engine/prefs/player_prefs.h"
#include "game/data/remote_config.h"

namespace game {
namespace {

// ISO 4217, as the analytics reference has it.
constexpr const char* Currency = "USD";

// Only the fallback: a threshold stored under ThresholdKey wins over it. Without a RemoteConfig
// instance it is 0.01.
float RemoteThreshold() {
    const RemoteConfig* config = RemoteConfig::Instance();
    return config != nullptr ? config->taichi_threshold : 0.01f;
}

} // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::AppOpen:
        return "App Open";
    }
    // Reached only by a value outside the enumeration.
    return "Interstitial";
}

void ReportPaidImpression(const AdInfo& info, const std::string& attributionToken) {
    using engine::AnalyticsParam;
    engine::AnalyticsSink& sink = engine::AnalyticsSink::Current();
    // \"ad_format\" is filled from `placement`, so the caller has to put the format's name there,
    // as the simulated service does.
    sink.LogEvent("paid_ad_impression",
                  {AnalyticsParam{"ad_unit", info.adUnitId}, AnalyticsParam{"ad_format", info.placement},
                   AnalyticsParam{"ad_network", info.networkName},
                   AnalyticsParam{"currency", std::string(Currency)}, AnalyticsParam{"value", info.revenue}});

    const auto revenue = static_cast<float>(info.revenue);
    const float total = engine::PlayerPrefs::GetFloat(TotalThresholdKey, 0) + revenue;
    // Saved before the comparison, so an impression below the threshold still counts after a
    // restart. With a threshold of 0.01 and impressions of 0.004, the total goes 0.004, 0.008,
    // 0.012; the third one reports 0.012 and resets it.
    engine::PlayerPrefs::SetFloat(TotalThresholdKey, total);
    if (total < engine::PlayerPrefs::GetFloat(ThresholdKey, RemoteThreshold())) {
        return;
    }
    sink.LogEvent("ad_revenue_with_threshold", {AnalyticsParam{"currency", std::string(Currency)},
                                                AnalyticsParam{"value", static_cast<double>(total)}});
    // The total restarts from zero: restarting it at the threshold itself would report again at the
    // very next impression. The attribution service is told the revenue the report covers.
    engine::PlayerPrefs::SetFloat(TotalThresholdKey, 0);
    engine::AttributionSink::Current().TrackRevenue(
        engine::AttributionRevenue{attributionToken, static_cast<double>(total), Currency, "{OrderId}"});
}

void ReportAdImpression(AdFormat format, const AdInfo& info) {
    using engine::AnalyticsParam;
    // The platform name is fixed here, while `networkName` goes out as the source. A negative
    // revenue is sent as 0.
    engine::AnalyticsSink::Current().LogEvent(
        "ad_impression",
        {AnalyticsParam{"ad_platform", std::string("ironSource")},
         AnalyticsParam{"ad_source", info.networkName},
         AnalyticsParam{"ad_format", std::string(AdFormatName(format))},
         AnalyticsParam{"ad_unit_name", info.adUnitId}, AnalyticsParam{"currency", std::string(Currency)},
         AnalyticsParam{"value", info.revenue > 0 ? info.revenue : 0.0}});
}

} // namespace game
