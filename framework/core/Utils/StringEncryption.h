#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace TessaroPlatform::Utils {

// The save-data cipher: text enciphered under a pass phrase.
//
// The enciphered text is the Base64 of salt (32 bytes) || initialisation vector (32 bytes) || cipher text,
// where the key is PBKDF2-HMAC-SHA1 of the pass phrase's UTF-8 bytes with the salt (1000 iterations, 32
// bytes) and the cipher text is Rijndael with a 256-bit block and key in CBC mode with PKCS7 padding to the
// 32-byte block. Salt and IV are fresh secure random bytes for every encipherment.
//
// This obfuscates the player record; it does not authenticate it. Nothing here logs, and no state is kept.
class StringEncryption {
  public:
    static constexpr int Keysize = 256;  // key and block size, in bits
    static constexpr int DerivationIterations = 1000;
    static constexpr std::size_t kBytes = Keysize / 8;

    using Bytes32 = std::array<std::uint8_t, kBytes>;

    // What Decrypt throws when the text cannot be deciphered. The message says why, never what the text was.
    class DecryptError : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // Throws std::runtime_error when the secure random generator or the key derivation fails.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
    // Throws DecryptError for text that is not strict Base64, that decodes to fewer than 96 bytes, whose
    // cipher text is not whole 32-byte blocks, or whose padding does not check (every pad byte is compared).
    // A wrong pass phrase usually fails the padding check; when it passes by chance the result is other text.
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);

    // 32 bytes from the operating system's secure generator (through OpenSSL); throws std::runtime_error
    // when it cannot deliver, never falling back to a weaker source.
    static Bytes32 Generate256BitsOfRandomEntropy();

    // The steps on their own, for known-answer checks: encipherment with a given salt and IV, and the key
    // derivation.
    static std::string EncryptWith(std::string_view plainText, std::string_view passPhrase,
                                   std::span<const std::uint8_t, kBytes> salt,
                                   std::span<const std::uint8_t, kBytes> iv);
    static Bytes32 DeriveKey(std::string_view passPhrase, std::span<const std::uint8_t, kBytes> salt);
};

}  // namespace TessaroPlatform::Utils
