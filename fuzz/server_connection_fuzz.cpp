// One HTTP/1.1 connection over a scripted stream: fuzzed bytes as what the peer sends, delivered
// and taken back in pieces chosen by the input, with answers handed to a worker and returned
// later, deadlines passing, the peer stopping to read or closing. Every answer written must be
// whole and in the order of its request (a refusal only last), and the connection must give
// back all it took of the buffer budget.
//   The host answers paths under /work later and paths with /big with a large shared body.
//   Byte 0: the number of schedule bytes (low 6 bits) and handshake steps (high 2); then the
//   schedule, one step a byte (low 3 bits the step, the rest its size); the rest is the peer's.

#include "HttpConnection.h"
#include "MemoryHost.h"
#include "MemoryStream.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tarvo::server;

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

// Every answer whole, numbered in order; a refusal (any status but 200) only last.
void checkAnswers(const std::string& out, bool closedEarly) {
    size_t at = 0;
    int next = 0;
    bool refused = false;
    while (at < out.size()) {
        const size_t end = out.find("\r\n\r\n", at);
        if (end == std::string::npos) break;
        if (refused) fail("an answer after a refusal");
        const std::string head = out.substr(at, end - at);
        const size_t lengthAt = head.find("Content-Length: ");
        if (head.rfind("HTTP/1.1 ", 0) != 0 || lengthAt == std::string::npos) fail("not an answer:", head);
        const size_t length = std::strtoul(head.c_str() + lengthAt + 16, nullptr, 10);
        if (end + 4 + length > out.size()) break;
        // A body is its request's number (then, for a large one, a space and padding).
        const std::string body = out.substr(end + 4, length);
        if (head.compare(9, 3, "200") == 0) {
            const std::string number = body.substr(0, body.find(' '));
            if (number != std::to_string(next)) fail("answer out of order:", number + " for " + std::to_string(next));
            ++next;
        } else {
            refused = true;
        }
        at = end + 4 + length;
    }
    if (at != out.size() && !closedEarly) fail("an answer written in part");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t steps = std::min<size_t>(data[0] & 63, size - 1);
    const uint8_t* schedule = data + 1;
    const std::string peer(reinterpret_cast<const char*>(data + 1 + steps), size - 1 - steps);

    ConnectionSettings settings;
    settings.limits.maxHeadBytes = 4096;
    settings.limits.maxHeaders = 20;
    settings.limits.maxBodyBytes = 256 * 1024;
    settings.maxRequests = 50;
    MemoryHost host;
    host.budget = 100000;
    auto owned = std::make_unique<MemoryStream>();
    MemoryStream& stream = *owned;
    stream.openSteps = data[0] >> 6;
    auto connection = std::make_unique<HttpConnection>(2, std::move(owned), settings, host, "127.0.0.1");
    std::vector<char> scratch(16384);
    size_t delivered = 0;
    auto deliver = [&](size_t n) {
        n = std::min(n, peer.size() - delivered);
        stream.input.append(peer, delivered, n);
        delivered += n;
    };

    HttpConnection::Want want = connection->advance(scratch);
    bool expired = false;
    for (size_t i = 0; i < steps && want != HttpConnection::Want::Close; ++i) {
        const unsigned arg = schedule[i] >> 3;
        switch (schedule[i] & 7) {
        case 0: deliver(arg * arg + 1); break;
        case 1: stream.readLimit = arg == 31 ? SIZE_MAX : arg + 1; break;
        case 2:
            stream.writeRoom = arg == 31 ? SIZE_MAX : std::min<size_t>(stream.writeRoom, SIZE_MAX / 2) + arg * 97;
            stream.writeLimit = arg + 1;
            break;
        case 3:
            if (!host.pending.empty()) {
                connection->answered(std::move(host.pending.front()));
                host.pending.pop_front();
            }
            break;
        case 4:
            // A deadline passes only where the connection has one (not while a handler works).
            if (connection->deadline() != HttpConnection::Clock::time_point::max()) {
                want = connection->expire(scratch);
                expired = true;
                continue;
            }
            break;
        case 5: deliver(peer.size()); stream.inputEnded = true; break;
        case 6: stream.writeRoom = 0; break;
        case 7: deliver(peer.size()); break;
        }
        want = connection->advance(scratch);
    }
    // Then everything arrives, the peer reads all and ends, and each handed-on request is
    // answered: the connection must come to its close.
    deliver(peer.size());
    stream.inputEnded = true;
    stream.writeRoom = SIZE_MAX;
    for (int turns = 0; want != HttpConnection::Want::Close; ++turns) {
        if (want == HttpConnection::Want::Opened) want = connection->advance(scratch);
        if (turns > 10000) fail("the connection never closes");
        if (want == HttpConnection::Want::Nothing) {
            if (host.pending.empty()) fail("waits for an answer nobody owes it");
            connection->answered(std::move(host.pending.front()));
            host.pending.pop_front();
        }
        want = connection->advance(scratch);
    }
    checkAnswers(stream.output, expired);
    connection.reset();
    if (host.reserved != 0) fail("the budget was not given back");
    return 0;
}
