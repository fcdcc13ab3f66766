#pragma once

#include <string>

namespace testing_support {

// A throw-away content root for one test: files are written under a fresh temporary folder, the
// resource cache is cleared, and everything is removed again at the end.
class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes <root>/<relativePath>, creating folders.
    void Write(const std::string& relativePath, const std::string& text) const;
    // Writes <root>/resources/<resourcePath>.json.
    void WriteResource(const std::string& resourcePath, const std::string& json) const {
        Write("resources/" + resourcePath + ".json", json);
    }
    const std::string& Root() const { return _root; }

private:
    std::string _root;
    std::string _previousRoot;
};

// A fresh empty temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace testing_support
