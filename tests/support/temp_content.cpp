/*
 * Gives a test a private temporary folder and byte-exact file reading and writing. Both folder
 * classes take their path from one helper and delete the whole tree in their destructors.
 * TempContent also swaps the engine's shared content root for its own folder and puts the earlier
 * root back at the end, so nested ones must end in reverse order of creation.
 */
#include "support/temp_content.h"

#include "engine/resources/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {
std::string MakeTempFolder() {
    // mkdtemp fills in the X's inside this buffer, so the string has to be writable; on failure
    // the path comes back empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "ka-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}
} // namespace

TempDir::TempDir() : _path(MakeTempFolder()) {}
TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal here and does not throw it out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

TempContent::TempContent() : _root(MakeTempFolder()), _previousRoot(engine::Resources::ContentRoot()) {
    engine::Resources::Clear();
    engine::Resources::SetContentRoot(_root);
}

TempContent::~TempContent() {
    engine::Resources::Clear();
    engine::Resources::SetContentRoot(_previousRoot);
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void TempContent::Write(const std::string& relativePath, const std::string& text) const {
    const std::filesystem::path file = std::filesystem::path(_root) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace testing_support
