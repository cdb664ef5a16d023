/*
 * Turns the bytes of a PNG file back into pixels so that tests can compare them with what was
 * drawn. DecodePng walks the chunks, gathers the compressed image data, inflates it and cuts the
 * result into rows. A failed check ends in nullopt rather than a partly filled result.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace Engine::Testing {

// A strict reader of the PNG files the engine writes (8-bit RGBA, one IDAT, filter 0): checks the signature,
// every chunk's CRC and the header, and returns the rows top first.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::vector<Color32>> rowsTopFirst;
};

// PNG stores its numbers high byte first. The caller must make sure that four bytes exist from
// `at` on.
inline std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

inline std::optional<DecodedPng> DecodePng(const std::vector<std::uint8_t>& file) {
    static const std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSig, kSig + 8, file.begin())) return std::nullopt;
    DecodedPng png;
    std::vector<std::uint8_t> idat;
    bool sawEnd = false;
    for (std::size_t at = 8; at < file.size();) {
        // A chunk takes 12 bytes besides its data: length, type and CRC. Testing for them first
        // keeps the length read inside the file.
        if (at + 12 > file.size()) return std::nullopt;
        const std::uint32_t len = ReadU32(file, at);
        if (at + 12 + len > file.size()) return std::nullopt;
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        // The CRC covers the four type bytes and the data but not the length, hence the start at +
        // 4.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data() + at + 4, 4 + len);
        if (crc != ReadU32(file, at + 8 + len)) return std::nullopt;
        const std::uint8_t* data = file.data() + at + 8;
        if (type == "IHDR") {
            if (len != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return std::nullopt;
            png.width = ReadU32(file, at + 8);
            png.height = ReadU32(file, at + 12);
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        at += 12 + len;
    }
    if (!sawEnd || png.width == 0 || png.height == 0) return std::nullopt;
    // Each row starts with a filter byte, so a width of 2 gives 1 + 4 * 2 = 9 bytes.
    const std::size_t stride = 1 + 4 * std::size_t(png.width);
    std::vector<std::uint8_t> raw(stride * png.height);
    uLongf rawSize = raw.size();
    // rawSize goes in as the room available and comes out as the bytes written, so image data that
    // is too short is refused too.
    if (uncompress(raw.data(), &rawSize, idat.data(), idat.size()) != Z_OK || rawSize != raw.size())
        return std::nullopt;
    for (std::size_t y = 0; y < png.height; ++y) {
        if (raw[y * stride] != 0) return std::nullopt;
        std::vector<Color32> row;
        for (std::size_t x = 0; x < png.width; ++x) {
            const std::uint8_t* p = &raw[y * stride + 1 + 4 * x];
            row.emplace_back(p[0], p[1], p[2], p[3]);
        }
        png.rowsTopFirst.push_back(std::move(row));
    }
    return png;
}

}  // namespace Engine::Testing
