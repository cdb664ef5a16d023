/*
 * Makes random identifiers, converts them to and from their text form and hashes them. Random
 * bytes are filled in full or an exception is thrown, so an id is never built from a partly filled
 * buffer. Parsing and printing walk the 16 bytes in the same order, which makes the text of an id
 * read back as that id.
 */
#include "engine/core/Guid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Engine {

namespace {

// Fills the buffer from getrandom, or from /dev/urandom where the call is not available.
void SecureRandomBytes(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // getrandom may deliver fewer bytes than asked for, so each call continues at `done`.
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The bytes already obtained stay; the device below fills just the rest.
        if (n < 0 && errno == ENOSYS) break;
        throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    if (done == size) return;
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open /dev/urandom");
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // End of file sets no errno, so EIO stands for it. The code is saved first because
            // close may change errno.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            throw std::system_error(err, std::generic_category(), "read /dev/urandom");
        }
    }
    ::close(fd);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    Bytes b{};
    SecureRandomBytes(b.data(), b.size());
    // The high digit becomes 4 and the low one stays random: 0xAB turns into 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so 0xFF turns into 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(b);
}

bool Guid::TryParse(std::string_view text, Guid& out) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return false;
    Bytes b{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        // Pairs start at 0, 2, 4 and 6; the next position, 8, must be a dash. The length check
        // above keeps these reads inside the text.
        if (pos == 8 || pos == 13 || pos == 18 || pos == 23) {
            if (text[pos] != '-') return false;
            ++pos;
        }
        const int hi = HexValue(text[pos]);
        const int lo = HexValue(text[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        b[i] = static_cast<std::uint8_t>(hi << 4 | lo);
        pos += 2;
    }
    // `out` is written on success alone; a refused text leaves it as it was.
    out = Guid(b);
    return true;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    Guid id;
    if (!TryParse(text, id)) return std::nullopt;
    return id;
}

std::string Guid::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes_[i] >> 4];
        text += kHex[bytes_[i] & 0x0F];
    }
    return text;
}

}  // namespace Engine

std::size_t std::hash<Engine::Guid>::operator()(const Engine::Guid& id) const noexcept {
    // FNV-1a over the bytes: the random bytes are already well spread, this only folds them.
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t byte : id.bytes()) {
        h ^= byte;
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}
