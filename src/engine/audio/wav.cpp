/*
 * Turns a clip's float samples into a complete WAV image in memory, and optionally writes that
 * image to a file. The buffer gets its final size first, then a cursor fills in the header and
 * samples in file order.
 */
#include "engine/audio/private/wav.h"

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {
namespace {

// Writes little-endian fields at a cursor into a buffer sized up front.
struct ByteWriter {
    std::vector<uint8_t>& out;
    size_t at = 0;
    // Stores the low 16 bits, low byte first, whatever the machine's byte order: 0x1234 becomes 34
    // 12.
    void U16(uint32_t v) {
        out[at++] = static_cast<uint8_t>(v & 0xff);
        out[at++] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    void U32(uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) {
            out[at++] = static_cast<uint8_t>(tag[i]);
        }
    }
};

} // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const auto& samples = clip.Samples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    // The header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data chunk's
    // head. The writer does not grow the buffer, so this size must match the fields written below.
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    ByteWriter w{out};
    w.Tag("RIFF");
    // Counts everything after this field: 100 samples make 200 data bytes, a 244-byte image and
    // 236 here.
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(1); // PCM
    w.U16(1); // mono
    w.U32(rate);
    w.U32(rate * 2);
    w.U16(2);
    w.U16(16);
    w.Tag("data");
    w.U32(dataBytes);
    for (float s : samples) {
        // Clamping keeps the result within -32767..32767, so it fits 16 bits; 0.5 scales to
        // 16383.5 and rounds to 16384.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        w.U16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    return out;
}

Result<void> WriteWav(const AudioClip& clip, const std::string& file) {
    const std::vector<uint8_t> bytes = EncodeWav(clip);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check after flushing
    // covers all three steps.
    if (!out.flush()) {
        return Error::Of(ErrorCode::Io, "cannot write " + file);
    }
    return {};
}

} // namespace engine
