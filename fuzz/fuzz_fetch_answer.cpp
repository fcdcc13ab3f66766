/*
 * Parses fuzzer bytes as a fetch answer, then its values as numbers.
 */
#include "engine/net/remote_config_client.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    // An input that yields no answer never reaches ParseNumber.
    if (auto answer = engine::ParseFetchAnswer(body)) {
        for (const auto& [key, value] : answer->entries) {
            (void)engine::ParseNumber(value);
        }
    }
    return 0;
}
