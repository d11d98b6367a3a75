#pragma once
// TLS over a connected, non-blocking TCP socket as a byte stream; owns the descriptor and the
// session. The handshake runs in open(), one step per call.

#include "ByteStream.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace tarvo::server {

class TlsSocket final : public ByteStream {
public:
    // Takes the descriptor; ok() is false when no session could be made for it.
    TlsSocket(SSL_CTX* ctx, int fd);
    ~TlsSocket() override;
    TlsSocket(const TlsSocket&) = delete;
    TlsSocket& operator=(const TlsSocket&) = delete;

    bool ok() const { return ssl_ != nullptr; }
    Io open() override;
    Io read(char* buf, size_t size, size_t& got) override;
    Io write(const char* data, size_t size, size_t& put) override;
    void finish() override;
    Io drain(char* buf, size_t size, size_t& got) override;

private:
    // What OpenSSL's answer rc to the last call waits for (Closed on an error, which is cleared).
    Io wait(int rc);

    SSL* ssl_ = nullptr;
    int fd_;
};

}  // namespace tarvo::server
