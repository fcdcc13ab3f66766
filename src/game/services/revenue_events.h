#pragma once

#include "game/services/mediation_sdk.h"

#include <string>

namespace game {

// The plain-store keys of the revenue threshold.
constexpr const char* TotalThresholdKey = "total_taichi_threshold";
constexpr const char* ThresholdKey = "taichi_threshold";

// A paid impression: the analytics event "paid_ad_impression", and the running revenue total that
// reports "ad_revenue_with_threshold" and the attribution revenue event (`attributionToken`) once it
// reaches the threshold.
void ReportPaidImpression(const AdInfo& info, const std::string& attributionToken);

} // namespace game
