#pragma once

#include "engine/core/error.h"

#include <map>
#include <string>
#include <string_view>

namespace game {

// Which mediation network serves the game and its ids, from the remote text "dataNetwork".
struct DataConfig {
    // 0 = MAX, any other value = ironSource (start-up only acts on 0 and 1).
    int IndexSDK = 0;
    // 0 = MAX app-open, 1 = AdMob app-open, anything else = none.
    int IndexOpenAds = 0;
    std::string ApplovinSDKKey;
    std::string IdFAApplovin;
    std::string IdRWApplovin;
    std::string IdBNApplovin;
    std::string IdOAApplovin;
    std::string IrsSDKKey;
    std::string IdFAIrs;
    std::string IdRWIrs;
    std::string IdBNIrs;
    std::string AdmobID;
    std::string IdOAAmob;
};

// One placement of the interstitial table.
struct StructInfoAds {
    // 1 = interstitials allowed here; anything else = never.
    int IsShow = 0;
    // Minimum seconds since the last interstitial closed.
    float TimeShow = 0;
};

// The interstitial placement table, from the remote text "ads_config".
struct StructAdsConfig {
    std::map<std::string, StructInfoAds, std::less<>> StructAds; // looked up by placement name without a copy
};

// Longest remote text either parser reads; anything longer is refused whole.
constexpr size_t MaxAdsConfigText = 256 * 1024;

// Member names match without regard to case; a missing member keeps its default, and the text "null"
// names no record (the defaults). A text that is not such an object (malformed JSON, a number where a
// text is expected or the reverse, a value out of range, too long or too deeply nested) is a BadInput
// error saying why. An empty text is no text: callers decide what it means before parsing.
engine::Result<DataConfig> ParseDataConfig(std::string_view text);
engine::Result<StructAdsConfig> ParseStructAdsConfig(std::string_view text);

// `text` (a "dataNetwork" text) with its "IndexSDK" set to `index`, every other member as it was; a
// text that is no object becomes one holding only the index.
std::string WithIndexSDK(std::string_view text, int index);

} // namespace game
