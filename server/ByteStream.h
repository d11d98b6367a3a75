#pragma once
// The bytes of one connection, whatever carries them: a plain socket, TLS over one, or (in the
// tests and the fuzz target) a script. Every call returns at once; one that cannot go on says
// what it waits for.

#include <cstddef>

namespace tarvo::server {

enum class Io {
    Ok,         // done (for read and write: some bytes moved)
    WantRead,   // nothing moved: call again once the socket is readable
    WantWrite,  // nothing moved: call again once the socket is writable
    Closed,     // the stream ended or failed
};

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Completes the opening (for TLS the handshake); Ok once the stream carries data.
    virtual Io open() = 0;
    // Some bytes into buf; `got` is their count when Ok.
    virtual Io read(char* buf, size_t size, size_t& got) = 0;
    // Some of the bytes out; `put` is their count when Ok.
    virtual Io write(const char* data, size_t size, size_t& put) = 0;
    // Tells the peer that nothing more comes (for TLS a close notify), then ends the sending side.
    virtual void finish() = 0;
    // After finish(): what the peer still sends, read undecoded, so it can be thrown away.
    virtual Io drain(char* buf, size_t size, size_t& got) = 0;
};

}  // namespace tarvo::server
