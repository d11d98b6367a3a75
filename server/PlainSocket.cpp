/*
 * Maps recv, send and errno onto the Io results, so callers wait for readiness instead of reading
 * errno.
 */
#include "PlainSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tarvo::server {
namespace {

// An interrupted call counts as not ready too: the caller simply tries again.
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

PlainSocket::~PlainSocket() { ::close(fd_); }

Io PlainSocket::receive(int fd, char* buf, size_t size, size_t& got) {
    const ssize_t n = ::recv(fd, buf, size, 0);
    if (n > 0) {
        got = static_cast<size_t>(n);
        return Io::Ok;
    }
    // Zero bytes means the peer ended its side.
    return n < 0 && wouldBlock() ? Io::WantRead : Io::Closed;
}

Io PlainSocket::read(char* buf, size_t size, size_t& got) { return receive(fd_, buf, size, got); }

Io PlainSocket::write(const char* data, size_t size, size_t& put) {
    const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
    if (n > 0) {
        put = static_cast<size_t>(n);
        return Io::Ok;
    }
    return n < 0 && wouldBlock() ? Io::WantWrite : Io::Closed;
}

// Ends only the sending side; reading still works until the destructor closes the descriptor.
void PlainSocket::finish() { ::shutdown(fd_, SHUT_WR); }

}  // namespace tarvo::server
