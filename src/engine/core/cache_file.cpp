#include "engine/core/cache_file.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace engine {

Result<void> ReplaceFile(const std::string& path, std::string_view head, std::string_view body,
                         std::string_view what) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::random_device entropy;
    const std::string temporary = path + ".tmp" + std::to_string(entropy());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return Error::Of(ErrorCode::Io, "cannot write the " + std::string(what) + " " + temporary);
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return Error::Of(ErrorCode::Io, "cannot replace the " + std::string(what) + " " + path + ": " + why);
    }
    return {};
}

} // namespace engine
