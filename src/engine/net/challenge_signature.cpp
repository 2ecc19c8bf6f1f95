// Signing a login challenge with the record's P-256 key.
#include "engine/net/challenge_signature.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>

#include "settings/base64.h"

namespace parlix::engine {

namespace {

struct ContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

}  // namespace

std::string ChallengePublicKey(const TlsClientCertificate& certificate)
{
    EVP_PKEY* key = certificate.key.get();
    if (!key || !EVP_PKEY_is_a(key, "EC") || EVP_PKEY_get_bits(key) != 256) return {};
    unsigned char point[65];
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point, &length) != 1) {
        return {};
    }
    // The compressed form: the parity of y in the first byte, then x. The key is shared between
    // threads, so it is not asked to change the form it encodes in.
    if (length == 65 && point[0] == 0x04) {
        point[0] = static_cast<unsigned char>(0x02 | (point[64] & 1));
        length = 33;
    }
    if (length != 33) return {};
    return settings::EncodeBase64(std::string_view(reinterpret_cast<const char*>(point), length));
}

std::optional<std::string> SignChallenge(const TlsClientCertificate& certificate, std::string_view challenge)
{
    if (!certificate.key || challenge.empty()) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, certificate.key.get(), nullptr));
    if (!context || EVP_PKEY_sign_init(context.get()) != 1) return std::nullopt;
    const auto* input = reinterpret_cast<const unsigned char*>(challenge.data());
    std::size_t size = 0;
    if (EVP_PKEY_sign(context.get(), nullptr, &size, input, challenge.size()) != 1) return std::nullopt;
    std::string signature(size, '\0');
    if (EVP_PKEY_sign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, input,
                      challenge.size()) != 1) {
        return std::nullopt;
    }
    signature.resize(size);
    return signature;
}

}  // namespace parlix::engine
