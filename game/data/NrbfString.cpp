/*
 * Converts between one text and the byte stream that carries it as a single string object.
 * Encoding appends the fixed records to one buffer around a variable-length byte count. Decoding
 * walks the same records in the same order through a cursor that only moves forward, and stops at
 * the first mismatch with a reason. Both directions share the record constants but each spells out
 * the layout itself, so a layout change must be made in both to keep round trips working.
 */
#include "game/data/NrbfString.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Tessaro {
namespace {

constexpr std::uint8_t kSerializedStreamHeader = 0x00;
constexpr std::uint8_t kBinaryObjectString = 0x06;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::size_t kMaxLengthBytes = 5;

// Lowest byte first whatever the byte order of the machine: 1 becomes 01 00 00 00 and -1 becomes
// FF FF FF FF. The unsigned copy keeps the shifts free of sign extension.
void PutInt32(std::string& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFFu));
}

// Reads the stream front to back; every read is bounds-checked.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Byte(std::uint8_t& out) {
        if (Remaining() < 1) return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }

    bool Int32(std::int32_t& out) {
        if (Remaining() < 4) return false;
        std::uint32_t u = 0;
        // Each char goes through uint8_t first: where char is signed, a byte such as FF would
        // otherwise widen to a negative value and set all the higher bits of the result.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        out = static_cast<std::int32_t>(u);
        return true;
    }

    // The caller must have checked that n is at most Remaining(), because pos_ moves by n
    // unconditionally. The view points into the caller's bytes and copies nothing.
    std::string_view Take(std::size_t n) {
        std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

std::optional<std::string> Fail(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return std::nullopt;
}

}  // namespace

std::string EncodeNrbfString(std::string_view utf8) {
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("a serialized string holds at most 2^31 - 1 bytes");
    std::string out;
    // 17 is the header record (one type byte and four int32), 5 the string record's type byte and
    // object id, and the last 1 the end record, so the appends below fit without a reallocation.
    out.reserve(17 + 5 + kMaxLengthBytes + utf8.size() + 1);
    out.push_back(static_cast<char>(kSerializedStreamHeader));
    PutInt32(out, 1);   // root id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kBinaryObjectString));
    PutInt32(out, 1);  // object id
    auto length = static_cast<std::uint32_t>(utf8.size());
    // Seven bits per byte, lowest group first, with the high bit set while more follow: 300 gives
    // AC 02. The loop tests at the end so that a length of 0 still writes its one 00 byte.
    do {
        std::uint8_t b = length & 0x7Fu;
        length >>= 7;
        if (length != 0) b |= 0x80u;
        out.push_back(static_cast<char>(b));
    } while (length != 0);
    out.append(utf8);
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

std::optional<std::string> DecodeNrbfString(std::string_view bytes, std::string* reason) {
    Reader in(bytes);
    std::uint8_t type = 0;
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!in.Byte(type) || type != kSerializedStreamHeader)
        return Fail(reason, "the stream does not start with a serialization header");
    if (!in.Int32(rootId) || !in.Int32(headerId) || !in.Int32(major) || !in.Int32(minor))
        return Fail(reason, "the serialization header is cut short");
    if (rootId != 1 || headerId != -1 || major != 1 || minor != 0)
        return Fail(reason, "unsupported serialization header values");

    std::int32_t objectId = 0;
    if (!in.Byte(type) || type != kBinaryObjectString) return Fail(reason, "the root object is not a string");
    if (!in.Int32(objectId)) return Fail(reason, "the string record is cut short");
    if (objectId != 1) return Fail(reason, "the string is not the root object");

    std::uint32_t length = 0;
    for (std::size_t i = 0;; ++i) {
        // Reached only when the fifth byte still had its continuation bit set; it also keeps the
        // shift below from growing past 28.
        if (i == kMaxLengthBytes) return Fail(reason, "the string length prefix is longer than 5 bytes");
        std::uint8_t b = 0;
        if (!in.Byte(b)) return Fail(reason, "the string length prefix is cut short");
        // The fifth byte carries bits 28 to 34; an int32 length leaves it at most 0x07.
        if (i == kMaxLengthBytes - 1 && (b & 0x7Fu) > 0x07u)
            return Fail(reason, "the string length is beyond int32");
        length |= static_cast<std::uint32_t>(b & 0x7Fu) << (7 * i);
        if ((b & 0x80u) == 0) break;
    }
    // Tested before Take, which relies on it, and before the text is allocated, so a huge length
    // in a short file costs no memory.
    if (length > in.Remaining()) return Fail(reason, "the string length goes past the end of the data");
    std::string text(in.Take(length));

    if (!in.Byte(type) || type != kMessageEnd)
        return Fail(reason, "the string is not followed by the end of the message");
    return text;
}

}  // namespace Tessaro
