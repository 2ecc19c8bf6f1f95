// Certificate, key and DH files for a test ngircd's TLS listener.
#include "support/tls_ngircd_config.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "support/tls_test_pki.h"

namespace parlix::test {
namespace {

// The fixed RFC 7919 group, so the server does not spend its start-up generating parameters.
std::string DhParametersPem()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr);
    EVP_PKEY* parameters = nullptr;
    // The chain stops at the first step that fails, and parameters is set only by the last one.
    const bool made = context != nullptr && EVP_PKEY_paramgen_init(context) == 1
        && EVP_PKEY_CTX_set_group_name(context, "ffdhe2048") == 1 && EVP_PKEY_paramgen(context, &parameters) == 1;
    // Freed before the check so that the throw doesn't leak it; a null context is allowed here.
    EVP_PKEY_CTX_free(context);
    if (!made) {
        throw std::runtime_error("DH parameters");
    }
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_Parameters(memory, parameters);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // data points into the BIO's own memory, so the text must be copied before BIO_free.
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    EVP_PKEY_free(parameters);
    return pem;
}

}  // namespace

// The section refers to the three files by path, so folder has to exist for as long as the server
// may read them.
std::string TlsNgircdSection(const TempDir& folder, std::uint16_t port)
{
    const TlsKeyPair identity = TlsTestPki::Instance().Issue();
    folder.Write("server-cert.pem", TlsTestPki::CertificatePem(identity.certificate.get()));
    folder.Write("server-key.pem", TlsTestPki::KeyPem(identity.key.get()));
    folder.Write("dhparams.pem", DhParametersPem());
    return "[SSL]\n"
           "\tCertFile = " + folder.File("server-cert.pem").string() + "\n"
           "\tKeyFile = " + folder.File("server-key.pem").string() + "\n"
           "\tDHFile = " + folder.File("dhparams.pem").string() + "\n"
           "\tPorts = " + std::to_string(port) + "\n";
}

}  // namespace parlix::test
