// ka-posetool: writes an AnimationClip JSON file from a pose table.
//   ka-posetool [--content DIR] TABLE.json OUT.json
// With --content the bone names are checked against the table's skeleton and the written clip is loaded
// back through the engine, so a clip that would not load is never left behind.

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "posetool/pose_table.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ka-posetool [--content DIR] TABLE.json OUT.json\n");
    return 2;
}

// The resource path of `file` below <content>/resources, or empty when it lies elsewhere.
std::string ResourcePathOf(const std::filesystem::path& file, const std::string& content) {
    std::error_code ec;
    // Both paths are made absolute, with symbolic links and dots resolved, before they are
    // compared; otherwise two spellings of one folder would not match. The weak form also accepts
    // a path whose last parts do not exist yet.
    const auto resources =
        std::filesystem::weakly_canonical(std::filesystem::path(content) / "resources", ec);
    const auto target = std::filesystem::weakly_canonical(file, ec);
    const auto relative = target.lexically_relative(resources);
    // A leading ".." means that the file lies outside the resources folder.
    if (relative.empty() || *relative.begin() == ".." || relative.extension() != ".json") {
        return {};
    }
    // With content "game", the file game/resources/Anim/Walk.json becomes "Anim/Walk". The generic
    // form keeps forward slashes on Windows too.
    return relative.parent_path().empty() ? relative.stem().string()
                                          : (relative.parent_path() / relative.stem()).generic_string();
}

} // namespace

// Returns 2 for bad arguments and 1 for any failure reported through fail. The table is converted
// in full before the output is opened, so a faulty table leaves an existing clip untouched.
int main(int argc, char** argv) {
    std::string content;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --content without a folder falls through to the next branch and prints the
        // usage, as does any other argument that starts with a dash.
        if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    engine::Log::SetProgramName("ka-posetool");
    engine::Log::SetEcho(false);
    auto fail = [](const engine::Error& error) {
        std::fprintf(stderr, "ka-posetool: error: %s\n", error.ToString().c_str());
        return 1;
    };
    const engine::Result<nlohmann::json> table = engine::Resources::ReadJsonFile(files[0]);
    if (!table) {
        return fail(table.GetError());
    }
    // Stays null without --content or when the table names no skeleton, and bone names then go
    // unchecked. A skeleton value that is not a string is passed over here because
    // ClipFromPoseTable reports it.
    const engine::Skeleton* skeleton = nullptr;
    if (!content.empty()) {
        engine::RegisterAnimationComponents();
        engine::Resources::SetContentRoot(content);
        if (table->is_object() && table->contains("skeleton") && (*table)["skeleton"].is_string()) {
            auto loaded =
                engine::Resources::TryLoad<engine::Skeleton>((*table)["skeleton"].get<std::string>());
            if (!loaded) {
                return fail({files[0], "/skeleton",
                             "cannot load the skeleton (" + loaded.GetError().ToString() + ")"});
            }
            skeleton = *loaded;
        }
    }
    engine::Result<nlohmann::json> clip = posetool::ClipFromPoseTable(*table, skeleton);
    if (!clip) {
        engine::Error error = std::move(clip).TakeError();
        // The converter knows only the place within the table, so the file name is added here.
        error.file = files[0];
        return fail(error);
    }
    {
        // The enclosing block closes the stream before the clip is loaded back; otherwise the
        // loader could read a file whose last part is still buffered.
        std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
        out << clip->dump(2) << "\n";
        if (!out) {
            return fail(engine::Error::Of(engine::ErrorCode::Io, "cannot write " + files[1]));
        }
    }
    if (!content.empty()) {
        // An output outside the resources folder has no resource path and is not loaded back.
        if (const std::string resource = ResourcePathOf(files[1], content); !resource.empty()) {
            if (auto written = engine::Resources::TryLoad<engine::AnimationClip>(resource); !written) {
                // The earlier clip at this path is already overwritten, so after a failed load
                // neither version remains.
                std::filesystem::remove(files[1]);
                return fail(engine::Error::Of(engine::ErrorCode::Content, "the written clip does not load: " +
                                                                              written.GetError().ToString()));
            }
        }
    }
    return 0;
}
