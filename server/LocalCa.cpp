/*
 * Keeps a local certificate authority and a server certificate signed by it in one folder, so that
 * a client trusting ca.pem can check the server's TLS certificate. ensureLocalCa() takes the
 * folder lock, reads what is there and returns early when it can all be used again; otherwise it
 * makes and writes what is needed. The CA is settled first, because the server certificate needs
 * its key, name and key identifier.
 */
#include "LocalCa.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace tarvo::server {
namespace {

namespace fs = std::filesystem;

// One deleter for four OpenSSL types: the pointer type picks the overload, so early returns free
// what was made.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;
using Ext = std::unique_ptr<X509_EXTENSION, Free>;

// Takes the oldest entry off OpenSSL's error queue; with an empty queue the result is what alone.
std::string sslError(const std::string& what) {
    const unsigned long e = ERR_get_error();
    char buf[256] = {};
    if (e) ERR_error_string_n(e, buf, sizeof buf);
    return what + (e ? std::string(": ") + buf : std::string());
}

Key newKey() { return Key(EVP_EC_gen("P-256")); }

// For the CA itself, cert and issuer are the same object. Values such as hash and keyid are worked
// out from the certificates in the context, so the public key must be set first. X509_add_ext
// stores a copy, hence ext is still freed here.
bool addExt(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Ext ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// The result has no issuer and no signature: the caller sets the issuer and extensions, then signs
// last, since the signature covers them.
Cert newCert(EVP_PKEY* key, const std::string& commonName, long days) {
    Cert cert(X509_new());
    if (!cert) return {};
    // Versions count from zero: 2 is X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear, the DER integer needs no leading zero byte and stays within 16
    // bytes.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // An hour back, so a client whose clock is a little slow does not see a certificate from the
    // future.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tarvo"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    return cert;
}

// Writes the key when one is given, else the certificate. The rename within one folder means a
// reader finds the old file or the new one, not a partly written one.
bool writePem(const fs::path& file, X509* cert, EVP_PKEY* key, std::string& error) {
    // A name of this process's own, so a writer in another process never renames our half-written file.
    const fs::path tmp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    Bio bio(BIO_new_file(tmp.c_str(), "w"));
    if (!bio) {
        error = sslError(tmp.string() + ": cannot be written");
        return false;
    }
    bool ok = true;
    if (key) {
        ::chmod(tmp.c_str(), 0600);
        ok = PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    } else {
        ok = PEM_write_bio_X509(bio.get(), cert) == 1;
    }
    // Closing flushes buffered bytes, so it has to come before the rename.
    bio.reset();
    std::error_code ec;
    if (ok) fs::rename(tmp, file, ec);
    if (!ok || ec) {
        error = file.string() + ": cannot be written";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// A file that is missing or does not parse gives null, which makes ensureLocalCa() create a new
// key.
Key readKey(const fs::path& file) {
    Bio bio(BIO_new_file(file.c_str(), "r"));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Cert readCert(const fs::path& file) {
    Bio bio(BIO_new_file(file.c_str(), "r"));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// An unreadable file gives an empty text, which never equals the host list, as that always holds
// 127.0.0.1.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// X509_cmp_current_time returns 0 for a date it cannot read, so that counts as expired, as null
// does.
bool stillValid(X509* cert) { return cert && X509_cmp_current_time(X509_get0_notAfter(cert)) > 0; }

// Holds an exclusive lock on the folder's lock file for its lifetime. Several processes started
// together on one empty folder take turns: the first makes the authority, the others find it made.
class FolderLock {
public:
    explicit FolderLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // A signal can interrupt the wait for the lock; only then is it tried again.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

bool ensureLocalCa(const fs::path& dir, const std::vector<std::string>& hosts, LocalCaFiles& files,
                   std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": cannot be created (" + ec.message() + ")";
        return false;
    }
    files = {dir / "ca.pem", dir / "ca-key.pem", dir / "server.pem", dir / "server-key.pem"};
    const FolderLock lock(dir / "ca.lock");
    if (!lock.held()) {
        error = (dir / "ca.lock").string() + ": cannot be opened";
        return false;
    }
    const fs::path hostsFile = dir / "server-hosts.txt";

    // Hosts a and b give DNS:a,DNS:b,IP:127.0.0.1. This text is both the certificate's extension
    // and the content of hostsFile, so even a changed order of hosts leads to a new certificate.
    std::string san;
    for (const auto& h : hosts) san += "DNS:" + h + ",";
    san += "IP:127.0.0.1";

    Key caKey = readKey(files.caKey);
    Cert caCert = readCert(files.caCert);
    if (!caKey || !stillValid(caCert.get())) {
        caKey = newKey();
        if (!caKey) {
            error = sslError("cannot make the CA key");
            return false;
        }
        caCert = newCert(caKey.get(), "Tarvo local cloud CA", 3650);
        if (!caCert) {
            error = sslError("cannot make the CA certificate");
            return false;
        }
        // Self-signed: the issuer is its own subject, which newCert() has already filled in.
        X509_set_issuer_name(caCert.get(), X509_get_subject_name(caCert.get()));
        // pathlen:0 lets this CA sign server certificates but no further CA below it. The server
        // certificate's authority key identifier is later taken from the subject key identifier
        // added here.
        if (!addExt(caCert.get(), caCert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
            !addExt(caCert.get(), caCert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
            !addExt(caCert.get(), caCert.get(), NID_subject_key_identifier, "hash") ||
            X509_sign(caCert.get(), caKey.get(), EVP_sha256()) == 0) {
            error = sslError("cannot sign the CA certificate");
            return false;
        }
        if (!writePem(files.caKey, nullptr, caKey.get(), error) || !writePem(files.caCert, caCert.get(), nullptr, error))
            return false;
        fs::remove(files.serverCert, ec);  // a new CA needs a new server certificate
    }

    Cert serverCert = readCert(files.serverCert);
    Key serverKey = readKey(files.serverKey);
    // X509_verify checks the signature against the present CA key, so a certificate signed by a
    // different CA is replaced.
    if (serverCert && serverKey && stillValid(serverCert.get()) && readText(hostsFile) == san &&
        X509_verify(serverCert.get(), caKey.get()) == 1)
        return true;

    serverKey = newKey();
    if (!serverKey) {
        error = sslError("cannot make the server key");
        return false;
    }
    serverCert = newCert(serverKey.get(), "localhost", 825);
    if (!serverCert) {
        error = sslError("cannot make the server certificate");
        return false;
    }
    X509_set_issuer_name(serverCert.get(), X509_get_subject_name(caCert.get()));
    if (!addExt(serverCert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExt(serverCert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
        !addExt(serverCert.get(), caCert.get(), NID_ext_key_usage, "serverAuth") ||
        !addExt(serverCert.get(), caCert.get(), NID_subject_alt_name, san) ||
        !addExt(serverCert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always") ||
        X509_sign(serverCert.get(), caKey.get(), EVP_sha256()) == 0) {
        error = sslError("cannot sign the server certificate");
        return false;
    }
    if (!writePem(files.serverKey, nullptr, serverKey.get(), error) ||
        !writePem(files.serverCert, serverCert.get(), nullptr, error))
        return false;
    // Written last: if a run with changed hosts stops earlier, the old list remains and the next
    // start makes the certificate again.
    std::ofstream(hostsFile) << san;
    return true;
}

}  // namespace tarvo::server
