#pragma once

// Shared set-up of the fuzz targets: a private content root that sees the shipped content (so inputs
// may refer to real templates, clips and skeletons) plus the file under test, and a quiet log.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: registers every component and asset kind, silences the log's echo (unless
// KA_FUZZ_ECHO is set) and builds
// the content root. Returns the root.
const std::string& Setup();
// Writes the input to <root>/<relativePath>.
void WriteInput(const std::string& relativePath, const std::uint8_t* data, std::size_t size);
// A fresh empty folder below the root (the previous one of the same name is removed).
std::string FreshFolder(const std::string& name);

} // namespace fuzz
