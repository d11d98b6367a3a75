#pragma once
// A byte stream in memory, for driving an HttpConnection without a socket (the tests and the
// connection fuzz target): the peer's bytes are handed in piece by piece, reads and writes take
// at most so much at a time, and what the connection writes is collected.

#include "ByteStream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tarvo::server {

class MemoryStream final : public ByteStream {
public:
    std::string input;             // what the peer sent so far
    bool inputEnded = false;       // the peer closed its side after `input`
    size_t readLimit = SIZE_MAX;   // bytes one read hands over at most
    size_t writeRoom = SIZE_MAX;   // bytes the peer takes before a write must wait
    size_t writeLimit = SIZE_MAX;  // bytes one write takes at most
    int openSteps = 0;             // reads the opening waits for before it completes
    std::string output;            // what the connection wrote
    bool finished = false;         // the connection ended its side

    Io open() override {
        if (openSteps <= 0) return Io::Ok;
        --openSteps;
        return Io::WantRead;
    }
    Io read(char* buf, size_t size, size_t& got) override {
        if (readPos_ == input.size()) return inputEnded ? Io::Closed : Io::WantRead;
        got = std::min({size, readLimit, input.size() - readPos_});
        std::memcpy(buf, input.data() + readPos_, got);
        readPos_ += got;
        return Io::Ok;
    }
    Io write(const char* data, size_t size, size_t& put) override {
        if (finished) return Io::Closed;
        if (writeRoom == 0) return Io::WantWrite;
        put = std::min({size, writeRoom, writeLimit});
        output.append(data, put);
        if (writeRoom != SIZE_MAX) writeRoom -= put;
        return Io::Ok;
    }
    void finish() override { finished = true; }
    Io drain(char* buf, size_t size, size_t& got) override { return read(buf, size, got); }

    size_t unread() const { return input.size() - readPos_; }

private:
    size_t readPos_ = 0;
};

}  // namespace tarvo::server
