#pragma once

#include <string>

namespace engine {

// A fault in a content file: which file, where in it (a JSON pointer such as
// "/objects/0/components/1/fields/_speed") and what is wrong.
struct ContentError {
    std::string file;
    std::string jsonPath;
    std::string message;

    std::string ToString() const {
        return file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message;
    }
};

} // namespace engine
