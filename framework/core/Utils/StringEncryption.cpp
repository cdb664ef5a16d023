/*
 * Turns text into a self-contained Base64 string and back, under a key derived from a pass phrase.
 * Encrypt draws a fresh salt and IV and hands them to EncryptWith, which derives the key, pads,
 * chains the blocks and encodes. Decrypt reads salt and IV back from the front of the decoded
 * bytes and undoes those steps. Both directions must agree on header layout, iteration count and
 * padding, or stored text can no longer be read.
 */
#include "framework/core/Utils/StringEncryption.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "framework/core/Utils/Base64.h"
#include "framework/core/Utils/Rijndael256.h"

namespace TessaroPlatform::Utils {
namespace {

constexpr std::size_t kBlock = Rijndael256::kBlockBytes;
constexpr std::size_t kHeader = 2 * StringEncryption::kBytes;  // salt and IV

// Wipes key material when it goes out of scope.
struct Wiped {
    StringEncryption::Bytes32 bytes{};
    // A plain memset on memory about to die may be dropped by the optimiser, which OPENSSL_cleanse
    // prevents. As a destructor it also runs when an exception unwinds the scope.
    ~Wiped() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

}  // namespace

StringEncryption::Bytes32 StringEncryption::Generate256BitsOfRandomEntropy() {
    Bytes32 bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("StringEncryption: the secure random generator failed");
    return bytes;
}

StringEncryption::Bytes32 StringEncryption::DeriveKey(std::string_view passPhrase,
                                                      std::span<const std::uint8_t, kBytes> salt) {
    // OpenSSL takes the length as an int, so a longer phrase would not survive the cast below.
    if (passPhrase.size() > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("StringEncryption: pass phrase too long");
    Bytes32 key{};
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                          static_cast<int>(salt.size()), DerivationIterations, EVP_sha1(),
                          static_cast<int>(key.size()), key.data()) != 1)
        throw std::runtime_error("StringEncryption: the key derivation failed");
    return key;
}

std::string StringEncryption::EncryptWith(std::string_view plainText, std::string_view passPhrase,
                                          std::span<const std::uint8_t, kBytes> salt,
                                          std::span<const std::uint8_t, kBytes> iv) {
    Wiped key;
    key.bytes = DeriveKey(passPhrase, salt);
    const Rijndael256 cipher(key.bytes);

    // PKCS7: 1 to 32 bytes, each holding the count, so a whole block of padding follows a text of whole
    // blocks.
    const std::size_t pad = kBlock - plainText.size() % kBlock;
    // A 40-byte text gets 24 bytes of padding, so the buffer is 64 + 40 + 24 = 128 bytes and the
    // loop below runs at offsets 64 and 96. An empty text gets 32, giving 96 bytes, the least that
    // Decrypt accepts.
    std::vector<std::uint8_t> out(kHeader + plainText.size() + pad);
    std::copy(salt.begin(), salt.end(), out.begin());
    std::copy(iv.begin(), iv.end(), out.begin() + kBytes);
    std::copy(plainText.begin(), plainText.end(), out.begin() + kHeader);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(kHeader + plainText.size()), out.end(),
              static_cast<std::uint8_t>(pad));

    // CBC chaining: this starts as the IV and then holds the latest cipher block, which is mixed
    // into the next plain block before that one is enciphered.
    Rijndael256::Block chain{};
    std::copy(iv.begin(), iv.end(), chain.begin());
    for (std::size_t at = kHeader; at < out.size(); at += kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i)
            chain[i] ^= out[at + i];
        cipher.EncryptBlock(chain);
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return Base64::Encode(out);
}

std::string StringEncryption::Encrypt(std::string_view plainText, std::string_view passPhrase) {
    const Bytes32 salt = Generate256BitsOfRandomEntropy();
    const Bytes32 iv = Generate256BitsOfRandomEntropy();
    return EncryptWith(plainText, passPhrase, salt, iv);
}

std::string StringEncryption::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    std::optional<std::vector<std::uint8_t>> bytes = Base64::Decode(cipherText);
    if (!bytes) throw DecryptError("StringEncryption: the text is not Base64");
    if (bytes->size() < kHeader + kBlock)
        throw DecryptError("StringEncryption: the text is too short to hold a cipher block");
    // Past this check at least one whole block follows the header, which the padding code below
    // relies on.
    if ((bytes->size() - kHeader) % kBlock != 0)
        throw DecryptError("StringEncryption: the cipher text is not a whole number of blocks");

    const std::span<const std::uint8_t, kBytes> salt(bytes->data(), kBytes);
    Wiped key;
    key.bytes = DeriveKey(passPhrase, salt);
    const Rijndael256 cipher(key.bytes);

    std::vector<std::uint8_t>& data = *bytes;
    Rijndael256::Block previous{};
    std::copy_n(data.begin() + kBytes, kBlock, previous.begin());
    for (std::size_t at = kHeader; at < data.size(); at += kBlock) {
        Rijndael256::Block block{};
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), kBlock, block.begin());
        // Kept because the next block is unmasked with this cipher block, while the write to data
        // below replaces it in the buffer.
        const Rijndael256::Block encrypted = block;
        cipher.DecryptBlock(block);
        for (std::size_t i = 0; i < kBlock; ++i)
            data[at + i] = block[i] ^ previous[i];
        previous = encrypted;
    }

    // Every pad byte must hold the pad length; the check looks at all of them whatever it finds.
    const std::uint8_t pad = data.back();
    unsigned bad = pad == 0 || pad > kBlock ? 1u : 0u;
    // Capped at one block, so a value such as 200 compares 32 bytes and never reaches the header.
    // That value has already set bad, as has 0, for which the loop does not run.
    const std::size_t checked = std::min<std::size_t>(pad, kBlock);
    for (std::size_t i = 0; i < checked; ++i)
        bad |= data[data.size() - 1 - i] != pad ? 1u : 0u;
    if (bad != 0) {
        OPENSSL_cleanse(data.data(), data.size());
        throw DecryptError(
            "StringEncryption: the padding does not check (wrong pass phrase or damaged text)");
    }
    std::string plain(reinterpret_cast<const char*>(data.data() + kHeader), data.size() - kHeader - pad);
    OPENSSL_cleanse(data.data(), data.size());
    return plain;
}

}  // namespace TessaroPlatform::Utils
