// The WAVE codec of the built-in clips: what it writes reads back, and broken files are refused.
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Engine::AudioClipData;
using Engine::Wav;

// Overwrites two bytes in place, low byte first, as WAVE stores its numbers: 8 becomes 08 00. The
// string must already reach past `at + 1`, since nothing here grows it.
void Patch16(std::string& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xff);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

// The four-byte counterpart of Patch16: 4000 (0x0FA0) becomes A0 0F 00 00.
void Patch32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Six samples on two channels make three frames, so the 16-bit file holds 12 data bytes in 4-byte
// frames. The broken-file cases depend on these sizes.
AudioClipData Stereo() {
    AudioClipData clip;
    clip.sampleRate = 22050;
    clip.channels = 2;
    clip.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};  // the last two are clamped
    return clip;
}

TEST(Wav, WritesSixteenBitPcmThatReadsBack) {
    const std::string bytes = Wav::Write(Stereo());
    EXPECT_EQ(bytes.size(), 44u + 6u * 2u);
    std::string error;
    const auto back = Wav::Read(bytes, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->channels, 2);
    // 2.0 and -3.0 come back as full scale. The tolerance is one 16-bit step, because 0.5 falls
    // between two steps (16383.5 of 32767).
    const float want[] = {0.0f, 1.0f, -1.0f, 0.5f, 1.0f, -1.0f};
    ASSERT_EQ(back->samples.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(back->samples[i], want[i], 1.0f / 32767.0f) << i;
}

TEST(Wav, SkipsUnknownChunksAndReadsFloatSamples) {
    // fmt, a padded odd-sized "LIST" chunk, then data, as 32-bit float.
    std::string bytes = "RIFF0000WAVEfmt ";
    bytes += std::string("\x10\0\0\0\x03\0\x01\0\x40\x1f\0\0\0\x7d\0\0\x04\0\x20\0", 20);
    // The chunk declares 3 bytes but takes up 4. A reader that skipped only the declared size
    // would land on the pad byte and miss "data". The explicit length of 12 keeps the zero bytes
    // in the string.
    bytes += std::string("LIST\x03\0\0\0abc\0", 12);
    bytes += std::string("data\x08\0\0\0", 8);
    const float samples[] = {0.25f, -0.75f};
    bytes.append(reinterpret_cast<const char*>(samples), sizeof samples);
    // Patched last because it counts everything after the first 8 bytes: 64 in all gives 56.
    Patch32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
    std::string error;
    const auto clip = Wav::Read(bytes, &error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->samples, (std::vector<float>{0.25f, -0.75f}));
}

TEST(Wav, RefusesBrokenFiles) {
    const std::string good = Wav::Write(Stereo());
    // Each case but the empty one starts from the good file and breaks one property, so a refusal
    // points to that property.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"truncated data", good.substr(0, good.size() - 2)},
        {"8-bit",
         [&] {
             std::string b = good;
             Patch16(b, 34, 8);
             return b;
         }()},
        {"five channels",
         [&] {
             std::string b = good;
             Patch16(b, 22, 5);
             return b;
         }()},
        {"4 kHz",
         [&] {
             std::string b = good;
             Patch32(b, 24, 4000);
             return b;
         }()},
        {"block size",
         [&] {
             std::string b = good;
             // Two 16-bit channels need 4 bytes a frame, so 3 contradicts the other fields.
             Patch16(b, 32, 3);
             return b;
         }()},
        {"half a frame",
         [&] {
             std::string b = good;
             // 10 bytes are two and a half frames. The file still holds 12, so this is not the
             // truncated case again.
             Patch32(b, 40, 10);
             return b;
         }()},
        {"no fmt chunk",
         [&] {
             std::string b = good;
             std::memcpy(b.data() + 12, "junk", 4);
             return b;
         }()},
        {"no data chunk",
         [&] {
             // Cuts just before the data chunk. The size field follows (36 - 8 = 28), so the
             // missing chunk is the only fault.
             std::string b = good.substr(0, 36);
             Patch32(b, 4, 28);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Wav::Read(c.bytes, &error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
