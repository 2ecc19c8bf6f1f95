// SCRAM-SHA-256: the client's messages, the proof and the check of the server's signature.
#include "engine/ircv3/scram_sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "settings/base64.h"

namespace parlix::engine {

namespace {

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

// Runs the client side of a SCRAM-SHA-256 exchange: ClientFirst gives name and nonce, ClientFinal
// checks the server's answer and derives the proof, Verify checks the server's signature. The
// steps share the nonce, fixed at construction, and the expected signature that ClientFinal
// stores, so Verify refuses everything until a ClientFinal has succeeded. The key derivation in
// ClientFinal runs on the calling thread and is by far the slowest step.
Digest Hmac(const Digest& key, std::string_view data)
{
    Digest out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out.data(), &length);
    return out;
}

// The view points into digest and must not outlive it. Passing a temporary is fine within one
// expression, as ClientFinal does, but keeping the view is not.
std::string_view Bytes(const Digest& digest)
{
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

// "n=" takes the user name with "," and "=" written as "=2C" and "=3D".
std::string SaslName(std::string_view user)
{
    std::string name;
    for (const char c : user) {
        if (c == ',') name += "=2C";
        else if (c == '=') name += "=3D";
        else name += c;
    }
    return name;
}

// The value of "key=" among the message's comma-separated attributes.
std::optional<std::string_view> Attribute(std::string_view message, char key)
{
    while (!message.empty()) {
        const std::size_t comma = std::min(message.find(','), message.size());
        const std::string_view field = message.substr(0, comma);
        // Only the second character is taken as the separator, so "=" padding at the end of a
        // base64 value stays part of it. The first field with the key wins.
        if (field.size() >= 2 && field[0] == key && field[1] == '=') return field.substr(2);
        message.remove_prefix(std::min(comma + 1, message.size()));
    }
    return std::nullopt;
}

std::string RandomNonce()
{
    // 18 bytes make exactly 24 base64 characters with no padding, and that alphabet has no comma,
    // which would end the "r=" attribute.
    std::array<unsigned char, 18> random{};
    RAND_bytes(random.data(), static_cast<int>(random.size()));
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(random.data()), random.size()));
}

}  // namespace

std::string Base64Encode(std::string_view bytes)
{
    return settings::EncodeBase64(bytes);
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    return settings::DecodeBase64(text);
}

ScramSha256::ScramSha256(std::string user, std::string password, std::string nonce)
    : m_user(std::move(user)), m_password(std::move(password)), m_nonce(nonce.empty() ? RandomNonce() : std::move(nonce))
{
}

std::string ScramSha256::ClientFirst() const
{
    return "n,,n=" + SaslName(m_user) + ",r=" + m_nonce;
}

std::optional<std::string> ScramSha256::ClientFinal(std::string_view serverFirst)
{
    const auto nonce = Attribute(serverFirst, 'r');
    const auto salt64 = Attribute(serverFirst, 's');
    const auto count = Attribute(serverFirst, 'i');
    if (serverFirst.starts_with("m=") || !nonce || !salt64 || !count) return std::nullopt;
    // The server's nonce must extend ours, or this answer could be replayed elsewhere.
    if (nonce->size() <= m_nonce.size() || !nonce->starts_with(m_nonce)) return std::nullopt;
    long iterations = 0;
    const auto parsed = std::from_chars(count->data(), count->data() + count->size(), iterations);
    // The number must fill the whole attribute: "4096x" is refused, not read as 4096.
    if (parsed.ec != std::errc() || parsed.ptr != count->data() + count->size()) return std::nullopt;
    // Checked before the derivation, as the bound limits its cost and also makes the cast to int
    // below lossless.
    if (iterations < 1 || iterations > kMaxIterations) return std::nullopt;
    const auto salt = Base64Decode(*salt64);
    if (!salt || salt->empty()) return std::nullopt;

    Digest salted{};
    if (PKCS5_PBKDF2_HMAC(m_password.data(), static_cast<int>(m_password.size()),
                          reinterpret_cast<const unsigned char*>(salt->data()), static_cast<int>(salt->size()),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(salted.size()), salted.data()) != 1) {
        return std::nullopt;
    }
    const Digest clientKey = Hmac(salted, "Client Key");
    Digest storedKey{};
    SHA256(clientKey.data(), clientKey.size(), storedKey.data());
    // "biws" is the base64 of the "n,," that opens ClientFirst; the two must change together.
    const std::string withoutProof = "c=biws,r=" + std::string(*nonce);
    // Both sides sign this text, so serverFirst goes in exactly as received. substr(3) drops the
    // "n,,", which is not part of it.
    const std::string authMessage =
        ClientFirst().substr(3) + "," + std::string(serverFirst) + "," + withoutProof;
    const Digest signature = Hmac(storedKey, authMessage);
    Digest proof{};
    // The server can compute the same signature from its stored key, undo the XOR to get
    // clientKey, and hash that to compare it with the stored key.
    for (std::size_t i = 0; i < proof.size(); ++i) proof[i] = clientKey[i] ^ signature[i];
    m_expectedSignature = Base64Encode(Bytes(Hmac(Hmac(salted, "Server Key"), authMessage)));
    return withoutProof + ",p=" + Base64Encode(Bytes(proof));
}

bool ScramSha256::Verify(std::string_view serverFinal) const
{
    const auto signature = Attribute(serverFinal, 'v');
    // The empty test matters before ClientFinal: "v=" would otherwise match an empty expectation.
    // The sizes must agree because the comparison reads that many bytes from both.
    if (m_expectedSignature.empty() || !signature || signature->size() != m_expectedSignature.size()) return false;
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // a signature was right.
    return CRYPTO_memcmp(signature->data(), m_expectedSignature.data(), m_expectedSignature.size()) == 0;
}

}  // namespace parlix::engine
