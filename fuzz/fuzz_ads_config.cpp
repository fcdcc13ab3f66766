/*
 * Hands each libFuzzer input to ParseStructAdsConfig as a view with no terminating zero
 * guaranteed.
 */
#include "game/services/ads_config.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)game::ParseStructAdsConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
