// AES-256-GCM sealing of secrets through OpenSSL EVP.
#include "settings/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "settings/base64.h"

namespace parlix::settings {

namespace {

// Seals a secret into one printable string and opens it again, with both directions agreeing on
// the layout nonce, ciphertext, tag. Sealing encrypts under a new nonce, joins the three parts and
// encodes them behind the prefix; opening undoes these steps in reverse. The caller must supply
// the same key and label both times, as neither is stored in the result.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

bool IsSealed(std::string_view stored) { return stored.starts_with(kSealedPrefix); }

std::optional<std::string> SealSecret(std::string_view plain, std::string_view label, const SecretKey& key)
{
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(Bytes(nonce), kNonceSize) != 1) return std::nullopt;
    CipherContext ctx = NewContext();
    // GCM ciphertext is exactly as long as its plaintext, so the buffer needs no room for block
    // padding.
    std::string cipher(plain.size(), '\0');
    std::string tag(kTagSize, '\0');
    int length = 0;
    int finalLength = 0;
    // The chain stops at the first failing call, a null context included. The update with a null
    // output buffer feeds the label in as associated data and must come before the text; the tag
    // can be fetched only after the final call.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), Bytes(nonce)) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), nullptr, &length, Bytes(label), static_cast<int>(label.size())) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), Bytes(cipher), &length, Bytes(plain), static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), Bytes(cipher) + length, &finalLength) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    if (!ok) return std::nullopt;
    return std::string(kSealedPrefix) + EncodeBase64(nonce + cipher + tag);
}

std::optional<std::string> OpenSecret(std::string_view stored, std::string_view label, const SecretKey& key)
{
    if (!IsSealed(stored)) return std::nullopt;
    const auto raw = DecodeBase64(stored.substr(kSealedPrefix.size()));
    // An empty secret still takes 28 bytes, nonce plus tag, so anything shorter cannot be split
    // and the subtraction below cannot wrap.
    if (!raw || raw->size() < static_cast<std::size_t>(kNonceSize + kTagSize)) return std::nullopt;
    const std::string_view all(*raw);
    const std::string_view nonce = all.substr(0, kNonceSize);
    // With 33 raw bytes, for example, 12 are nonce, the last 16 are tag, and 5 are ciphertext.
    const std::string_view cipher = all.substr(kNonceSize, all.size() - kNonceSize - kTagSize);
    std::string tag(all.substr(all.size() - kTagSize));
    CipherContext ctx = NewContext();
    std::string plain(cipher.size(), '\0');
    int length = 0;
    int finalLength = 0;
    // The tag has to be set before the final call, which is where it is compared. Until that
    // succeeds, the decrypted bytes are unverified, so they are returned only when the whole chain
    // holds.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), Bytes(nonce)) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), nullptr, &length, Bytes(label), static_cast<int>(label.size())) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), Bytes(plain), &length, Bytes(cipher), static_cast<int>(cipher.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + length, &finalLength) == 1;
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace parlix::settings
