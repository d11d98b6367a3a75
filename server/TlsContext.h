#pragma once
// The server's TLS settings: its certificate and key, the protocol versions and key exchanges it
// offers, and the sessions made from them.

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace tarvo::server {

class ByteStream;

class TlsContext {
public:
    TlsContext() = default;
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // Loads the certificate chain and its key; false with the reason in error (the settings in
    // force, if any, stay).
    bool load(const std::string& certFile, const std::string& keyFile, std::string& error);
    bool loaded() const { return ctx_ != nullptr; }
    // A TLS stream over a connected socket (which it then owns); null when none can be made.
    std::unique_ptr<ByteStream> accept(int fd) const;

private:
    SSL_CTX* ctx_ = nullptr;
};

}  // namespace tarvo::server
