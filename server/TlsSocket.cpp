/*
 * Runs the server side of a TLS session on a non-blocking socket and translates OpenSSL's results
 * into Io values. ok() must hold before anything else is called, and open() is repeated until it
 * returns Ok. After finish(), drain() reads the raw socket, past the session.
 */
#include "TlsSocket.h"

#include "PlainSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace tarvo::server {

TlsSocket::TlsSocket(SSL_CTX* ctx, int fd) : fd_(fd) {
    ssl_ = SSL_new(ctx);
    if (ssl_ && SSL_set_fd(ssl_, fd) != 1) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (ssl_) SSL_set_accept_state(ssl_);
    ERR_clear_error();
}

TlsSocket::~TlsSocket() {
    if (ssl_) SSL_free(ssl_);
    ::close(fd_);
}

Io TlsSocket::wait(int rc) {
    // SSL_get_error also looks at the thread's error queue, so errors are cleared after each
    // failure lest they distort a later call.
    switch (SSL_get_error(ssl_, rc)) {
    case SSL_ERROR_WANT_READ: return Io::WantRead;
    case SSL_ERROR_WANT_WRITE: return Io::WantWrite;
    default: ERR_clear_error(); return Io::Closed;
    }
}

Io TlsSocket::open() {
    const int rc = SSL_do_handshake(ssl_);
    return rc == 1 ? Io::Ok : wait(rc);
}

Io TlsSocket::read(char* buf, size_t size, size_t& got) {
    // The length is an int, so larger buffers are capped at 2^30 bytes.
    const int n = SSL_read(ssl_, buf, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    if (n > 0) {
        got = static_cast<size_t>(n);
        return Io::Ok;
    }
    return wait(n);
}

Io TlsSocket::write(const char* data, size_t size, size_t& put) {
    const int n = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(size, 1 << 30)));
    if (n > 0) {
        put = static_cast<size_t>(n);
        return Io::Ok;
    }
    return wait(n);
}

void TlsSocket::finish() {
    SSL_shutdown(ssl_);
    ERR_clear_error();
    ::shutdown(fd_, SHUT_WR);
}

Io TlsSocket::drain(char* buf, size_t size, size_t& got) { return PlainSocket::receive(fd_, buf, size, got); }

}  // namespace tarvo::server
