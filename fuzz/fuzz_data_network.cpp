/*
 * Gives both functions the same raw fuzzer bytes; WithIndexSDK runs whatever ParseDataConfig made
 * of them.
 */
#include "game/services/ads_config.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)game::ParseDataConfig(text);
    (void)game::WithIndexSDK(text, 1);
    return 0;
}
