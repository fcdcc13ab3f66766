#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// A readable test name from a case's label: "int condition threshold" -> "intConditionThreshold",
// "F#3" -> "FSharp3". The first letter keeps its case, so "c4" and "C4" stay apart. GoogleTest names
// may hold letters, digits and underscores only.
inline std::string CaseName(std::string_view label) {
    std::string name;
    bool upper = false;
    for (const char c : label) {
        if (c == '#') {
            name += "Sharp";
            upper = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? "Unnamed" : name;
}

// Name generator for INSTANTIATE_TEST_SUITE_P over cases whose label is the member `name`.
struct NameOfCase {
    template <typename Info> std::string operator()(const Info& info) const {
        return CaseName(info.param.name);
    }
};

} // namespace testing_support
