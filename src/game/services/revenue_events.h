#pragma once

#include "game/services/mediation_sdk.h"

#include <string>

namespace game {

// The plain-store keys of the revenue threshold.
constexpr const char* TotalThresholdKey = "total_taichi_threshold";
constexpr const char* ThresholdKey = "taichi_threshold";

// A paid impression (MAX): the analytics event "paid_ad_impression", and the running revenue total that
// reports "ad_revenue_with_threshold" and the attribution service's revenue event (`attributionToken`)
// once it reaches the threshold.
void ReportPaidImpression(const AdInfo& info, const std::string& attributionToken);

// An impression (ironSource) as the analytics reference's "ad_impression": the format by its name, the
// ad unit, the currency and the revenue as a number (0 when the service gives none).
void ReportAdImpression(AdFormat format, const AdInfo& info);

// "Banner", "Interstitial", "Rewarded", "App Open": the format as analytics and the services name it.
const char* AdFormatName(AdFormat format);

} // namespace game
