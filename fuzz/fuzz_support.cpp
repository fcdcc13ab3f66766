#include "fuzz_support.h"

#include "app/registration.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Links every entry of `from` into `to`, so the shipped files are read in place.
void LinkEntries(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        fs::create_symlink(entry.path(), to / entry.path().filename(), ec);
    }
}

std::string MakeRoot() {
    const char* base = std::getenv("KA_FUZZ_TMP");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ka-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const fs::path root = pattern;
    const fs::path shipped = KA_CONTENT_DIR;
    LinkEntries(shipped / "resources", root / "resources");
    LinkEntries(shipped / "scenes", root / "scenes");
    LinkEntries(shipped / "settings", root / "settings");
    fs::create_directories(root / "resources" / "Fuzz");
    return root.string();
}

} // namespace

const std::string& Setup() {
    static const std::string root = [] {
        // KA_FUZZ_ECHO=1 shows the log, to see why an input was refused.
        engine::Log::SetEcho(std::getenv("KA_FUZZ_ECHO") != nullptr);
        std::string made = MakeRoot();
        engine::Resources::SetContentRoot(made);
        app::RegisterEverything();
        // The folder goes when the process ends normally; a crash leaves it for a look.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(engine::Resources::ContentRoot(), ec);
        });
        return made;
    }();
    return root;
}

void WriteInput(const std::string& relativePath, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Setup() + "/" + relativePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(Setup()) / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder.string();
}

} // namespace fuzz
