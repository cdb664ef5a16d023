/*
 * Converts clips to and from RIFF WAVE bytes held in memory. Write emits a fixed 44-byte header
 * and then the samples as 16-bit integers. Read walks the chunks, remembers the format fields and
 * returns at the first data chunk, or stops at the first violated rule with a reason. The Put and
 * Get helpers build each number byte by byte, lowest byte first, so the result does not depend on
 * the machine's byte order.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Does no bounds check: callers must know that every byte read lies inside the view. The unsigned
// casts keep bytes above 127 from spreading their sign into the higher bits.
std::uint16_t Get16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Starts from the highest byte: 44 AC 00 00 in hexadecimal reads as 0x0000AC44, which is 44100.
std::uint32_t Get32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::optional<AudioClipData> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::string Wav::Write(const AudioClipData& clip) {
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44. Two-byte samples
    // always make an even data chunk, so no padding byte is needed.
    Put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, channels);
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second, then bytes per frame: 192000 and 4 for 48000 Hz stereo.
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate) * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : clip.samples) {
        // NaN would pass through the clamp and has no defined rounding, so it is written as
        // silence. Full scale maps to -32767 and 32767; -32768 is never written.
        const float clamped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        const auto q = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(q));
    }
    return out;
}

std::optional<AudioClipData> Wav::Read(std::string_view bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(error, "not a RIFF WAVE file");
    // Added in 64 bits so that a huge size field cannot wrap around and pass the check. Bytes
    // after riffEnd are ignored.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(Get32(bytes, 4));
    if (riffEnd > bytes.size()) return Fail(error, "the file is shorter than its header says");

    bool haveFormat = false;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    std::size_t at = 12;
    while (at + 8 <= riffEnd) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint64_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Every read from a chunk body below relies on this check.
        if (body + size > riffEnd) return Fail(error, "a chunk runs past the end of the file");
        if (id == "fmt ") {
            // Only the first 16 bytes are used; a longer format chunk is accepted and its extra
            // bytes are skipped.
            if (size < 16) return Fail(error, "the format chunk is too short");
            format = Get16(bytes, body);
            channels = Get16(bytes, body + 2);
            rate = Get32(bytes, body + 4);
            blockAlign = Get16(bytes, body + 12);
            bits = Get16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // The format is judged only here, so a file with an unsupported format and no data
            // chunk is reported as having no data chunk.
            if (!haveFormat) return Fail(error, "the data chunk comes before the format chunk");
            const bool pcm16 = format == kFormatPcm && bits == 16;
            const bool float32 = format == kFormatFloat && bits == 32;
            if (!pcm16 && !float32) return Fail(error, "only 16-bit PCM and 32-bit float samples are read");
            if (channels < 1 || channels > 2) return Fail(error, "only one or two channels are read");
            if (rate < 8000 || rate > 192000) return Fail(error, "the sample rate is outside 8000..192000");
            // Also guarantees a nonzero block size before the remainder below is taken.
            if (blockAlign != channels * (bits / 8))
                return Fail(error, "the block size does not match the format");
            if (size % blockAlign != 0) return Fail(error, "the data chunk does not hold whole frames");
            AudioClipData clip;
            clip.sampleRate = static_cast<int>(rate);
            clip.channels = channels;
            // Counts samples, not frames: 400 bytes of 16-bit stereo give 200 samples, or 100
            // frames. An empty data chunk yields a clip without samples.
            const std::size_t count = size / (bits / 8);
            clip.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (pcm16) {
                    const auto q = static_cast<std::int16_t>(Get16(bytes, body + i * 2));
                    // Inverts the scale used by Write; -32768 would come out slightly below -1, so
                    // it is raised to -1.
                    clip.samples[i] = std::max(-1.0f, static_cast<float>(q) / 32767.0f);
                } else {
                    const std::uint32_t raw = Get32(bytes, body + i * 4);
                    float f = 0;
                    std::memcpy(&f, &raw, sizeof f);
                    if (!std::isfinite(f)) return Fail(error, "a sample is not a finite number");
                    // Float samples keep their value even beyond -1..1; only infinities and NaN
                    // are refused.
                    clip.samples[i] = f;
                }
            }
            return clip;
        }
        // A chunk at 12 with 5 bytes of content has its body at 20, and the next chunk starts at
        // 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return Fail(error, "no data chunk");
}

}  // namespace Engine
