// ka-levelgen TABLE RESOURCES_DIR: writes every level template and street setting of the table.
#include "levelgen/levelgen.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Reads the level table into memory, has Generate turn it into a map of path to content, and
// writes each entry below the resources directory with ".json" appended. Generation finishes
// before the first write, so a faulty table exits with 3 and touches no output. A file that cannot
// be opened exits with 1 and leaves those written before it in place; bad usage or an unreadable
// table gives 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ka-levelgen TABLE.json RESOURCES_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "ka-levelgen: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto files = levelgen::Generate(text.str());
    if (!files) {
        std::fprintf(stderr, "ka-levelgen: %s: %s\n", argv[1], files.GetError().ToString().c_str());
        return 3;
    }
    const std::filesystem::path root = argv[2];
    for (const auto& [path, content] : *files) {
        const std::filesystem::path file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::trunc | std::ios::binary);
        out << content;
        if (!out) {
            std::fprintf(stderr, "ka-levelgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("ka-levelgen: wrote %zu files\n", files->size());
    return 0;
}
