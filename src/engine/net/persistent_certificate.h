// A server record's own client certificate: kept in a file of the data folder, made on first use.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/tls_client_certificate.h"

namespace parlix::engine {

// The folder, inside the data folder, that holds one PEM file (key and certificate) per record.
std::filesystem::path CertificatesFolder(const std::filesystem::path& dataFolder);

// True when name can only mean a file directly inside the certificates folder: not empty, no
// "/", no NUL, not "." or "..". A name read from the settings file is checked before any use.
bool IsPlainCertificateName(std::u16string_view name);

enum class CertificateStatus {
    Loaded,      // the named file was read
    Created,     // a new file was made (none was named, or the named one does not exist)
    BadName,     // the name is not a plain file name inside the folder; nothing was touched
    Unreadable,  // the named file exists but cannot be read or holds no matching key and
                 // certificate; it is left as it is
    NotCreated,  // a new file could not be written
};

struct PersistentCertificate {
    CertificateStatus status = CertificateStatus::NotCreated;
    // The file's name inside the folder: the one loaded or made, else the one asked for.
    std::u16string fileName;
    // Set when Loaded or Created.
    std::shared_ptr<const TlsClientCertificate> certificate;
    // Why an Unreadable or NotCreated file failed, in the system's words.
    std::string reason;
};

// Reads folder/fileName. Never writes anything: a missing file is Unreadable too.
PersistentCertificate LoadCertificate(const std::filesystem::path& folder, std::u16string_view fileName);

// Reads folder/fileName, or makes a new certificate under a new random name when fileName is
// empty or names no file. The folder is created (owner only) when missing; the file is created
// with mode 0600, never readable by others, and never replaces an existing file.
PersistentCertificate LoadOrCreateCertificate(const std::filesystem::path& folder, std::u16string_view fileName);

// Deletes folder/fileName, the certificate of a record that was deleted, so its private key does
// not stay on disk. Only a regular file with a plain name is touched; false when nothing was
// deleted.
bool RemoveCertificate(const std::filesystem::path& folder, std::u16string_view fileName);

// What the user is told when result holds no certificate (in the current language, naming the
// file and why); empty when it does.
std::u16string CertificateProblem(const std::filesystem::path& folder, const PersistentCertificate& result);

// The SHA-256 fingerprint of the certificate: lower-case hex without separators, the form
// network services take ("3fa5..."), and upper-case pairs separated by colons ("3F:A5:...").
std::string FingerprintHex(const TlsClientCertificate& certificate);
std::string FingerprintColonHex(const TlsClientCertificate& certificate);

}  // namespace parlix::engine
