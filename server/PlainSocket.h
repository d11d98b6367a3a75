#pragma once
// A connected, non-blocking TCP socket as a byte stream; owns the descriptor.

#include "ByteStream.h"

namespace tarvo::server {

class PlainSocket final : public ByteStream {
public:
    explicit PlainSocket(int fd) : fd_(fd) {}
    ~PlainSocket() override;
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    Io open() override { return Io::Ok; }
    Io read(char* buf, size_t size, size_t& got) override;
    Io write(const char* data, size_t size, size_t& put) override;
    void finish() override;
    Io drain(char* buf, size_t size, size_t& got) override { return read(buf, size, got); }

    // Reads and writes of a descriptor with errno turned into Io; shared with TlsSocket's drain.
    static Io receive(int fd, char* buf, size_t size, size_t& got);

private:
    int fd_;
};

}  // namespace tarvo::server
