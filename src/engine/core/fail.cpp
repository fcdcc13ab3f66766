#include "engine/core/fail.h"

#include "engine/core/log.h"

#include <string_view>

namespace engine::detail {

void ReportFailure(const char* file, int line, const char* function, const char* condition,
                   const std::string& message) {
    std::string_view path = file;
    // The build's own path to the sources says nothing to a reader: keep what follows src/.
    if (const size_t src = path.rfind("src/"); src != std::string_view::npos) {
        path.remove_prefix(src);
    } else if (const size_t slash = path.rfind('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    Log::Error(std::string(path) + ":" + std::to_string(line) + ": " + function + ": " + message + " (" +
               condition + ")");
}

} // namespace engine::detail
