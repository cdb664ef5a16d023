#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace TessaroPlatform::Utils {

// The Rijndael block cipher with a 256-bit block and a 256-bit key (14 rounds). This is not AES, which
// fixes the block at 128 bits; no maintained library offers the wide block, so it is written here. The
// save-data cipher runs it in CBC mode.
//
// The round keys are wiped when the object goes.
class Rijndael256 {
  public:
    static constexpr std::size_t kBlockBytes = 32;
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr int kRounds = 14;

    using Block = std::array<std::uint8_t, kBlockBytes>;

    explicit Rijndael256(std::span<const std::uint8_t, kKeyBytes> key);
    ~Rijndael256();
    Rijndael256(const Rijndael256&) = delete;
    Rijndael256& operator=(const Rijndael256&) = delete;

    // One block in place.
    void EncryptBlock(Block& block) const;
    void DecryptBlock(Block& block) const;

  private:
    // (kRounds + 1) round keys of one block each, laid out as the state is: byte 4 * column + row.
    std::array<std::uint8_t, (kRounds + 1) * kBlockBytes> roundKeys_{};
};

}  // namespace TessaroPlatform::Utils
