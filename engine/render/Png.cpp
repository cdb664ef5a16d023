/*
 * Turns an RgbaImage into the bytes of a PNG file held in memory. Pixels are first unrolled into
 * one filtered scanline buffer, which zlib then compresses as a whole. The result goes out after
 * the fixed signature as three chunks in the order PNG requires: header, image data, end. An image
 * that is empty or whose pixel count disagrees with its size, like a failed compression, gives an
 * empty vector.
 */
#include <zlib.h>

#include <array>

#include "engine/render/RgbaImage.h"

namespace Engine {
namespace {

// PNG integers are big-endian, so the high byte goes first: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    PutU32(out, static_cast<std::uint32_t>(size));
    // Taken after the length is written, because the CRC must leave the length out.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    // The CRC covers the type and the data.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodeToPNG(const RgbaImage& image) {
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return {};
    const auto w = static_cast<std::size_t>(image.width);
    const auto h = static_cast<std::size_t>(image.height);

    // Each row: filter byte 0 (none), then RGBA; the top row first.
    std::vector<std::uint8_t> raw;
    // One extra byte per row holds the filter: a 2 x 3 image needs 3 * (1 + 8) = 27 bytes.
    raw.reserve(h * (1 + 4 * w));
    for (std::size_t row = 0; row < h; ++row) {
        // The image stores its bottom row first, so with h = 3 the rows are read as 2, 1, 0.
        const std::size_t y = h - 1 - row;
        raw.push_back(0);
        for (std::size_t x = 0; x < w; ++x) {
            const Color32& c = image.pixels[y * w + x];
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) !=
        Z_OK)
        return {};
    // compress2 has replaced the upper bound with the real length; the unused tail must not reach
    // the chunk.
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::array<std::uint8_t, 13> header{};
    auto put = [&header](std::size_t at, std::uint32_t v) {
        header[at] = static_cast<std::uint8_t>(v >> 24);
        header[at + 1] = static_cast<std::uint8_t>(v >> 16);
        header[at + 2] = static_cast<std::uint8_t>(v >> 8);
        header[at + 3] = static_cast<std::uint8_t>(v);
    };
    put(0, static_cast<std::uint32_t>(w));
    put(4, static_cast<std::uint32_t>(h));
    header[8] = 8;  // bits per channel
    header[9] = 6;  // colour type: RGBA
    // 10, 11, 12: deflate, adaptive filtering, no interlace (all 0)
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packed.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace Engine
