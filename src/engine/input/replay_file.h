#pragma once

#include "engine/core/error.h"
#include "engine/input/input.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A recorded run as text: header lines (`key value`), then per frame the input writes in the order
// they were made, the frame's time step when it was not the fixed 1/60 s, and a digest of the world
// after the frame; an `end` line with the frame count and the final digest closes it.
//     knuckle-alley replay 1
//     seed 5
//     @0 axis "Keyboard Left-Right" 1
//     @30 down 32
//     @30 digest 9f86d081884c7d65
//     end 300 5e884898da280471
struct ReplayFrame {
    int frame = 0;
    std::vector<InputWrite> writes;
    std::optional<float> delta;
    std::optional<uint64_t> digest;
    // What the run's readings of the local clock showed in this frame (`@12 clock 2027-03-05T08:30:15`),
    // as written: the app reads the dates.
    std::vector<std::string> clockReadings;
    // The screen's new size in pixels, when the frame laid out on another than the one before
    // (`@40 screen 1920 1080`: a window resized or switched to full screen).
    std::optional<std::pair<int, int>> screen;
};

struct ReplayFile {
    static constexpr int FormatVersion = 1;
    static constexpr const char* FirstLine = "knuckle-alley replay 1";

    // In file order; a key may repeat only where the reader of the header allows it.
    std::vector<std::pair<std::string, std::string>> header;
    // Ascending by frame, only frames with something in them.
    std::vector<ReplayFrame> frames;
    int frameCount = 0;
    uint64_t finalDigest = 0;

    // The value of a header key, or null.
    const std::string* Header(const std::string& key) const;

    // A malformed, cut short or out-of-order file is a BadInput error naming its line.
    static Result<ReplayFile> Parse(const std::string& text);
    static Result<ReplayFile> Load(const std::string& file);
};

// Writes a replay as it is made: the header first, then frame by frame, then the end line.
class ReplayWriter {
public:
    explicit ReplayWriter(std::ostream& out) : _out(out) {}
    void Header(const std::string& key, const std::string& value);
    void Write(int frame, const InputWrite& write);
    void Delta(int frame, float delta);
    void ClockReading(int frame, const std::string& reading);
    void ScreenSize(int frame, int width, int height);
    void Digest(int frame, uint64_t digest);
    void End(int frameCount, uint64_t digest);

private:
    std::ostream& _out;
};

// FNV-1a, 64 bits: the digest of a world dump or of the content files.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);
std::string DigestText(uint64_t digest);

} // namespace engine
