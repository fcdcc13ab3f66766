/*
 * Logs each paid impression and collects its revenue until the sum is worth reporting. The running
 * total lives in PlayerPrefs, so it carries over from one call to the next. When it reaches the
 * threshold it is reported as a whole, set back to zero and, given a token, passed on to the
 * attribution event as well.
 */
#include "game/services/revenue_events.h"

#include "engine/net/analytics.h"
#include "engine/prefs/player_prefs.h"
#include "game/data/remote_config.h"

namespace game {
namespace {

float RemoteThreshold() {
    const RemoteConfig* config = RemoteConfig::Instance();
    return config != nullptr ? config->taichi_threshold : 0.01f;
}

} // namespace

void ReportPaidImpression(const AdInfo& info, const std::string& attributionToken) {
    using engine::AnalyticsParam;
    engine::AnalyticsSink& sink = engine::AnalyticsSink::Current();
    sink.LogEvent("paid_ad_impression",
                  {AnalyticsParam{"ad_unit", info.adUnitId}, AnalyticsParam{"ad_format", info.placement},
                   AnalyticsParam{"ad_network", info.networkName},
                   AnalyticsParam{"currency", std::string("usd")}, AnalyticsParam{"value", info.revenue}});

    const auto revenue = static_cast<float>(info.revenue);
    const float total = engine::PlayerPrefs::GetFloat(TotalThresholdKey, 0) + revenue;
    engine::PlayerPrefs::SetFloat(TotalThresholdKey, total);
    // A threshold stored in PlayerPrefs comes before the remote one. With the 0.01 fallback and
    // impressions of 0.004, the totals 0.004 and 0.008 return here and the third, 0.012, is
    // reported in full.
    if (total < engine::PlayerPrefs::GetFloat(ThresholdKey, RemoteThreshold())) {
        return;
    }
    sink.LogEvent("ad_revenue_with_threshold", {AnalyticsParam{"currency", std::string("USD")},
                                                AnalyticsParam{"value", static_cast<double>(total)}});
    // The total restarts from zero: restarting it at the threshold itself would report again at the
    // very next impression. The attribution service is told the revenue the report covers.
    engine::PlayerPrefs::SetFloat(TotalThresholdKey, 0);
    // By now the total is already reset, so an empty token skips just the attribution event.
    if (attributionToken.empty()) {
        return;
    }
    sink.LogEvent("attribution_revenue", {AnalyticsParam{"event_token", attributionToken},
                                          AnalyticsParam{"revenue", static_cast<double>(total)},
                                          AnalyticsParam{"currency", std::string("USD")},
                                          AnalyticsParam{"transaction_id", std::string("{OrderId}")}});
}

} // namespace game
