#include "TlsContext.h"

#include "TlsSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <unistd.h>

namespace tarvo::server {
namespace {

// The key exchanges offered, cheapest first: X25519 costs the server about a third of the CPU of
// P-384 per handshake; P-256 is there for clients without X25519.
constexpr const char* kGroups = "X25519:P-256";

}  // namespace

TlsContext::~TlsContext() {
    if (ctx_) SSL_CTX_free(ctx_);
}

bool TlsContext::load(const std::string& certFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = "TLS cannot be set up";
        return false;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // An idle connection gives its record buffers back (about 34 KiB): a kept or silent one
    // then holds little more than its session.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    // One read(2) a record instead of two (its header, then the rest). Bytes read ahead stay in
    // the connection's TLS buffer: a connection is read again after every answer it is sent.
    SSL_CTX_set_read_ahead(ctx, 1);
    if (SSL_CTX_set1_groups_list(ctx, kGroups) != 1 || SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        error = "the certificate " + certFile + " cannot be used";
        return false;
    }
    if (ctx_) SSL_CTX_free(ctx_);
    ctx_ = ctx;
    return true;
}

std::unique_ptr<ByteStream> TlsContext::accept(int fd) const {
    auto tls = std::make_unique<TlsSocket>(ctx_, fd);
    if (!tls->ok()) return nullptr;
    return tls;
}

}  // namespace tarvo::server
