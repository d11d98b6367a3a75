// The server's request handling on fuzzed bytes: the request reader (fed in two pieces, then the
// end of the stream) and, for a request read whole, the handlers over a real store. Every answer
// must be a JSON envelope with a status the server means to send.
//   The first byte chooses where the input is split; the rest is what a connection delivers.

#include "CloudServer.h"
#include "HttpMessage.h"
#include "Leaderboard.h"
#include "MemoryRankIndex.h"
#include "SqliteStore.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

using namespace tarvo::server;

struct World {
    std::filesystem::path dir;
    SqliteStore store;
    MemoryRankIndex index;
    std::unique_ptr<Leaderboard> board;
    std::unique_ptr<CloudApi> api;

    World() {
        std::string pattern = "/dev/shm/tarvo-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) pattern = std::filesystem::temp_directory_path() / "tarvo-fuzz";
        dir = pattern;
        std::filesystem::create_directories(dir);
        std::string error;
        if (!store.open(dir / "cloud.db", error)) {
            std::fprintf(stderr, "fuzz: %s\n", error.c_str());
            std::abort();
        }
        board = std::make_unique<Leaderboard>(store, index);
        if (!board->start(error)) std::abort();
        CloudOptions options;
        options.apiKey = "fuzzkey";
        api = std::make_unique<CloudApi>(store, *board, options);
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void check(int status, const std::string& body) {
    static const std::set<int> statuses = {200, 400, 401, 403, 404, 405, 408, 409, 411, 413, 415, 431, 505};
    if (!statuses.count(status)) {
        std::fprintf(stderr, "unexpected status %d: %s\n", status, body.c_str());
        std::abort();
    }
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("subCode") || !j.contains("error")) {
        std::fprintf(stderr, "not an envelope: %s\n", body.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const size_t split = data[0] % (size);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    HttpLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    limits.maxHeadBytes = 4096;
    limits.maxHeaders = 20;
    HttpRequestReader reader(limits);
    reader.feed(bytes, std::min(split, n));
    if (split < n) reader.feed(bytes + split, n - split);
    // Every request the bytes hold, as a kept connection would read them.
    for (int i = 0; i < 8 && reader.state() == HttpRequestReader::State::Done; ++i) {
        const HttpAnswer a = handleRequest(*world.api, reader.take());
        check(a.status, a.shared ? *a.shared : a.body);
    }
    if (reader.state() != HttpRequestReader::State::Done) reader.finish();
    if (reader.state() == HttpRequestReader::State::Refused)
        check(reader.refusal().status, refusalBody(reader.refusal().status, reader.refusal().error));
    return 0;
}
